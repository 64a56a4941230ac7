#pragma once

#include <functional>

class MainWindowCore;
class QWidget;

// The Outstation-Instation tab page (IP outstation simulation) bound to its handlers.
void buildTabSimIpOutstation(QWidget* page, MainWindowCore& core, std::function<void()> after);
