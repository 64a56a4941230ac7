/*
 * Hosts the outstation information tree in a small tool window that stays on top. The constructor
 * builds a tree view, a store that renders into it and an InfoTree that drives the store. Nearly
 * every public method forwards to that InfoTree, turning references into pointers and clamping
 * 64-bit counts to 32 bits. The window adds printing, a CR LF text dump of the tree, closing on
 * Escape, and callbacks for closing and for program-initiated show and hide.
 */
#include "Gui/TInfoForm.h"

#include <algorithm>
#include <cstdint>

#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Configuration/LoadingProgress.h"
#include "Gui/QtInfoTreeStore.h"

namespace {

// The key code FormKeyDown acts on; keyPressEvent and eventFilter translate Qt::Key_Escape to it.
constexpr int kKeyEscape = 27;

// VCL font heights are negative pixel sizes.
QFont courier(int pixels)
{
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(pixels);
    return font;
}

}  // namespace

TInfoForm::TInfoForm(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TInfoForm"));
    setWindowTitle(QStringLiteral("Vesk - Outstation Information"));
    // An 11-pixel font for the window; the tree below uses 9 pixels.
    setFont(courier(11));
    move(135, 375);
    resize(784, 305);

    m_pTreeView = new QTreeWidget(this);
    m_pTreeView->setObjectName(QStringLiteral("m_pTreeView"));
    m_pTreeView->setFrameShape(QFrame::NoFrame);
    m_pTreeView->setToolTip(QStringLiteral("Static and Dynamic Data"));
    m_pTreeView->setFont(courier(9));
    m_pTreeView->setColumnCount(1);
    m_pTreeView->setHeaderHidden(true);
    m_pTreeView->setIndentation(19);
    m_pTreeView->setIconSize(QSize(InfoImageList::kSize, InfoImageList::kSize));
    m_pTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTreeView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTreeView->setUniformRowHeights(true);
    // The selection keeps its highlight when the view loses focus.
    QPalette palette = m_pTreeView->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    m_pTreeView->setPalette(palette);
    // Every key reaches the form first.
    m_pTreeView->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pTreeView);

    // The tree is built on the store, which renders into the view, so every later call on m_tree
    // ends up in m_pTreeView.
    m_store = std::make_unique<QtInfoTreeStore>(*m_pTreeView, m_pImageList);
    m_tree = std::make_unique<InfoTree>(*m_store);
}

TInfoForm::~TInfoForm()
{
    // The tree forgets its nodes before the view deletes them.
    m_tree.reset();
}

void TInfoForm::setImportProgress(InfoTree::ImportProgress progress)
{
    m_tree->setImportForm(std::move(progress));
}

void TInfoForm::setImportForm(LoadingProgress* form)
{
    if (form == nullptr) {
        // An empty callback stops progress reports.
        m_tree->setImportForm({});
        return;
    }
    // The cast yields null for a progress sink that is not a widget, so only widget forms are
    // repainted.
    QWidget* window = dynamic_cast<QWidget*>(form);
    m_tree->setImportForm([form, window](std::int32_t position) {
        form->showLoadingConfiguration(position);
        // repaint paints at once instead of waiting for the event loop, so the gauge moves even
        // while the load keeps the loop busy.
        if (window != nullptr)
            window->repaint();
    });
}

void TInfoForm::setReportImportProgress(bool on)
{
    m_tree->setReportImportProgress(on);
}

std::string TInfoForm::treeText() const
{
    std::string text;
    // Each node becomes one line indented by one tab per level: depth 2 with the text Site gives
    // two tabs, Site, then CR LF.
    walk([&text](int depth, const std::string& line, int) {
        text.append(static_cast<std::size_t>(depth), '\t');
        text += line;
        text += "\r\n";
    });
    return text;
}

bool TInfoForm::printTo(QPrinter& printer)
{
    QPainter painter;
    // begin fails when the printer cannot be opened, and nothing is drawn then.
    if (!painter.begin(&printer))
        return false;
    // The form's on-screen look is printed, not the tree's text: the snapshot is scaled to the
    // page, keeping its aspect ratio, and placed at the page's top left.
    const QPixmap picture = grab();
    const QRect page = painter.viewport();
    const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(page.topLeft(), size), picture);
    painter.end();
    return true;
}

