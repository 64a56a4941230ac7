#include <cctype>
#include <cstdio>
#include <filesystem>
#include <exception>
#include <memory>
#include <set>
#include <string>

#include <QApplication>
#include <QMessageBox>

#include "Comms/Adapters/HardwareAdapterKinds.h"
#include "Gui/TFormMsgDlg.h"
#include "Gui/TMainForm.h"
#include "Logger/Logger.h"
#include "Platform/AtomTable.h"
#include "Platform/ExecutablePath.h"
#include "Platform/OtherProgramsListener.h"
#include "Platform/SingleInstanceLock.h"
#include "Platform/UiEventQueue.h"
#include "Platform/UserFolders.h"
#include "Utility/VirtualLine/LinesFile.h"
#include "Utility/VirtualLine/VirtualLinePort.h"

namespace {

// A switch is its letter after "-" or "/", in either case, anywhere on the command line.
bool hasSwitch(int argc, char** argv, char letter)
{
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.size() == 2 && (argument[0] == '-' || argument[0] == '/') &&
            std::tolower(static_cast<unsigned char>(argument[1])) == lower)
            return true;
    }
    return false;
}

// A start that cannot go on says why, in a box and on standard error, and ends with 1.
int refuseToStart(int argc, char** argv, const std::string& problem)
{
    const std::string text = "VESK could not start as " + problem +
                             ".\r\n\r\nRemove or correct it, or set XDG_RUNTIME_DIR to a "
                             "folder of your own, and start VESK again.";
    std::fprintf(stderr, "VESK: could not start as %s.\n", problem.c_str());
    QApplication application(argc, argv);
    QApplication::setApplicationName("VESK");
    TFormMsgDlg box;
    box.setMessage(true, "Cannot Start", text);
    box.exec();
    return 1;
}

// Lines of the lines file whose folder cannot be used: their ports would fail with the adapter's
// bare error code, so the event log says why once at start.
void logUnusableLines(const vline::LinesFile& lines, Logger& eventLog)
{
    std::set<std::string> checked;
    for (const vline::LineEntry& entry : lines.entries()) {
        if (entry.isSyncLinkDevice() || !vline::isValidLineName(entry.line) ||
            !checked.insert(entry.line).second)
            continue;
        std::string cause;
        if (lines.folderOf(entry, &cause).empty())
            eventLog.logSystem("LINE NOT USABLE", "The ports on line " + entry.line +
                                                      " of " + vline::LinesFile::kFileName +
                                                      " cannot open:\r\n" + cause + ".");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // The lock, the request socket and the lines live in the user's own runtime folder; one that
    // another user owns or can enter stops the start with a message.
    const std::filesystem::path folder = platform::executableFolder();
    const platform::RuntimeFolder runtime = platform::runtimeFolder();
    if (runtime.folder.empty())
        return refuseToStart(argc, argv, runtime.problem);
    // One program per folder: a second start there ends at once, silently.
    platform::SingleInstanceLock instance(
        platform::SingleInstanceLock::lockFileFor(runtime.folder, folder));
    switch (instance.tryAcquire()) {
    case platform::SingleInstanceLock::Outcome::Acquired:
        break;
    case platform::SingleInstanceLock::Outcome::HeldElsewhere:
        return 0;
    case platform::SingleInstanceLock::Outcome::Refused:
        return refuseToStart(argc, argv, instance.problem());
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName("VESK");
    int result = 0;
    try {
        platform::UiEventQueue queue;
        platform::UiEventQueue* previous = platform::setApplicationQueue(&queue);
        // Other programs of the user (the configuration builder) ask to load or restore here.
        platform::AtomTable atoms;
        platform::OtherProgramsListener listener(
            platform::OtherProgramsListener::socketPathFor(runtime.folder, folder),
            platform::windowMessagePoster(queue, atoms));
        const bool listening = listener.start();

        MainWindowCore::Options options;
        options.testMode = hasSwitch(argc, argv, 'T');
        options.extendedInstation = hasSwitch(argc, argv, 'E');
        options.infoTreeOff = hasSwitch(argc, argv, 'S');
        options.programFolder = folder;
        options.atoms = &atoms;
        options.executablePath = platform::executablePath();
        // One serial API for the adapter chosen at start and those the View menu offers later.
        vline::LinesFile lines;
        lines.readBesideExecutable();
        const auto serialApi = std::make_shared<mgsl::SerialApi>(lines);
        if (!options.testMode)
            options.hardwareKinds = hardwareAdapterKinds(serialApi);
        // The Engineer's Terminal's COM ports: the devices the lines file's COM rows name.
        options.comPortDevices = [lines](std::uint32_t port) { return lines.comPortDevice(port); };
        {
            TMainForm window(options, queue);
            window.core().setSerialAdapterKinds(adapterSelectionKinds(serialApi));
            window.show();
            const bool started = window.startUp();
            // After the STARTUP record, in the log the start-up opened.
            if (!listening)
                window.core().eventLog().logSystem(
                    "REQUEST SOCKET NOT STARTED",
                    "Requests from other programs (load a configuration, restore the window) "
                    "cannot be received, as " +
                        listener.problem() + ".");
            logUnusableLines(lines, window.core().eventLog());
            if (started)
                result = QApplication::exec();
        }
        listener.stop();
        queue.close();
        platform::setApplicationQueue(previous);
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, "VESK", QString::fromStdString(error.what()));
    }
    return result;
}
