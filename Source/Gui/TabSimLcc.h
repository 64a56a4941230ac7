#pragma once

#include <functional>

class MainWindowCore;
class QWidget;

// The LCC Simulation tab page's controls, bound to its handlers.
void buildTabSimLcc(QWidget* page, MainWindowCore& core, std::function<void()> after);
