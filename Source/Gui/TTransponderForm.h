#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Gui/SelectionDialog.h"

class LCC;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class RadioPair;

// "VESK - DRASK Device Selection": which of two links to work and which transponder to work it
// with. The main window prepares it for a mode, shows it and reads the choice after OK.
class TTransponderForm : public SelectionDialog {
    Q_OBJECT
public:
    explicit TTransponderForm(QWidget* owner = nullptr);
    ~TTransponderForm() override;

    void setupForMode(const LCC& lcc, int mode, bool listEnabled);
    // kind 0-2; any other kind only refills the list.
    void setupForInstation(const LCC& lcc, int kind);
    // The configured transponders, or the simulated ones, in ascending address order.
    void fillAddresses(const LCC& lcc, bool simulated);

    // 0 for the first choice unless evenForFirstChoice; otherwise the selected entry's address,
    // 0 when the list has no entry selected.
    std::uint8_t getSelectedAddress(bool evenForFirstChoice) const;
    bool isLccTprLinkSelected() const;
    // Whether the second choice is checked.
    bool isTprOsLinkSelected() const;
    // Enables the first choice and sets it to on, then sets the second to the opposite.
    void selectLccTprLink(bool on);

    int mode() const { return m_mode; }

    void m_pOKButtonClick();
    void m_pCancelButtonClick();
    void m_pLccTprRadioButtonClick();
    void m_pTprOsRadioButtonClick();

private:
    // Enabled and checked state of each choice, then the captions, in that order.
    void setChoices(bool firstEnabled, bool firstChecked, bool secondEnabled, bool secondChecked,
                    const char* group, const char* first, const char* second);

    QGroupBox* m_groupBox1 = nullptr;
    QRadioButton* m_pLccTprRadioButton = nullptr;
    QRadioButton* m_pTprOsRadioButton = nullptr;
    QComboBox* m_pComboBoxTprAddress = nullptr;
    QPushButton* m_pOKButton = nullptr;
    QPushButton* m_pCancelButton = nullptr;
    std::unique_ptr<RadioPair> m_choices;
    std::vector<std::uint8_t> m_addresses;
    int m_mode = 0;
    bool m_listEnabled = true;
};
