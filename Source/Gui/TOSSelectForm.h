#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Gui/SelectionDialog.h"

class LCC;
class QComboBox;
class QPushButton;
class QRadioButton;
class RadioPair;
class Transponder;

// "VESK - Outstation Selection": one outstation of a transponder, or all of them (255).
class TOSSelectForm : public SelectionDialog {
    Q_OBJECT
public:
    static constexpr std::uint8_t kAllOutstations = 255;

    explicit TOSSelectForm(QWidget* owner = nullptr);
    ~TOSSelectForm() override;

    // The transponder's configured outstations.
    void fillStaticOutstations(const Transponder& transponder, bool allowAll);
    // The transponder's simulated outstations.
    void fillDynamicOutstations(const Transponder& transponder, bool allowAll);
    // The configured outstations of the LCC's transponder with that address; none when there is
    // no such transponder.
    void fillLccOutstations(const LCC& lcc, std::uint8_t transponderAddress, bool allowAll);

    // 255 for "all"; otherwise the selected entry's address, 0 when no entry is selected.
    std::uint8_t getSelectedAddress() const;

    void m_pSelectOneRadioButtonClick();
    void m_pSelectAllRadioButtonClick();
    void m_pOKButtonClick();
    void m_pCancelButtonClick();

private:
    void startFill(bool allowAll);
    void finishFill();

    QRadioButton* m_pSelectOneRadioButton = nullptr;
    QRadioButton* m_pSelectAllRadioButton = nullptr;
    QComboBox* m_pComboBoxOSAddress = nullptr;
    QPushButton* m_pOKButton = nullptr;
    QPushButton* m_pCancelButton = nullptr;
    std::unique_ptr<RadioPair> m_choices;
    std::vector<std::uint8_t> m_addresses;
};
