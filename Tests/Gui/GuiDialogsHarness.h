#pragma once

#include <QApplication>
#include <QWidget>

#include "Comms/CommsStatistics.h"
#include "Gui/GuiDialogs.h"
#include "Gui/TestApplication.h"
#include "Logger/AlertLogger.h"
#include "Logger/IniParser.h"
#include "Platform/ExecutablePath.h"
#include "Utility/Signaller.h"

namespace dialogtest {

// The main window's dialogs over settings, an alert log and statistics of their own, owned by a
// plain window. A fixture takes it as a base after its test base.
struct GuiDialogsHarness {
    // Before the widgets.
    QApplication& m_harnessApp = testApplication();
    IniParser settings;
    AlertLogger alerts{nullptr};
    Signaller signaller{nullptr};
    CommsStatistics statistics{signaller};
    QWidget mainWindow;
    GuiDialogs dialogs{&mainWindow, settings, alerts, statistics,
                       platform::executablePath().string()};
};

}  // namespace dialogtest
