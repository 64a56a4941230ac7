/*
 * Owns the QApplication and picks the offscreen platform when QT_QPA_PLATFORM is unset or empty.
 */
#include "Gui/GuiApplication.h"

#include <QApplication>

namespace {

// The variable is set as a side effect and argc is passed through, so this runs in the member
// initialiser before the QApplication reads the variable.
int& offscreenUnlessNamed(int& argc)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}

}  // namespace

GuiApplication::GuiApplication(int& argc, char** argv)
    : m_application(std::make_unique<QApplication>(offscreenUnlessNamed(argc), argv))
{
}

GuiApplication::~GuiApplication() = default;

void GuiApplication::processEvents()
{
    QApplication::processEvents();
}

void GuiApplication::post(std::function<void()> work)
{
    // The call is queued, so work waits for qApp's next event loop turn even when posted from that
    // thread.
    QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
}
