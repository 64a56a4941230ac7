#pragma once

#include <cstdint>

#include "Gui/VeskDialog.h"

class LCC;
class QComboBox;
class QPushButton;

// "Lcc Mode": INITIALISATION or NORMAL for the simulated LCC.
class TFormLccMode : public VeskDialog {
    Q_OBJECT
public:
    explicit TFormLccMode(QWidget* owner = nullptr);
    ~TFormLccMode() override;

    // Fills the list and chooses the LCC's mode by its NORMAL-mode bit.
    void setup(const LCC& lcc);
    // 0 for INITIALISATION, 1 for NORMAL.
    void getMode(std::uint8_t& mode) const;

    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* m_pComboBoxModeType = nullptr;
    QPushButton* m_pButtonOK = nullptr;
    QPushButton* m_pButtonCancel = nullptr;
};
