#pragma once

#include <cstdint>
#include <vector>

#include "Gui/VeskDialog.h"

class LCC;
class QListWidget;
class QPushButton;
class Transponder;

// "Clear Existing Fault": one of the faults a simulated transponder or LCC holds.
class TFormClearFault : public VeskDialog {
    Q_OBJECT
public:
    explicit TFormClearFault(QWidget* owner = nullptr);
    ~TFormClearFault() override;

    // Lists the device's faults; with no device the list stays empty.
    void fillTransponderFaults(const Transponder* transponder);
    void fillLccFaults(const LCC* lcc);
    // False when no fault is chosen.
    bool getSelectedFault(std::uint64_t& identifier) const;

private:
    template <typename Device>
    void fillFaults(const Device* device);

    std::vector<std::uint64_t> m_identifiers;

    QListWidget* m_pListBoxFaultReports = nullptr;
    QPushButton* m_pButtonOK = nullptr;
    QPushButton* m_pButtonCancel = nullptr;
};
