/*
 * Declares the station status dialog. It holds a working StationStatus copy and the control
 * pointers, with the per-link arrays sized by StationStatus::kLinks.
 */
#pragma once

#include <array>

#include "Gui/VeskDialog.h"
#include "Protocol/Transponder/StationStatus.h"

class IntegerOutput;
class QComboBox;
class QPushButton;
class QTabWidget;

// "Configure Station Status Data": the station status a simulated transponder or LCC reports.
class TFormStationStatus : public VeskDialog {
    Q_OBJECT
public:
    explicit TFormStationStatus(QWidget* owner = nullptr);
    ~TFormStationStatus() override;

    void setValues(const StationStatus& status);
    // Returns the kept copy: the setValues input, with any OK changes applied.
    void getValues(StationStatus& status) const;

    void FormShow();
    // Rebuilds the dialog's status from the controls, then closes with OK.
    void m_pButtonOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Set by setValues, changed only by the OK click, and read by getValues.
    StationStatus m_status;

    QTabWidget* m_pPageControlStationStatus = nullptr;
    QComboBox* m_pComboBoxTprCRCCheck = nullptr;
    // Indexed by link number; the pointers are null until the constructor fills them.
    std::array<QComboBox*, StationStatus::kLinks> m_linkRetries{};
    QComboBox* m_pComboBoxMode = nullptr;
    QComboBox* m_pComboBoxSlaveComms = nullptr;
    QComboBox* m_pComboBoxInitFollowing = nullptr;
    QComboBox* m_pComboBoxFaults = nullptr;
    QComboBox* m_pComboBoxMasterLink = nullptr;
    std::array<IntegerOutput*, StationStatus::kLinks> m_txCounters{};
    std::array<IntegerOutput*, StationStatus::kLinks> m_retriesCounters{};
    IntegerOutput* m_pIIntegerOutputSoftwareMod = nullptr;
    IntegerOutput* m_pIIntegerOutputStoresTypeNum = nullptr;
    IntegerOutput* m_piIntegerOutputCRC = nullptr;
    QPushButton* m_pButtonOK = nullptr;
    QPushButton* m_pButtonCancel = nullptr;
};
