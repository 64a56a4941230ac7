/*
 * Wraps a Processor owned elsewhere as the main window's ScriptRuntime. It holds only a reference
 * to that processor, so the processor must outlive this object, and every override forwards to it.
 */
#pragma once

#include "App/ScriptRuntime.h"

class Processor;

// The main window's script runtime: the script processor itself. GUI thread only.
class ProcessorScriptRuntime final : public ScriptRuntime {
public:
    // The reference is bound once and cannot be reseated, so one runtime serves the same processor
    // for its whole life and the class cannot be copy-assigned.
    explicit ProcessorScriptRuntime(Processor& processor) : m_processor(processor) {}

    std::int32_t loadScript(FileTokenizer& tokenizer) override;
    void clearScript() override;
    bool isScriptLoaded() const override;
    std::string getScriptFileName() const override;
    void halt() override;
    void setDeviceIpAddresses(const std::vector<std::uint8_t>& addresses,
                              const std::vector<std::string>& endpoints) override;
    void setSccDevice(SccDevice* adapter) override;
    std::int32_t getMode() const override;
    std::uint8_t getScriptModeAddress() const override;
    bool usesConfiguration() const override;
    std::string getScriptConfigurationFile() const override;
    bool start() override;
    bool isRunning() const override;
    void waitForEnd() override;
    std::string getRunScriptFileName() const override;
    std::string getDisplayText() const override;
    std::string getDisplayCaption() const override;
    std::string getPromptText() const override;
    std::string getPromptCaption() const override;
    std::int32_t getPromptTimeout() const override;
    std::string getInputEditText() const override;
    std::string getInputDefault() const override;
    void clearWaitingForUser() override;
    void completeInput(const std::string& text) override;

    // Exposes the wrapped processor itself, non-const, for calls outside the ScriptRuntime
    // interface.
    Processor& processor() { return m_processor; }

private:
    Processor& m_processor;
};
