#pragma once

#include <functional>

#include "Gui/VeskDialog.h"

class QPushButton;
class QRadioButton;

// "VESK - Manufacturer Selection": which message set the Engineer's Terminal page offers. Each
// click shows the matching panels at once; Cancel undoes nothing.
class TFormSelectManufacture : public VeskDialog {
    Q_OBJECT
public:
    enum Manufacturer {
        Siemens = 0,
        GoldenRiverPeekRollsRoyce = 1,
        TolvarCostain = 2
    };

    explicit TFormSelectManufacture(QWidget* owner = nullptr);
    ~TFormSelectManufacture() override;

    // Runs at each click with the manufacturer clicked.
    void setOnChoice(std::function<void(int)> handler) { m_onChoice = std::move(handler); }
    bool getSelection() const;

    void simensClick();
    void GrPeekRrClick();
    void m_pTolvarCostainRadioButtonClick();
    void okButtonClick();
    void cancelButtonClick();

private:
    void choose(int manufacturer);

    QRadioButton* simens = nullptr;
    QRadioButton* GrPeekRr = nullptr;
    QRadioButton* m_pTolvarCostainRadioButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    std::function<void(int)> m_onChoice;
};
