#pragma once

#include <array>

#include "Gui/SelectionDialog.h"

class CheckList;
class QCheckBox;
class QPushButton;

// "VESK - Outstation Control Selection": the seven outstation functions of each of four sites, or
// the configuration's default. Never refilled: the ticks and the default box carry over from one
// request to the next.
class TOSControlSelectForm : public SelectionDialog {
    Q_OBJECT
public:
    static constexpr int kItems = 28;

    explicit TOSControlSelectForm(QWidget* owner = nullptr);
    ~TOSControlSelectForm() override;

    bool isDefaultChecked() const;
    // The ticks in list order: seven per site, sites 1 to 4.
    std::array<bool, kItems> ticks() const;

    void FormCreate();
    void m_pCheckBoxDefaultClick();
    void m_pOKButtonClick();
    void m_pCancelButtonClick();

private:
    CheckList* m_pCheckListBoxTprOSCtrl = nullptr;
    QCheckBox* m_pCheckBoxDefault = nullptr;
    QPushButton* m_pOKButton = nullptr;
    QPushButton* m_pCancelButton = nullptr;
};
