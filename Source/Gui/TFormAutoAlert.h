#pragma once

#include <cstdint>

#include "Gui/VeskDialog.h"

class CheckList;
class QGroupBox;
class QPushButton;

// "Configure Automatic Alert": the alert data of a continuous alert of one type.
class TFormAutoAlert : public VeskDialog {
    Q_OBJECT
public:
    explicit TFormAutoAlert(QWidget* owner = nullptr);
    ~TFormAutoAlert() override;

    // Prepares the dialog for an alert type 1-5; another type leaves the list empty.
    void setAlertType(int type);
    // The alert data byte set by OK.
    int getSelection() const { return m_alertData; }

    void m_pCheckListBoxAlertDataClickCheck(int row);
    void m_pOKButtonClick();

private:
    int m_alertType = 0;
    bool m_severalItems = false;
    std::uint8_t m_alertData = 0;

    QGroupBox* m_pGroupBoxAlert = nullptr;
    CheckList* m_pCheckListBoxAlertData = nullptr;
    QPushButton* m_pOKButton = nullptr;
    QPushButton* m_pCancelButton = nullptr;
};
