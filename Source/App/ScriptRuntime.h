#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FileTokenizer;
class SccDevice;

// What the main window asks of the script runtime when it loads, closes, runs and halts scripts
// and when it fills the IP address list of a mode. The runtime itself implements it; until then
// the stand-in below answers. GUI thread only.
class ScriptRuntime {
public:
    virtual ~ScriptRuntime() = default;

    // Compiles the script read from the tokenizer (one line a token): the number of syntax
    // errors, 0 when it loaded (then its file name is kept and the script counts as loaded).
    virtual std::int32_t loadScript(FileTokenizer& tokenizer) = 0;
    // Unloads the script.
    virtual void clearScript() = 0;
    virtual bool isScriptLoaded() const = 0;
    virtual std::string getScriptFileName() const = 0;
    // Stops a running script and waits for its driver.
    virtual void halt() = 0;
    // The device addresses and their IP endpoint texts the script's IP statements use.
    virtual void setDeviceIpAddresses(const std::vector<std::uint8_t>& addresses,
                                      const std::vector<std::string>& endpoints) = 0;
    // The serial adapter the script's link statements use, after the user chose another.
    virtual void setSccDevice(SccDevice*) {}

    // ---- Running the loaded script from the main window
    // What the loaded script's MODE line declares: the mode's number (any number the line
    // holds; the window prepares only the modes it knows), the device address (the transponder
    // in modes 1, 3, 6 and 9), whether a configuration file is named and its name (empty when
    // none).
    virtual std::int32_t getMode() const = 0;
    virtual std::uint8_t getScriptModeAddress() const = 0;
    virtual bool usesConfiguration() const = 0;
    virtual std::string getScriptConfigurationFile() const = 0;
    // Starts the run on the script's own driver thread after the window has prepared its mode;
    // false when the run was refused (nothing started).
    virtual bool start() = 0;
    // True from a successful start until the run has ended (by itself or by halt).
    virtual bool isRunning() const = 0;
    // A run that ends by itself reports its end before its driver thread is over: that thread
    // is waited for here. Nothing happens while a run is in progress.
    virtual void waitForEnd() {}
    // The script a RUNSCRIPT statement names, asked for when its chain message arrives.
    virtual std::string getRunScriptFileName() const = 0;

    // ---- What the running script shows and asks (its DISPLAY, PROMPT and INPUT messages)
    virtual std::string getDisplayText() const { return {}; }
    virtual std::string getDisplayCaption() const { return {}; }
    virtual std::string getPromptText() const { return {}; }
    virtual std::string getPromptCaption() const { return {}; }
    // Seconds; 0 waits for the user.
    virtual std::int32_t getPromptTimeout() const { return 0; }
    virtual std::string getInputEditText() const { return {}; }
    virtual std::string getInputDefault() const { return {}; }
    // The prompt has closed: the script goes on.
    virtual void clearWaitingForUser() {}
    // The user's INPUT text (or the edit text after Cancel): the script goes on.
    virtual void completeInput(const std::string& /*text*/) {}
};

// Stands in while the program has no script runtime: no script compiles (each counts one
// syntax error), so Run Script stays disabled.
class ScriptRuntimeStandIn : public ScriptRuntime {
public:
    std::int32_t loadScript(FileTokenizer&) override { return 1; }
    void clearScript() override {}
    bool isScriptLoaded() const override { return false; }
    std::string getScriptFileName() const override { return {}; }
    void halt() override {}
    void setDeviceIpAddresses(const std::vector<std::uint8_t>&,
                              const std::vector<std::string>&) override
    {
    }
    std::int32_t getMode() const override { return 0; }
    std::uint8_t getScriptModeAddress() const override { return 0; }
    bool usesConfiguration() const override { return false; }
    std::string getScriptConfigurationFile() const override { return {}; }
    bool start() override { return false; }
    bool isRunning() const override { return false; }
    std::string getRunScriptFileName() const override { return {}; }
};
