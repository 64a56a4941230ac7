#pragma once

#include <string>

#include "Gui/AutoUpdateDialog.h"

class CommsStatistics;
class QComboBox;

// "Communication Statistics": the thirteen link counters for one device address or for all, rebuilt
// when shown, when the address changes and once a second while automatic update is on.
class TFormStatistics : public AutoUpdateDialog {
    Q_OBJECT
public:
    TFormStatistics(QWidget* owner, const CommsStatistics& statistics);
    ~TFormStatistics() override;

    // "%03o (%d / %02Xh)" of an address.
    static std::string addressItem(int address);
    // The thirteen lines for an address byte (0 is the total over all addresses).
    static std::string statisticsText(const CommsStatistics& statistics, int address);

    void ComboBoxAddressChange();

protected:
    std::string currentText() const override;

private:
    const CommsStatistics& m_statistics;
    QComboBox* ComboBoxAddress = nullptr;
};
