#pragma once

#include <functional>

class MainWindowCore;
class QWidget;

// The Transponder Simulation tab page's controls, bound to its handlers.
void buildTabSimTransponder(QWidget* page, MainWindowCore& core, std::function<void()> after);
