#pragma once

#include <cstdint>

#include "Gui/VeskDialog.h"

class QPushButton;
class QRadioButton;

// "Fault Report Options": create a new fault or clear one the device holds.
class TFormFaultOptions : public VeskDialog {
    Q_OBJECT
public:
    explicit TFormFaultOptions(QWidget* owner = nullptr);
    ~TFormFaultOptions() override;

    // Clearing is offered only when the device holds faults.
    void enableClear(std::int32_t count);
    bool isCreateSelected() const;

    // Every showing starts on "Create New Fault".
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QRadioButton* m_pCreateFaultRadioButton = nullptr;
    QRadioButton* m_pClearFaultRadioButton = nullptr;
    QPushButton* m_pOKButton = nullptr;
    QPushButton* m_pCancelButton = nullptr;
};
