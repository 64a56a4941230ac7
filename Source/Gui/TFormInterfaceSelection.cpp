/*
 * Lets the user pick a network interface in one of two modes set by initialise. In the first,
 * adapters are read through NetAdapterInfo and the chosen position is kept. In the second, capture
 * devices come from an IpMonitorDriver; OK selects and opens the chosen device and keeps its
 * status code and text. An optional group offers the IP address, server address with port and
 * subnet mask as free text, which the getters read back unchecked. initialise must run before the
 * list holds interface entries.
 */
#include "Gui/TFormInterfaceSelection.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Gui/ButtonRow.h"
#include "Utility/NetAdapterInfo.h"

namespace {

QString latin1(const std::string& text)
{
    // Because of c_str, the conversion stops at the first zero byte.
    return QString::fromLatin1(text.c_str());
}

std::string textOf(const QLineEdit* edit)
{
    // Characters outside Latin-1 come back as '?'.
    return edit->text().toLatin1().toStdString();
}

QLabel* makeLabel(QWidget* parent, const char* name, const char* text)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, const char* text)
{
    auto* edit = new QLineEdit(QString::fromLatin1(text), parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

}  // namespace

TFormInterfaceSelection::TFormInterfaceSelection(QWidget* owner) : VeskDialog(owner)
{
    setObjectName("TFormInterfaceSelection");
    setWindowTitle(QStringLiteral("Interface Selection"));

    m_pGroupBoxLccMode = new QGroupBox(QStringLiteral("Network Interfaces"), this);
    m_pGroupBoxLccMode->setObjectName("m_pGroupBoxLccMode");
    m_LabelMode = makeLabel(m_pGroupBoxLccMode, "m_LabelMode", "Interface:");
    m_pComboBoxDeviceList = new QComboBox(m_pGroupBoxLccMode);
    m_pComboBoxDeviceList->setObjectName("m_pComboBoxDeviceList");
    m_pComboBoxDeviceList->setEditable(false);
    // These two items remain whenever capture mode cannot list devices, since fillCaptureDevices
    // then returns before clearing.
    m_pComboBoxDeviceList->addItems({QStringLiteral("TRANSPONDER"), QStringLiteral("OUTSTATION")});
    auto* listRow = new QHBoxLayout(m_pGroupBoxLccMode);
    listRow->addWidget(m_LabelMode);
    listRow->addWidget(m_pComboBoxDeviceList, 1);

    m_pGroupNetworkSettings = new QGroupBox(this);
    m_pGroupNetworkSettings->setObjectName("m_pGroupNetworkSettings");
    LabelIpAddress = makeLabel(m_pGroupNetworkSettings, "LabelIpAddress", "IP Address:");
    LabelServerIpAddressAndPort = makeLabel(m_pGroupNetworkSettings, "LabelServerIpAddressAndPort",
                                            "Server IP Address And Port:");
    LabelSubnetMask = makeLabel(m_pGroupNetworkSettings, "LabelSubnetMask", "Subnet Mask:");
    m_pTextBoxIpAddress = makeEdit(m_pGroupNetworkSettings, "m_pTextBoxIpAddress", "192.168.0.1");
    m_pTextBoxServerIpAddressAndPort =
        makeEdit(m_pGroupNetworkSettings, "m_pTextBoxServerIpAddressAndPort", "192.168.0.2:30000");
    m_pTextBoxSubnetMask =
        makeEdit(m_pGroupNetworkSettings, "m_pTextBoxSubnetMask", "255.255.255.0");
    auto* grid = new QGridLayout(m_pGroupNetworkSettings);
    grid->addWidget(LabelIpAddress, 0, 0);
    grid->addWidget(m_pTextBoxIpAddress, 0, 1);
    grid->addWidget(LabelServerIpAddressAndPort, 1, 0);
    grid->addWidget(m_pTextBoxServerIpAddressAndPort, 1, 1);
    grid->addWidget(LabelSubnetMask, 2, 0);
    grid->addWidget(m_pTextBoxSubnetMask, 2, 1);
    // Hidden until initialise asks for the network settings.
    m_pGroupNetworkSettings->setVisible(false);

    const OkCancelRow buttons =
        okCancelRow(this, {"m_pButtonOK", "&OK", [this] { m_pButtonOKClick(); }},
                    {"m_pButtonCancel", "&Cancel", [this] { done(kResultCancel); }});
    m_pButtonOK = buttons.ok;
    m_pButtonCancel = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pGroupBoxLccMode);
    layout->addWidget(m_pGroupNetworkSettings);
    layout->addLayout(buttons.row);
}

