#pragma once

#include "Gui/VeskDialog.h"
#include "Protocol/Records/ExtendedStatus.h"

class CheckList;
class IntegerOutput;
class LoopConfiguration;
class QComboBox;
class QPushButton;
class QTabWidget;

// "Configure Extended Status Reply Message": the whole extended status a simulated outstation
// answers with, edited on four tabs.
class TFormExtStatus : public VeskDialog {
    Q_OBJECT
public:
    explicit TFormExtStatus(QWidget* owner = nullptr);
    ~TFormExtStatus() override;

    // Loads a copy of the status; the loop configuration names the loops and loop pairs.
    void setValues(const ExtendedStatus& status, const LoopConfiguration& loops);
    void getValues(ExtendedStatus& status) const;

    void FormShow();
    // Rebuilds the dialog's status from the controls, then closes with OK.
    void m_pButtonOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    ExtendedStatus m_status;

    QTabWidget* m_pPageControlExtStatus = nullptr;
    QComboBox* m_pComboBoxOsStatus = nullptr;
    QComboBox* m_pComboBoxTprLink = nullptr;
    QComboBox* m_pComboBoxException = nullptr;
    QComboBox* m_pComboBoxConfigCRC = nullptr;
    QComboBox* m_pComboBoxReinitialisation = nullptr;
    QComboBox* m_pComboBoxMains = nullptr;
    QComboBox* m_pComboBoxBattery = nullptr;
    QComboBox* m_pComboBoxAlgorithms = nullptr;
    QComboBox* m_pComboBoxBatteryCharger = nullptr;
    CheckList* m_pCheckListBoxLoopStatus = nullptr;
    CheckList* m_pCheckListBoxLoopPairStatus = nullptr;
    IntegerOutput* m_pIIntegerOutputException = nullptr;
    IntegerOutput* m_piIntegerOutputCRC = nullptr;
    QPushButton* m_pButtonOK = nullptr;
    QPushButton* m_pButtonCancel = nullptr;
};
