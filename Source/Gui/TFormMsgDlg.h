#pragma once

#include <string>

#include "Gui/VeskDialog.h"

class QLabel;
class QPushButton;

// The program's own message box: a warning or information picture, a word-wrapped text, OK and
// Cancel.
class TFormMsgDlg : public VeskDialog {
    Q_OBJECT
public:
    explicit TFormMsgDlg(QWidget* owner = nullptr);
    ~TFormMsgDlg() override;

    void setMessage(bool warning, const std::string& caption, const std::string& text);

private:
    QLabel* m_pImageInfo = nullptr;
    QLabel* m_pImageWarning = nullptr;
    QLabel* m_pLabelMsg = nullptr;
    QPushButton* m_pButtonOK = nullptr;
    QPushButton* m_pButtonCancel = nullptr;
};