TFormInterfaceSelection::~TFormInterfaceSelection() = default;

void TFormInterfaceSelection::initialise(IpMonitorDriver* monitor, bool listAdapters,
                                         bool showNetworkSettings)
{
    m_monitor = monitor;
    m_listAdapters = listAdapters;
    m_pGroupNetworkSettings->setVisible(showNetworkSettings);
    // The mode is remembered so that OK knows whether to keep an index or open a capture device.
    if (m_listAdapters)
        fillAdapters();
    else
        fillCaptureDevices();
}

void TFormInterfaceSelection::setGroupCaption(const std::string& caption)
{
    m_pGroupBoxLccMode->setTitle(latin1(caption));
}

void TFormInterfaceSelection::fillAdapters()
{
    NetAdapterInfo adapters;
    std::string error;
    const bool loaded = adapters.load(error);
    // Cleared before the load result is checked, so a failed load leaves an empty list and OK
    // reports index -1.
    m_pComboBoxDeviceList->clear();
    if (!loaded)
        return;  // the list stays empty; the reason is not shown
    // getAdapter is asked for positions 0, 1, 2 and so on until it returns false.
    ADAPTERINFO info;
    std::string name;
    std::string description;
    // Item positions are adapter positions.
    for (int position = 0; adapters.getAdapter(position, info, name, description); ++position)
        m_pComboBoxDeviceList->addItem(latin1(description));
    // With no adapters the index is -1, which OK passes on as the selected index.
    m_pComboBoxDeviceList->setCurrentIndex(m_pComboBoxDeviceList->count() > 0 ? 0 : -1);
}

void TFormInterfaceSelection::fillCaptureDevices()
{
    if (m_monitor == nullptr || m_monitor->listDevices() != IpMonitorDriver::CaptureOk)
        return;  // the previous items stay
    m_pComboBoxDeviceList->clear();
    const std::int32_t count = m_monitor->getDeviceCount();
    // Device positions start at 1 here, while combo items start at 0.
    for (std::int32_t position = 1; position <= count; ++position) {
        std::string name;
        std::string description;
        if (m_monitor->getDeviceInfo(position, name, description) != IpMonitorDriver::CaptureOk)
            continue;
        // Many systems give their devices no description.
        m_pComboBoxDeviceList->addItem(latin1(description.empty() ? name : description));
    }
    if (count > 0)
        m_pComboBoxDeviceList->setCurrentIndex(0);
}

void TFormInterfaceSelection::m_pButtonOKClick()
{
    const int item = m_pComboBoxDeviceList->currentIndex();
    // Adapter mode keeps the raw item index; capture mode converts it to the monitor's 1-based
    // position, so item 0 asks findDevice for device 1.
    if (m_listAdapters) {
        m_selectedIndex = item;
    } else if (m_monitor != nullptr) {
        // An empty list asks for a device the monitor does not have: none is selected.
        const CaptureDevice* device = item < 0 ? nullptr : m_monitor->findDevice(item + 1);
        m_captureStatus = m_monitor->selectDevice(device);
        // The capture is opened only after selection succeeds; either way, the monitor's status
        // text is kept.
        if (m_captureStatus == IpMonitorDriver::CaptureOk)
            m_captureStatus = m_monitor->openCapture();
        m_captureStatusText = m_monitor->getStatusText();
    }
    // The dialog ends as OK even when selecting or opening the device failed; the stored status
    // members carry the outcome.
    done(kResultOk);
}

// Returns the text as typed; no address format is checked here.
std::string TFormInterfaceSelection::getIpAddress() const
{
    return textOf(m_pTextBoxIpAddress);
}

std::string TFormInterfaceSelection::getServerAddress() const
{
    return textOf(m_pTextBoxServerIpAddressAndPort);
}

std::string TFormInterfaceSelection::getSubnetMask() const
{
    return textOf(m_pTextBoxSubnetMask);
}
