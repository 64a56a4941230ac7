#include "Gui/TestApplication.h"

#include <QThreadPool>

#include "Support/SuiteEnd.h"

QApplication& testApplication()
{
    static int argc = 1;
    static char name[] = "TestsGui";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        new QApplication(argc, argv);
        // Qt draws and converts images on its pooled threads, which idle for half a minute
        // before they end: each test ends them, so that none is left as the program exits.
        testsupport::atEachTestEnd([] { QThreadPool::globalInstance()->waitForDone(); });
    }
    return *static_cast<QApplication*>(QApplication::instance());
}
