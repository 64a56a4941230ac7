#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include "App/InfoTree.h"
#include "App/MainWindowPorts.h"
#include "Gui/InfoImageList.h"

class LoadingProgress;
class QtInfoTreeStore;
class QPrinter;
class QTreeWidget;

// The information window: a tool window above the main window with one read-only tree of what
// the program knows about the devices of the current mode. The tree's logic (builders and
// refreshes) is the InfoTree it owns; this window gives it a QTreeWidget to draw on and the
// pictures, and serves the main window's InfoView port.
class TInfoForm : public QWidget, public InfoView {
    Q_OBJECT
public:
    // The link's counters for a refresh of the link statistics lines.
    struct LinkCounters {
        std::uint32_t received = 0;
        std::uint32_t transmitted = 0;
        std::uint32_t noReplies = 0;
    };

    explicit TInfoForm(QWidget* owner = nullptr);
    ~TInfoForm() override;

    // The tree's logic, for every builder and refresh the main window calls.
    InfoTree& tree() { return *m_tree; }
    const InfoImageList& imageList() const { return m_pImageList; }

    // What closing the window does to the main window (its view button and the print and save
    // actions).
    void setCloseHandler(std::function<void()> handler) { m_onClose = std::move(handler); }
    // Told true or false whenever the program shows or hides the window (not when the desktop
    // hides it with its owner), so that the view button follows.
    void setVisibilityHandler(std::function<void(bool)> handler)
    {
        m_onVisibility = std::move(handler);
    }
    // Where updateLinkStatistics() reads the link's counters; without it the lines show 0.
    void setLinkCounters(std::function<LinkCounters()> source)
    {
        m_linkCounters = std::move(source);
    }
    // The gauge that the transponder simulation tree advances; empty names none.
    void setImportProgress(InfoTree::ImportProgress progress);

    // The tree as the information file holds it: one line per node in display order, indented
    // by one tab per level, each ending in CR LF.
    std::string treeText() const;
    // The window as shown on screen, scaled to the printer's page; false when the printer
    // could not be started.
    bool printTo(QPrinter& printer);

    void FormClose();
    // Escape closes the window; other keys do nothing here.
    void FormKeyDown(int key);

    // InfoView
    void setOperatingMode(OperatingMode mode) override;
    void showTransponderTree(const Transponder* transponder, bool ipFlag) override;
    void showLccTree(const LCC& configuration, bool ipFlag, bool singleCounter) override;
    void updateLinkStatistics() override;
    void setReportImportProgress(bool on) override;
    // The form's loading texts and gauge, repainted at each step when it is a window.
    void setImportForm(LoadingProgress* form) override;
    void showWindow() override;
    void hideWindow() override;
    bool isWindowShown() const override;
    void walk(const InfoTreeVisitor& visit) const override;
    // On the default printer.
    bool printWindow() override;
    // The trees of the other modes and the model's notifications, handed to the tree.
    void showIpOutstationTree(const Transponder* transponder, bool ipFlag,
                              const std::string& peer) override;
    void showLccStatusTree(const LCC& configuration) override;
    void showInstationLccTree(const LCC& configuration) override;
    void showIpInstationLccTree(const LCC& configuration, bool ipFlag) override;
    void showIpInstationTree(const Transponder* transponder, bool ipFlag) override;
    void updateIncidentData(const DynamicOutstation& outstation, bool ipFlag,
                            bool vehicleDataShown) override;
    void updateTrafficData(const DynamicOutstation& outstation, bool ipFlag) override;
    void updateExtendedStatus(const DynamicOutstation& outstation, bool ipFlag) override;
    void updateDeviceModification(const DynamicOutstation& outstation, bool ipFlag) override;
    void updateDeviceData(const DynamicOutstation& outstation, bool ipFlag) override;
    void updateOutstationControl(const DynamicOutstation& outstation, bool ipFlag) override;
    void updateOutstationTime(const DynamicOutstation& outstation, bool ipFlag) override;
    void updateVehicleData(const DynamicOutstation& outstation, bool ipFlag) override;
    void updateOutstationTitle(const DynamicOutstation& outstation, bool ipFlag) override;
    void updateOutstationTitleIfAny(const DynamicOutstation& outstation, bool ipFlag) override;
    void updateTransponderTitle(const Transponder& transponder, bool ipFlag) override;
    void updateTransponderFaultReport(const Transponder& transponder, bool ipFlag) override;
    void updateTransponderStationStatus(const Transponder& transponder, bool ipFlag) override;
    void updateTransponderTime(const Transponder& transponder) override;
    void rebuildTransponder(const Transponder& transponder, bool ipFlag) override;
    void updateLccTitle(const LCC& lcc) override;
    void updateLccFaultReport(const LCC& lcc) override;
    void updateLccStationStatus(const LCC& lcc) override;
    void updateLccTime(const LCC& lcc) override;
    void rebuildLcc(const LCC& lcc) override;
    void updateLinkStatistics(std::uint32_t received, std::uint32_t transmitted,
                              std::uint64_t noReplies) override;
    void updateDeviceStatistics(std::uint8_t address, std::uint64_t noReplies,
                                std::uint64_t transmitted, std::uint64_t received,
                                bool allCounters) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidget* m_pTreeView = nullptr;
    InfoImageList m_pImageList;
    std::unique_ptr<QtInfoTreeStore> m_store;
    std::unique_ptr<InfoTree> m_tree;
    std::function<void()> m_onClose;
    std::function<void(bool)> m_onVisibility;
    std::function<LinkCounters()> m_linkCounters;
};
