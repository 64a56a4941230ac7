#pragma once

#include <cstdint>

#include "Gui/VeskDialog.h"

class IntegerOutput;
class QPushButton;

// "Configure Device Modification Reply": the software modification and stores type number a
// simulated outstation answers with.
class TFormDevMod : public VeskDialog {
    Q_OBJECT
public:
    explicit TFormDevMod(QWidget* owner = nullptr);
    ~TFormDevMod() override;

    void setValues(std::uint8_t softwareModification, std::uint8_t storesTypeNumber);
    void getValues(std::uint8_t& softwareModification, std::uint8_t& storesTypeNumber) const;

    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    IntegerOutput* m_pIIntegerOutputSoftwareMod = nullptr;
    IntegerOutput* m_pIIntegerOutputStoresTypeNum = nullptr;
    QPushButton* m_pButtonOK = nullptr;
    QPushButton* m_pButtonCancel = nullptr;
};
