#pragma once

#include <array>
#include <cstdint>

#include "Protocol/Records/SiteControlData.h"
#include "Utility/ByteSequence.h"

class LCC;
class Transponder;

// What the device, outstation, control and site-data selection dialogs are asked and what they
// answer after OK. The dialogs only read the station model for the time of the call.

// How the device-selection dialog is prepared.
struct DeviceSetup {
    enum class Kind {
        Mode,
        Instation
    };

    Kind kind = Kind::Mode;
    // Mode: the operating-mode value; Instation: the kind 0-2.
    std::int32_t value = 0;
    // Mode 15 only: whether the list may be used.
    bool listEnabled = true;
    // The first choice is taken away after the preparation (LCC Simulation, Instation-LCC).
    bool secondChoiceOnly = false;

    static DeviceSetup forMode(std::int32_t mode, bool listEnabled = true)
    {
        return DeviceSetup{Kind::Mode, mode, listEnabled, false};
    }
    static DeviceSetup forInstation(std::int32_t kind)
    {
        return DeviceSetup{Kind::Instation, kind, true, false};
    }
};

// The device-selection dialog's answer.
struct DeviceSelection {
    bool firstChoice = false;
    bool secondChoice = false;
    // The address of the selected list entry; 0 when the list had none.
    std::uint8_t listAddress = 0;

    // 0 for the first choice unless asked for the list's address all the same.
    std::uint8_t address(bool evenForFirstChoice) const
    {
        return firstChoice && !evenForFirstChoice ? 0 : listAddress;
    }
};

// Which outstations the outstation-selection dialog lists. The devices are read during the call
// only.
struct OutstationFill {
    enum class Kind {
        Configured,
        Simulated,
        OfLccTransponder
    };

    Kind kind = Kind::Configured;
    const Transponder* transponder = nullptr;
    const LCC* lcc = nullptr;
    std::uint8_t transponderAddress = 0;
    // Offer "all outstations" (address 255).
    bool allowAll = false;

    static OutstationFill configured(const Transponder& transponder, bool allowAll)
    {
        return OutstationFill{Kind::Configured, &transponder, nullptr, 0, allowAll};
    }
    static OutstationFill simulated(const Transponder& transponder, bool allowAll)
    {
        return OutstationFill{Kind::Simulated, &transponder, nullptr, 0, allowAll};
    }
    static OutstationFill ofLccTransponder(const LCC& lcc, std::uint8_t transponderAddress,
                                           bool allowAll)
    {
        return OutstationFill{Kind::OfLccTransponder, nullptr, &lcc, transponderAddress, allowAll};
    }
};

// The outstation-control dialog's answer: the default box and the 28 ticks, seven per site.
struct OutstationControlSelection {
    using Ticks =
        std::array<bool, SiteControlData::kNumberOfSites * SiteControlData::kFlagsPerSite>;

    bool useDefault = true;
    Ticks ticks{};

    SiteControlData siteControl() const { return SiteControlData(ticks); }
};

// Whose site data the site-data dialog chooses for: a transponder (outstation addresses) or the
// LCC (transponder addresses).
struct SiteDataFill {
    const Transponder* transponder = nullptr;
    const LCC* lcc = nullptr;

    static SiteDataFill ofTransponder(const Transponder& transponder)
    {
        return SiteDataFill{&transponder, nullptr};
    }
    static SiteDataFill ofLcc(const LCC& lcc) { return SiteDataFill{nullptr, &lcc}; }
};

// The site-data dialog's answer: the default box and the ticked addresses in list order.
struct SiteDataSelection {
    bool useDefault = true;
    ByteSequence addresses;
    std::int32_t count = 0;
};
