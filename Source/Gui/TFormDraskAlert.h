#pragma once

#include <cstdint>

#include "Gui/VeskDialog.h"
#include "Protocol/Records/SiteControlData.h"

class CheckList;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class SiteParameters;

// "Configure Drask Alert Message": one Drask alert of a simulated outstation to send now, and
// whether it also becomes a continuous alert.
class TFormDraskAlert : public VeskDialog {
    Q_OBJECT
public:
    // The alert types' positions in a site's five continuous-alert slots, by type 1-5.
    static int slotPosition(int alertType);

    explicit TFormDraskAlert(QWidget* owner = nullptr);
    ~TFormDraskAlert() override;

    // Prepares the dialog for an outstation; the continuous box is offered only when asked.
    void setValues(const SiteParameters& sites, const SiteControlData& control,
                   bool showContinuous);
    // The values set by OK.
    void getValues(std::int32_t& slot, std::int32_t& siteIndex, std::int32_t& alertType,
                   std::uint8_t& alertData, bool& continuous) const;

    void FormShow();
    void m_pComboBoxSiteChange();
    void m_pComboBoxAlertTypeChange();
    void m_pCheckListBoxAlertDataClickCheck(int row);
    void m_pButtonOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int chosenType() const;
    void fillAlertData(int type);
    void showSiteAlertState(int site, int type);

    SiteControlData m_control;
    std::int32_t m_slot = 0;
    std::int32_t m_siteIndex = 0;
    std::int32_t m_alertType = 0;
    std::uint8_t m_alertData = 0;

    QTabWidget* m_pPageControlTrafficData = nullptr;
    QComboBox* m_pComboBoxSite = nullptr;
    QComboBox* m_pComboBoxAlertType = nullptr;
    CheckList* m_pCheckListBoxAlertData = nullptr;
    QLabel* m_pLabelWarning = nullptr;
    QCheckBox* m_pCheckBoxDefault = nullptr;
    QPushButton* m_pButtonOK = nullptr;
    QPushButton* m_pButtonCancel = nullptr;
    QPushButton* m_pButtonClose = nullptr;
};
