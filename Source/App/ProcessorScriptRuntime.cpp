/*
 * Adapts the script Processor to the ScriptRuntime interface. Every method passes its call and
 * arguments straight to the referenced processor and returns its answer, so all script, run and
 * prompt state lives in the processor and this class keeps none of its own. Only waitForEnd adds
 * logic, deciding from isRunning whether to call halt.
 */
#include "App/ProcessorScriptRuntime.h"

#include "Script/Processor.h"

// Returns the processor's syntax-error count unchanged; the caller treats 0 as loaded.
std::int32_t ProcessorScriptRuntime::loadScript(FileTokenizer& tokenizer)
{
    return m_processor.loadScript(tokenizer);
}

void ProcessorScriptRuntime::clearScript()
{
    m_processor.clearScript();
}

bool ProcessorScriptRuntime::isScriptLoaded() const
{
    return m_processor.isScriptLoaded();
}

std::string ProcessorScriptRuntime::getScriptFileName() const
{
    return m_processor.getScriptFileName();
}

void ProcessorScriptRuntime::halt()
{
    m_processor.halt();
}

void ProcessorScriptRuntime::setDeviceIpAddresses(const std::vector<std::uint8_t>& addresses,
                                                  const std::vector<std::string>& endpoints)
{
    m_processor.setDeviceIpAddresses(addresses, endpoints);
}

void ProcessorScriptRuntime::setSccDevice(SccDevice* adapter)
{
    m_processor.setSccDevice(adapter);
}

std::int32_t ProcessorScriptRuntime::getMode() const
{
    return m_processor.getMode();
}

std::uint8_t ProcessorScriptRuntime::getScriptModeAddress() const
{
    return m_processor.getScriptModeAddress();
}

bool ProcessorScriptRuntime::usesConfiguration() const
{
    return m_processor.usesConfiguration();
}

std::string ProcessorScriptRuntime::getScriptConfigurationFile() const
{
    return m_processor.getScriptConfigurationFile();
}

// Passes on the processor's refusal as false. Nothing here prepares the mode, so the window does
// that before calling.
bool ProcessorScriptRuntime::start()
{
    return m_processor.start();
}

bool ProcessorScriptRuntime::isRunning() const
{
    return m_processor.isRunning();
}

// A running script would be stopped by halt, so the check keeps waitForEnd from ending a run in
// progress. Once a run has ended by itself, halt is what waits for its driver thread.
void ProcessorScriptRuntime::waitForEnd()
{
    // Without a run, the halt only stops and waits for the last run's driver thread.
    if (!m_processor.isRunning())
        m_processor.halt();
}

std::string ProcessorScriptRuntime::getRunScriptFileName() const
{
    return m_processor.getRunScriptFileName();
}

std::string ProcessorScriptRuntime::getDisplayText() const
{
    return m_processor.getDisplayText();
}

std::string ProcessorScriptRuntime::getDisplayCaption() const
{
    return m_processor.getDisplayCaption();
}

std::string ProcessorScriptRuntime::getPromptText() const
{
    return m_processor.getPromptText();
}

std::string ProcessorScriptRuntime::getPromptCaption() const
{
    return m_processor.getPromptCaption();
}

std::string ProcessorScriptRuntime::getInputEditText() const
{
    return m_processor.getInputEditText();
}

std::string ProcessorScriptRuntime::getInputDefault() const
{
    return m_processor.getInputDefault();
}

std::int32_t ProcessorScriptRuntime::getPromptTimeout() const
{
    return m_processor.getPromptTimeout();
}

void ProcessorScriptRuntime::clearWaitingForUser()
{
    m_processor.clearWaitingForUser();
}

void ProcessorScriptRuntime::completeInput(const std::string& text)
{
    m_processor.completeInput(text);
}