bool TInfoForm::printWindow()
{
    QPrinter printer;
    if (printTo(printer))
        return true;
    // Any failure of printTo is reported as a missing printer.
    QMessageBox::warning(this, "VESK", "The information window cannot be printed: no printer.");
    return false;
}

void TInfoForm::FormClose()
{
    // The close callback is optional.
    if (m_onClose)
        m_onClose();
}

void TInfoForm::FormKeyDown(int key)
{
    if (key == kKeyEscape)
        close();
}

void TInfoForm::setOperatingMode(OperatingMode mode)
{
    m_tree->setOperatingMode(mode);
}

void TInfoForm::showTransponderTree(const Transponder* transponder, bool ipFlag)
{
    m_tree->showTransponderTree(transponder, ipFlag);
}

// References are passed on as pointers, so these methods never hand the tree a null configuration.
void TInfoForm::showLccTree(const LCC& configuration, bool ipFlag, bool singleCounter)
{
    m_tree->showLccTree(&configuration, ipFlag, singleCounter);
}

void TInfoForm::updateLinkStatistics()
{
    // With no counter source set, the default LinkCounters are shown.
    const LinkCounters counters = m_linkCounters ? m_linkCounters() : LinkCounters{};
    m_tree->updateLinkStatistics(counters.received, counters.transmitted, counters.noReplies);
}

void TInfoForm::showWindow()
{
    show();
    // raise also brings an already shown window to the front.
    raise();
}

void TInfoForm::hideWindow()
{
    hide();
}

bool TInfoForm::isWindowShown() const
{
    return isVisible();
}

void TInfoForm::walk(const InfoTreeVisitor& visit) const
{
    m_tree->walk(visit);
}

void TInfoForm::closeEvent(QCloseEvent* event)
{
    FormClose();
    // Closing is always accepted; FormClose only notifies.
    event->accept();
}

void TInfoForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only show and hide requested by the program are reported; spontaneous events from the window
    // system, such as minimizing, are not.
    if (!event->spontaneous() && m_onVisibility)
        m_onVisibility(true);
}

void TInfoForm::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous() && m_onVisibility)
        m_onVisibility(false);
}

void TInfoForm::keyPressEvent(QKeyEvent* event)
{
    // Escape maps to kKeyEscape; any other key is passed as its Qt code, which FormKeyDown
    // ignores, and the base class still sees every key.
    FormKeyDown(event->key() == Qt::Key_Escape ? kKeyEscape : event->key());
    QWidget::keyPressEvent(event);
}

bool TInfoForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == m_pTreeView) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            FormKeyDown(kKeyEscape);
            // Consumed so the view does not also handle Escape; other keys reach the view
            // unchanged.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- The trees of the other modes and the model's notifications.

namespace {

// Saturates instead of wrapping: 5000000000 becomes 4294967295, not its low 32 bits.
std::uint32_t clampCount(std::uint64_t count)
{
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(count, UINT32_MAX));
}

}  // namespace

void TInfoForm::showIpOutstationTree(const Transponder* transponder, bool ipFlag,
                                     const std::string& peer)
{
    m_tree->showIpOutstationTree(transponder, ipFlag, peer);
}

void TInfoForm::showLccStatusTree(const LCC& configuration)
{
    m_tree->showLccStatusTree(&configuration);
}

void TInfoForm::showInstationLccTree(const LCC& configuration)
{
    m_tree->showInstationLccTree(&configuration);
}

void TInfoForm::showIpInstationLccTree(const LCC& configuration, bool ipFlag)
{
    m_tree->showIpInstationLccTree(&configuration, ipFlag);
}

void TInfoForm::showIpInstationTree(const Transponder* transponder, bool ipFlag)
{
    m_tree->showIpInstationTree(transponder, ipFlag);
}

