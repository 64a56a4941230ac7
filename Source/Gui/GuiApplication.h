#pragma once

#include <memory>

class QApplication;

// The application object for programs that use the window layer without being the program
// itself (the window benchmarks); made first, gone last.
class GuiApplication {
public:
    GuiApplication(int& argc, char** argv);
    ~GuiApplication();
    GuiApplication(const GuiApplication&) = delete;
    GuiApplication& operator=(const GuiApplication&) = delete;

    // Runs the events that are waiting (drawing, queued calls), as the event loop would.
    static void processEvents();

private:
    std::unique_ptr<QApplication> m_application;
};
