#pragma once

#include <cstdint>
#include <string>

#include "Gui/VeskDialog.h"
#include "Internet/IpMonitorDriver.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Interface Selection": a network adapter (the modes that add local addresses) or a capture
// device (IP Monitor), and for the Engineer's Terminal the local network settings.
class TFormInterfaceSelection : public VeskDialog {
    Q_OBJECT
public:
    explicit TFormInterfaceSelection(QWidget* owner = nullptr);
    ~TFormInterfaceSelection() override;

    // The monitor is not owned; it may be null in adapter mode.
    void initialise(IpMonitorDriver* monitor, bool listAdapters, bool showNetworkSettings);
    // The caller's caption of the interface group ("IP Snoop", "Engineer's Terminal Mode").
    void setGroupCaption(const std::string& caption);

    void m_pButtonOKClick();
    // The adapter position chosen by the last OK in adapter mode, from 0; -1 for an empty list.
    std::int32_t getSelectedIndex() const { return m_selectedIndex; }
    std::string getIpAddress() const;
    std::string getServerAddress() const;
    std::string getSubnetMask() const;

    // What selecting and opening the capture device gave at the last OK in capture mode, and its
    // text, for the mode entry to report.
    IpMonitorDriver::CaptureStatus getCaptureStatus() const { return m_captureStatus; }
    const std::string& getCaptureStatusText() const { return m_captureStatusText; }

private:
    void fillAdapters();
    void fillCaptureDevices();

    QGroupBox* m_pGroupBoxLccMode = nullptr;
    QLabel* m_LabelMode = nullptr;
    QComboBox* m_pComboBoxDeviceList = nullptr;
    QGroupBox* m_pGroupNetworkSettings = nullptr;
    QLabel* LabelIpAddress = nullptr;
    QLabel* LabelServerIpAddressAndPort = nullptr;
    QLabel* LabelSubnetMask = nullptr;
    QLineEdit* m_pTextBoxIpAddress = nullptr;
    QLineEdit* m_pTextBoxServerIpAddressAndPort = nullptr;
    QLineEdit* m_pTextBoxSubnetMask = nullptr;
    QPushButton* m_pButtonOK = nullptr;
    QPushButton* m_pButtonCancel = nullptr;

    IpMonitorDriver* m_monitor = nullptr;
    bool m_listAdapters = true;
    std::int32_t m_selectedIndex = 0;
    IpMonitorDriver::CaptureStatus m_captureStatus = IpMonitorDriver::NotOpen;
    std::string m_captureStatusText;
};