void TInfoForm::updateIncidentData(const DynamicOutstation& outstation, bool ipFlag,
                                   bool vehicleDataShown)
{
    m_tree->updateIncidentData(&outstation, ipFlag, vehicleDataShown);
}

void TInfoForm::updateTrafficData(const DynamicOutstation& outstation, bool ipFlag)
{
    m_tree->updateTrafficData(&outstation, ipFlag);
}

void TInfoForm::updateExtendedStatus(const DynamicOutstation& outstation, bool ipFlag)
{
    m_tree->updateExtendedStatus(&outstation, ipFlag);
}

void TInfoForm::updateDeviceModification(const DynamicOutstation& outstation, bool ipFlag)
{
    m_tree->updateDeviceModification(&outstation, ipFlag);
}

void TInfoForm::updateDeviceData(const DynamicOutstation& outstation, bool ipFlag)
{
    m_tree->updateDeviceData(&outstation, ipFlag);
}

void TInfoForm::updateOutstationControl(const DynamicOutstation& outstation, bool ipFlag)
{
    m_tree->updateOutstationControl(&outstation, ipFlag);
}

void TInfoForm::updateOutstationTime(const DynamicOutstation& outstation, bool ipFlag)
{
    m_tree->updateOutstationTime(&outstation, ipFlag);
}

void TInfoForm::updateVehicleData(const DynamicOutstation& outstation, bool ipFlag)
{
    m_tree->updateVehicleData(&outstation, ipFlag);
}

void TInfoForm::updateOutstationTitle(const DynamicOutstation& outstation, bool ipFlag)
{
    m_tree->updateOutstationTitle(&outstation, ipFlag);
}

void TInfoForm::updateOutstationTitleIfAny(const DynamicOutstation& outstation, bool ipFlag)
{
    m_tree->updateOutstationTitleIfAny(&outstation, ipFlag);
}

void TInfoForm::updateTransponderTitle(const Transponder& transponder, bool ipFlag)
{
    m_tree->updateTransponderTitle(&transponder, ipFlag);
}

void TInfoForm::updateTransponderFaultReport(const Transponder& transponder, bool ipFlag)
{
    m_tree->updateTransponderFaultReport(&transponder, ipFlag);
}

void TInfoForm::updateTransponderStationStatus(const Transponder& transponder, bool ipFlag)
{
    m_tree->updateTransponderStationStatus(&transponder, ipFlag);
}

void TInfoForm::updateTransponderTime(const Transponder& transponder)
{
    m_tree->updateTransponderTime(&transponder);
}

void TInfoForm::rebuildTransponder(const Transponder& transponder, bool ipFlag)
{
    m_tree->rebuildTransponder(&transponder, ipFlag);
}

void TInfoForm::updateLccTitle(const LCC& lcc)
{
    m_tree->updateLccTitle(&lcc);
}

void TInfoForm::updateLccFaultReport(const LCC& lcc)
{
    m_tree->updateLccFaultReport(&lcc);
}

void TInfoForm::updateLccStationStatus(const LCC& lcc)
{
    m_tree->updateLccStationStatus(&lcc);
}

void TInfoForm::updateLccTime(const LCC& lcc)
{
    m_tree->updateLccTime(&lcc);
}

void TInfoForm::rebuildLcc(const LCC& lcc)
{
    m_tree->rebuildLcc(&lcc);
}

void TInfoForm::updateLinkStatistics(std::uint32_t received, std::uint32_t transmitted,
                                     std::uint64_t noReplies)
{
    // Only noReplies needs clamping; the other two counts arrive as 32-bit values.
    m_tree->updateLinkStatistics(received, transmitted, clampCount(noReplies));
}

void TInfoForm::updateDeviceStatistics(std::uint8_t address, std::uint64_t noReplies,
                                       std::uint64_t transmitted, std::uint64_t received,
                                       bool allCounters)
{
    // Each 64-bit count is clamped on its own before reaching the tree.
    m_tree->updateDeviceStatistics(address, clampCount(noReplies), clampCount(transmitted),
                                   clampCount(received), allCounters);
}
