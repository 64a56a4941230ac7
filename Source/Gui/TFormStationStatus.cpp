/*
 * Edits a StationStatus through four tabs: drop-downs for the bits of the two status bytes,
 * transmission and retries counters for each link, and the software modification, stores type
 * number and site data CRC. setValues keeps a copy of the status and decodes it into the controls.
 * The OK click encodes the controls back into that copy and closes with kResultOk. getValues
 * returns the copy, so after Cancel it equals the status last given to setValues. Each show
 * returns to the first tab and focuses OK.
 */
#include "Gui/TFormStationStatus.h"

#include <cstdint>
#include <string>

#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>

#include "Gui/ButtonRow.h"
#include "Gui/IntegerOutput.h"
#include "Gui/ReplyEditorControls.h"

namespace {

// Status byte 1: bits 0-2 always set, bit 3 CRC check passed, bits 4-7 link 0-3 retries
// exceeded. Status byte 2: bit 2 always set, bits 6 and 7 always clear.
constexpr std::uint8_t kByte1Fixed = 0x07;
constexpr std::uint8_t kCrcPassed = 0x08;
constexpr std::uint8_t kByte2Fixed = 0x04;
// These byte 2 bits are each set when their drop-down shows its second item, index 1.
constexpr std::uint8_t kNormalMode = 0x01;
constexpr std::uint8_t kSlaveCommsKnown = 0x02;
constexpr std::uint8_t kNotWatchdogReset = 0x08;
constexpr std::uint8_t kFaults = 0x10;
constexpr std::uint8_t kMasterLinkOk = 0x20;

std::string linkText(const char* before, int link, const char* after)
{
    // ("Link ", 2, " Retries:") gives "Link 2 Retries:".
    return before + std::to_string(link) + after;
}

}  // namespace

