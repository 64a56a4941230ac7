#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "App/InfoTreeStore.h"
#include "Protocol/OperatingMode.h"

class LCC;
class LoadingProgress;
class Transponder;

// What the main window's logic asks of the screen. The Qt window implements these; headless tests
// give scripted answers. Every call is made on the GUI thread, and every modal dialog is one call
// that returns its result, or nothing on Cancel.

enum class MessageIcon { None, Information, Warning, Exclamation, Error, Question };

enum class FileDialogKind { Configuration, Simulation, Script };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The device-selection dialog (TTransponderForm) set up for a mode: the transponder chosen,
    // or nothing on Cancel.
    virtual std::optional<std::uint8_t> selectTransponder(const LCC& configuration,
                                                          OperatingMode mode) = 0;
    // The protocol dialog (TProtocolOptionForm): the link profile code for the mode.
    virtual std::optional<std::int32_t> selectProtocol(OperatingMode mode) = 0;
    // A plain message box with an OK button.
    virtual void messageBox(const std::string& text, const std::string& title,
                            MessageIcon icon) = 0;
    // The program's own message box with its warning image (TFormMsgDlg).
    virtual void warningDialog(const std::string& title, const std::string& text) = 0;
    // Yes/No box titled "Confirm", No the default; true for Yes.
    virtual bool confirm(const std::string& text) = 0;
    // An open-file dialog of the kind, starting in the folder: the full name chosen.
    virtual std::optional<std::string> openFile(FileDialogKind kind,
                                                const std::string& initialFolder) = 0;
};

// The information window (TInfoForm).
class InfoView {
public:
    virtual ~InfoView() = default;
    virtual void setOperatingMode(OperatingMode mode) = 0;
    virtual void showTransponderTree(const Transponder* transponder, bool ipFlag) = 0;
    virtual void showLccTree(const LCC& configuration, bool ipFlag, bool simulation) = 0;
    virtual void updateLinkStatistics() = 0;
    // Switch "S": the transponder simulation tree advances the loading gauge of the form given
    // (null: none) and leaves outstation nodes alone on resets.
    virtual void setReportImportProgress(bool) {}
    virtual void setImportForm(LoadingProgress*) {}
    // The window itself; fakes that do not show one keep these defaults.
    virtual void showWindow() {}
    virtual void hideWindow() {}
    virtual bool isWindowShown() const { return false; }
    // Every line of the tree in display order (depth, text, image).
    virtual void walk(const InfoTreeVisitor&) const {}
};

// The splash dialog shown while the program starts.
class Splash {
public:
    virtual ~Splash() = default;
    virtual void setVersionText(const std::string& text) = 0;
    // Shows the text, then raises the meter one percent a step up to the target.
    virtual void advance(const std::string& text, int targetPercent, int msPerStep) = 0;
    virtual void close() = 0;
};
