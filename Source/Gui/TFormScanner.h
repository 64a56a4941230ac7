#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Gui/VeskDialog.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class RadioPair;

// "Configure Scan": HDLC or TCP/IP scan, and the address and port ranges of a TCP/IP scan.
class TFormScanner : public VeskDialog {
    Q_OBJECT
public:
    // Shows a refused field's text; the default is a message box "Error" with an error icon.
    using ErrorBox = std::function<void(const std::string& text)>;

    explicit TFormScanner(QWidget* owner = nullptr);
    ~TFormScanner() override;

    void setErrorBox(ErrorBox box) { m_errorBox = std::move(box); }

    bool isTcpIpChosen() const;
    // The field texts as shown (the caller's setRange removes the spaces).
    std::string rangeAddressStart() const;
    std::string rangeAddressEnd() const;
    std::string rangePortStart() const;
    std::string rangePortEnd() const;

    void radioTCPIPClick();
    void radioHDLCClick();
    void ButtonScanClick();
    void ButtonCancelClick();

private:
    void enableAddressOptions(bool on);
    void showError(const std::string& text);

    QGroupBox* ScanModeBox = nullptr;
    QRadioButton* radioHDLC = nullptr;
    QRadioButton* radioTCPIP = nullptr;
    QGroupBox* OptionIPBox = nullptr;
    QLabel* IPRangeStart = nullptr;
    QLabel* IPRangeEnd = nullptr;
    QLabel* PortRangeStart = nullptr;
    QLabel* PortRangeEnd = nullptr;
    QLineEdit* RangeAddressStart = nullptr;
    QLineEdit* RangeAddressEnd = nullptr;
    QLineEdit* RangePortStart = nullptr;
    QLineEdit* RangePortEnd = nullptr;
    QPushButton* ButtonScan = nullptr;
    QPushButton* ButtonCancel = nullptr;
    std::unique_ptr<RadioPair> m_modes;
    ErrorBox m_errorBox;
};