TFormStationStatus::TFormStationStatus(QWidget* owner) : VeskDialog(owner)
{
    using namespace editorcontrols;
    setObjectName("TFormStationStatus");
    setWindowTitle(QStringLiteral("Configure Station Status Data"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);

    m_pPageControlStationStatus = new QTabWidget(this);
    m_pPageControlStationStatus->setObjectName("m_pPageControlStationStatus");

    auto* status1 = new QWidget;
    auto* grid1 = new QGridLayout(status1);
    // Item order is part of the encoding: index 0, PASSED, is the one that sets the CRC bit.
    m_pComboBoxTprCRCCheck = dropDown("m_pComboBoxTprCRCCheck", {"PASSED", "FAILED/UNAVAILABLE"});
    addRow(grid1, 0, "Site Data CRC Check:", m_pComboBoxTprCRCCheck);
    // Row 0 holds the CRC check and rows 1 to kLinks the links, with object names such as
    // m_pComboBoxLink0Retries.
    for (int link = 0; link < StationStatus::kLinks; ++link) {
        const std::string name = linkText("m_pComboBoxLink", link, "Retries");
        m_linkRetries[link] = dropDown(name.c_str(), {"NOT EXCEEDED", "EXCEEDED"});
        addRow(grid1, link + 1, linkText("Link ", link, " TX Retries Threshold:").c_str(),
               m_linkRetries[link]);
    }
    // The stretch row below the last control keeps the rows packed at the top.
    grid1->setRowStretch(StationStatus::kLinks + 1, 1);
    m_pPageControlStationStatus->addTab(status1, QStringLiteral("Status1"));

    auto* status3 = new QWidget;
    auto* grid3 = new QGridLayout(status3);
    m_pComboBoxMode = dropDown("m_pComboBoxMode", {"INITIALISATION", "NORMAL"});
    m_pComboBoxSlaveComms = dropDown("m_pComboBoxSlaveComms", {"NOT KNOWN", "KNOWN"});
    m_pComboBoxInitFollowing =
        dropDown("m_pComboBoxInitFollowing", {"WATCHDOG RESET", "OTHER/NORMAL MODE"});
    m_pComboBoxFaults = dropDown("m_pComboBoxFaults", {"NONE", "ONE OR MORE"});
    m_pComboBoxMasterLink = dropDown("m_pComboBoxMasterLink", {"RE-ESTABLISHED", "OK"});
    addRow(grid3, 0, "Mode:", m_pComboBoxMode);
    addRow(grid3, 1, "Slave Communication Status:", m_pComboBoxSlaveComms);
    addRow(grid3, 2, "Initialisation Following:", m_pComboBoxInitFollowing);
    addRow(grid3, 3, "Faults:", m_pComboBoxFaults);
    addRow(grid3, 4, "Master Link:", m_pComboBoxMasterLink);
    grid3->setRowStretch(5, 1);
    m_pPageControlStationStatus->addTab(status3, QStringLiteral("Status3"));

    auto* counters = new QWidget;
    auto* gridCounters = new QGridLayout(counters);
    for (int link = 0; link < StationStatus::kLinks; ++link) {
        const std::string txName = linkText("m_pIntOutLink", link, "TxCounter");
        m_txCounters[link] = display(txName.c_str(), 0, 65535, 10, 5);
        addRow(gridCounters, link, linkText("Link ", link, " Transmissions:").c_str(),
               m_txCounters[link]);
    }
    for (int link = 0; link < StationStatus::kLinks; ++link) {
        const std::string retriesName = linkText("m_pInOutLink", link, "Retries");
        m_retriesCounters[link] = display(retriesName.c_str(), 0, 65535, 10, 5);
        // The retries rows follow the transmission rows, from row kLinks to 2 * kLinks - 1.
        addRow(gridCounters, StationStatus::kLinks + link,
               linkText("Link ", link, " Retries:").c_str(), m_retriesCounters[link]);
    }
    gridCounters->setRowStretch(2 * StationStatus::kLinks, 1);
    m_pPageControlStationStatus->addTab(counters, QStringLiteral("Transmission Counters"));

    auto* software = new QWidget;
    auto* gridSoftware = new QGridLayout(software);
    m_pIIntegerOutputSoftwareMod = display("m_pIIntegerOutputSoftwareMod", 0, 255, 16, 2);
    m_pIIntegerOutputStoresTypeNum = display("m_pIIntegerOutputStoresTypeNum", 0, 255, 16, 2);
    m_piIntegerOutputCRC = display("m_piIntegerOutputCRC", 0, 65535, 16, 4);
    addRow(gridSoftware, 0, "Software Modification:", m_pIIntegerOutputSoftwareMod);
    addRow(gridSoftware, 1, "Stores Type Number:", m_pIIntegerOutputStoresTypeNum);
    addRow(gridSoftware, 2, "Site Data CRC:", m_piIntegerOutputCRC);
    gridSoftware->setRowStretch(3, 1);
    // The doubled ampersand shows a literal "&" in the tab label instead of marking a shortcut.
    m_pPageControlStationStatus->addTab(software, QStringLiteral("Software Mod && CRC"));

    const OkCancelRow buttons =
        okCancelBelow(this, m_pPageControlStationStatus, [this] { m_pButtonOKClick(); });
    m_pButtonOK = buttons.ok;
    m_pButtonCancel = buttons.cancel;
}

TFormStationStatus::~TFormStationStatus() = default;

void TFormStationStatus::setValues(const StationStatus& status)
{
    // The whole status is kept, so anything the OK click does not set passes through unchanged.
    m_status = status;
    std::uint8_t byte1 = 0;
    std::uint8_t byte2 = 0;
    status.getStatusByte1(byte1);
    status.getStatusByte2(byte2);
    // The CRC check's second item is its failure.
    m_pComboBoxTprCRCCheck->setCurrentIndex((byte1 & kCrcPassed) ? 0 : 1);
    for (int link = 0; link < StationStatus::kLinks; ++link)
        m_linkRetries[link]->setCurrentIndex(((byte1 >> (4 + link)) & 1) ? 1 : 0);
    m_pComboBoxMode->setCurrentIndex((byte2 & kNormalMode) ? 1 : 0);
    m_pComboBoxSlaveComms->setCurrentIndex((byte2 & kSlaveCommsKnown) ? 1 : 0);
    m_pComboBoxInitFollowing->setCurrentIndex((byte2 & kNotWatchdogReset) ? 1 : 0);
    m_pComboBoxFaults->setCurrentIndex((byte2 & kFaults) ? 1 : 0);
    m_pComboBoxMasterLink->setCurrentIndex((byte2 & kMasterLinkOk) ? 1 : 0);
    for (int link = 0; link < StationStatus::kLinks; ++link) {
        m_txCounters[link]->setValue(status.getPollTxCounter(link));
        m_retriesCounters[link]->setValue(status.getRetriesCounter(link));
    }
    m_pIIntegerOutputSoftwareMod->setValue(status.getSoftwareModification());
    m_pIIntegerOutputStoresTypeNum->setValue(status.getStoresTypeNumber());
    std::uint16_t crc = 0;
    status.getConfigurationCrc(crc);
    m_piIntegerOutputCRC->setValue(crc);
}

void TFormStationStatus::getValues(StationStatus& status) const
{
    status = m_status;
}

void TFormStationStatus::m_pButtonOKClick()
{
    // Starts from the fixed bits, so bits 0-2 are set whatever was read. A passed CRC with link 2
    // exceeded gives 0x07 | 0x08 | 0x40 = 0x4F.
    std::uint8_t byte1 = kByte1Fixed;
    if (m_pComboBoxTprCRCCheck->currentIndex() == 0)
        byte1 |= kCrcPassed;
    for (int link = 0; link < StationStatus::kLinks; ++link) {
        if (m_linkRetries[link]->currentIndex() == 1)
            byte1 |= static_cast<std::uint8_t>(0x10 << link);
    }
    m_status.setStatusByte1(byte1);

    // Bits 6 and 7 are never set. NORMAL and KNOWN, with the other drop-downs on their first
    // items, give 0x04 | 0x01 | 0x02 = 0x07.
    std::uint8_t byte2 = kByte2Fixed;
    byte2 |= editorcontrols::secondItemBits({
        {m_pComboBoxMode, kNormalMode},
        {m_pComboBoxSlaveComms, kSlaveCommsKnown},
        {m_pComboBoxInitFollowing, kNotWatchdogReset},
        {m_pComboBoxFaults, kFaults},
        {m_pComboBoxMasterLink, kMasterLinkOk},
    });
    m_status.setStatusByte2(byte2);

    for (int link = 0; link < StationStatus::kLinks; ++link) {
        m_status.setLinkCounters(link, static_cast<std::uint16_t>(m_txCounters[link]->value()),
                                 static_cast<std::uint16_t>(m_retriesCounters[link]->value()));
    }
    m_status.setSoftwareModification(
        static_cast<std::uint8_t>(m_pIIntegerOutputSoftwareMod->value() & 0xFF));
    m_status.setStoresTypeNumber(
        static_cast<std::uint8_t>(m_pIIntegerOutputStoresTypeNum->value() & 0xFF));
    const int crc = m_piIntegerOutputCRC->value();
    // The CRC is split high byte first: 0x1A2B gives 0x1A and 0x2B.
    m_status.setConfigurationCrc(static_cast<std::uint8_t>(crc >> 8),
                                 static_cast<std::uint8_t>(crc));
    done(kResultOk);
}

void TFormStationStatus::FormShow()
{
    m_pPageControlStationStatus->setCurrentIndex(0);
    m_pButtonOK->setFocus();
}

void TFormStationStatus::showEvent(QShowEvent* event)
{
    // The base show runs first, then the tab and focus reset.
    VeskDialog::showEvent(event);
    FormShow();
}
