#pragma once

#include "Gui/VeskDialog.h"

class QPushButton;

// The base of the selection forms: closing one, by any button, puts the focus on OK, and the next
// showing starts there whichever control had the focus before.
class SelectionDialog : public VeskDialog {
    Q_OBJECT
public:
    explicit SelectionDialog(QWidget* owner = nullptr);
    ~SelectionDialog() override;

    void FormClose();

    void done(int result) override;

protected:
    // The button the focus returns to; set once the form has made it.
    void setOkButton(QPushButton* ok) { m_okButton = ok; }
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* m_okButton = nullptr;
    bool m_startOnOk = false;
};
