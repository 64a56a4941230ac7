#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Gui/VeskDialog.h"

class IntegerOutput;
class LCC;
class QComboBox;
class QPushButton;
class Transponder;

// "Create New Fault": the device, fault type and fault data of a new fault of a simulated
// transponder or LCC. Simulated devices are removed on link threads, so the dialog keeps only
// addresses and finds the devices again through the LCC whenever it lists them.
class TFormNewFault : public VeskDialog {
    Q_OBJECT
public:
    explicit TFormNewFault(QWidget* owner = nullptr);
    ~TFormNewFault() override;

    void setupTransponder(const Transponder& transponder);
    void setupLcc(const LCC& lcc);
    // The chosen fault as FaultReport codes; 0 where nothing is chosen.
    void getValues(std::uint8_t& deviceType, std::uint8_t& deviceAddress,
                   std::uint8_t& transponderAddress, std::uint8_t& faultData,
                   std::uint8_t& faultType) const;

    void FormShow();
    void m_pComboBoxDeviceTypeChange();
    void m_pComboBoxFaultTypeChange();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillDeviceLists();
    void updateFaultData();
    // The transponder the dialog was prepared with, found again; null when it is gone.
    std::shared_ptr<const Transponder> rememberedTransponder() const;
    bool outstationChosen() const;

    // The model's root: devices are looked up through it. It lives as long as the program.
    const LCC* m_lcc = nullptr;
    bool m_preparedForLcc = false;
    bool m_hasTransponder = false;
    bool m_transponderSimulated = false;
    std::uint8_t m_transponderAddress = 0;
    // Per device entry: its address and the address of the transponder it is reached through.
    std::vector<std::uint8_t> m_deviceAddresses;
    std::vector<std::uint8_t> m_transponderAddresses;

    QComboBox* m_pComboBoxDeviceType = nullptr;
    QComboBox* m_pComboBoxDeviceAddress = nullptr;
    QComboBox* m_pComboBoxFaultType = nullptr;
    IntegerOutput* m_pIIntegerOutputFaultData = nullptr;
    QPushButton* m_pButtonOK = nullptr;
    QPushButton* m_pButtonCancel = nullptr;
};
