#include <cctype>
#include <cstdio>
#include <filesystem>
#include <exception>
#include <memory>
#include <string>

#include <QApplication>
#include <QMessageBox>

#include "Comms/Adapters/HardwareAdapterKinds.h"
#include "Gui/TMainForm.h"
#include "Platform/AtomTable.h"
#include "Platform/ExecutablePath.h"
#include "Platform/OtherProgramsListener.h"
#include "Platform/SingleInstanceLock.h"
#include "Platform/UiEventQueue.h"
#include "Utility/VirtualLine/LinesFile.h"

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

}  // namespace

int main(int argc, char** argv)
{
    // One program per folder: a second start there ends at once, silently.
    const std::filesystem::path folder = platform::executableFolder();
    platform::SingleInstanceLock instance(platform::SingleInstanceLock::lockFileFor(folder));
    if (!instance.acquire())
        return 0;

    QApplication application(argc, argv);
    QApplication::setApplicationName("VESK");
    int result = 0;
    try {
        platform::UiEventQueue queue;
        platform::UiEventQueue* previous = platform::setApplicationQueue(&queue);
        // Other programs of the user (the configuration builder) ask to load or restore here.
        platform::AtomTable atoms;
        platform::OtherProgramsListener listener(
            platform::OtherProgramsListener::socketPathFor(folder),
            platform::windowMessagePoster(queue, atoms));
        listener.start();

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
            if (window.startUp())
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
