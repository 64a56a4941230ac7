#pragma once

#include <string>
#include <vector>

// What the main window asks of the desktop: open a document with its viewer, show a folder,
// start another program, and bring its own window forward or lock it. Programs are started
// directly with their arguments, never through a shell. GUI thread only.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Opens the document with the desktop's viewer for its kind; false when none took it.
    virtual bool open(const std::string& document, const std::string& workingFolder) = 0;
    // Shows the folder in the desktop's file manager; false when none took it.
    virtual bool explore(const std::string& folder) = 0;
    // Starts the program without waiting for it; false when it could not be started.
    virtual bool startProgram(const std::string& program,
                              const std::vector<std::string>& arguments) = 0;
    virtual void raiseWindow() = 0;
    virtual void enableWindow(bool enabled) = 0;
};

// No desktop (a program without a window): nothing opens or starts.
class NoDesktop final : public Desktop {
public:
    bool open(const std::string&, const std::string&) override { return false; }
    bool explore(const std::string&) override { return false; }
    bool startProgram(const std::string&, const std::vector<std::string>&) override
    {
        return false;
    }
    void raiseWindow() override {}
    void enableWindow(bool) override {}
};
