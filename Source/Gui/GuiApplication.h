#pragma once

#include <functional>
#include <memory>

class QApplication;

// The application object for programs that use the window layer without being the program
// itself (the window benchmarks); made first, gone last. It draws offscreen unless
// QT_QPA_PLATFORM names a platform.
class GuiApplication {
public:
    GuiApplication(int& argc, char** argv);
    ~GuiApplication();
    GuiApplication(const GuiApplication&) = delete;
    GuiApplication& operator=(const GuiApplication&) = delete;

    // Runs the events that are waiting (drawing, queued calls), as the event loop would.
    static void processEvents();
    // Runs work on the event loop's thread at its next turn.
    static void post(std::function<void()> work);

private:
    std::unique_ptr<QApplication> m_application;
};
