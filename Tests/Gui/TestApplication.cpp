#include "Gui/TestApplication.h"

QApplication& testApplication()
{
    static int argc = 1;
    static char name[] = "TestsGui";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
    return *static_cast<QApplication*>(QApplication::instance());
}
