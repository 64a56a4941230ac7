#pragma once

#include <array>

#include "Gui/VeskDialog.h"

class QPushButton;
class QRadioButton;

// "VESK - Select Protocol": which link the serial adapter runs, as a link-mode code for the mode
// being entered.
class TProtocolOptionForm : public VeskDialog {
    Q_OBJECT
public:
    // The purpose the main window passes when entering the LCC-Transponder mode.
    static constexpr int kPurposeLccTransponder = 2;

    explicit TProtocolOptionForm(QWidget* owner = nullptr);
    ~TProtocolOptionForm() override;

    int getProtocol(int purpose) const;

    void m_pOKButtonClick();
    void m_pCancelButtonClick();

private:
    // PCM, MIU PCM mode, MIU LCC mode, RS485, V.26, in the order they are shown.
    std::array<QRadioButton*, 5> m_buttons{};
    QPushButton* m_pOKButton = nullptr;
    QPushButton* m_pCancelButton = nullptr;
};
