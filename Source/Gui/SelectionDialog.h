#pragma once

#include <functional>
#include <initializer_list>

#include "Gui/ButtonRow.h"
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
    // Lays the bodies out above the OK and Cancel row (leading at its left); OK is where the focus
    // returns.
    OkCancelRow addOkCancelRow(std::initializer_list<QWidget*> bodies, std::function<void()> onOk,
                               std::function<void()> onCancel, QWidget* leading = nullptr);
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* m_okButton = nullptr;
    bool m_startOnOk = false;
};
