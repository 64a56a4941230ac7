#pragma once

#include <functional>

class MainWindowCore;
class QWidget;

// The Outstation Simulation tab page's controls, bound to its handlers.
void buildTabSimOutstation(QWidget* page, MainWindowCore& core, std::function<void()> after);
