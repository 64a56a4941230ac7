#pragma once

#include <string>

#include "Gui/VeskDialog.h"

class CommsStatistics;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class VeskTimer;

// "Communication Statistics": the thirteen link counters for one device address or for all, rebuilt
// when shown, when the address changes and once a second while automatic update is on.
class TFormStatistics : public VeskDialog {
    Q_OBJECT
public:
    TFormStatistics(QWidget* owner, const CommsStatistics& statistics);
    ~TFormStatistics() override;

    // "%03o (%d / %02Xh)" of an address.
    static std::string addressItem(int address);
    // The thirteen lines for an address byte (0 is the total over all addresses).
    static std::string statisticsText(const CommsStatistics& statistics, int address);

    void FormShow();
    void ComboBoxAddressChange();
    void TickTimer();
    void StatusBarClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const CommsStatistics& m_statistics;
    QComboBox* ComboBoxAddress = nullptr;
    QPlainTextEdit* MemoCommsStats = nullptr;
    QLabel* StatusBar = nullptr;
    VeskTimer* Tick = nullptr;
};
