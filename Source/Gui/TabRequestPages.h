#pragma once

class PanelSet;
class QWidget;
namespace app {
class WindowState;
}

// The controls of the request tabs and the Engineers Terminal tab, made on their pages and bound
// to their controllers.
namespace tabs {

void buildOutstationRequestsTab(QWidget* page, PanelSet& panels, app::WindowState& state);
void buildLccTprRequestsTab(QWidget* page, PanelSet& panels, app::WindowState& state);
void buildInstLccRequestsTab(QWidget* page, PanelSet& panels, app::WindowState& state);
void buildIpRequestsTab(QWidget* page, PanelSet& panels, app::WindowState& state);
void buildEngineersTerminalTab(QWidget* page, PanelSet& panels, app::WindowState& state);

}  // namespace tabs
