#pragma once

#include <array>
#include <cstdint>

#include "Gui/VeskDialog.h"

class QButtonGroup;
class QPushButton;

// "STL Baud Rate Selection": the rate of each of the five links of the Engineer's Terminal host.
class TFormStlBaudRateSet : public VeskDialog {
    Q_OBJECT
public:
    enum Link {
        Etr = 0,
        Upstream = 1,
        Downstream1 = 2,
        Downstream2 = 3,
        Oal = 4,
        LinkCount = 5
    };
    using Rates = std::array<std::uint16_t, LinkCount>;

    explicit TFormStlBaudRateSet(QWidget* owner = nullptr);
    ~TFormStlBaudRateSet() override;

    // Chooses in each group the item of the rate the host reported (2400, 4800 or 9600; any other
    // leaves the group as it was) and keeps the reported rates for groups with no choice.
    void selectReportedRates(const Rates& reported);
    // The chosen rates; a group with no choice gives the reported rate, so that link stays as it
    // is. Returns the OAL rate.
    std::uint16_t getRates(std::uint16_t& etr, std::uint16_t& upstream, std::uint16_t& downstream1,
                           std::uint16_t& downstream2, std::uint16_t& oal) const;
    // The chosen item of a group, -1 for none.
    int chosenItem(int link) const;
    void setChosenItem(int link, int item);

private:
    std::array<QButtonGroup*, LinkCount> m_groups{};
    Rates m_reported{};
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;
};
