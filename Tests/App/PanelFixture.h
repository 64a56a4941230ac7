#pragma once

// What the command panel suites share: a started window with its command panels over the sample
// site, the dialogs answering in order (Cancel when no answer is left), a recording Engineer's
// Terminal link, and the messages the router logged as it sent them.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/MainWindowCore.h"
#include "App/PanelSet.h"
#include "Logger/LogEntry.h"
#include "MainWindowIpFakes.h"

namespace paneltest {

struct PanelDialogs : iptest::FakeDialogs {
    std::deque<std::optional<DeviceSelection>> devices;
    std::deque<std::optional<std::uint8_t>> outstations;
    std::deque<std::optional<OutstationControlSelection>> controls;
    std::deque<std::optional<SiteDataSelection>> siteData;
    std::optional<bool> manufacturer;
    std::vector<int> manufacturerClicks;  // clicked in the manufacturer dialog
    std::optional<EtNetworkSettings> network;
    // Every selection dialog shown, in order, with how it was set up.
    std::vector<std::string> shown;

    template <typename T>
    static std::optional<T> next(std::deque<std::optional<T>>& answers)
    {
        if (answers.empty())
            return std::nullopt;
        std::optional<T> answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::optional<DeviceSelection> selectDevice(const LCC&, const DeviceSetup& setup) override
    {
        shown.push_back("device " + std::to_string(setup.value) +
                        (setup.secondChoiceOnly ? " transponder only" : ""));
        return next(devices);
    }
    std::optional<std::uint8_t> selectOutstation(const OutstationFill& fill) override
    {
        const std::uint8_t of =
            fill.transponder != nullptr ? fill.transponder->getAddress() : fill.transponderAddress;
        shown.push_back("outstation of " + std::to_string(of) + (fill.allowAll ? " all" : " one"));
        return next(outstations);
    }
    std::optional<OutstationControlSelection> selectOutstationControl() override
    {
        shown.push_back("control");
        return next(controls);
    }
    std::optional<SiteDataSelection> selectSiteData(const SiteDataFill& fill) override
    {
        shown.push_back(fill.lcc != nullptr ? "site data of LCC" : "site data of transponder");
        return next(siteData);
    }
    std::optional<bool> selectManufacturer(const std::function<void(int)>& onChoice) override
    {
        shown.push_back("manufacturer");
        for (int click : manufacturerClicks)
            onChoice(click);
        return manufacturer;
    }
    std::optional<EtNetworkSettings> selectEtNetwork() override
    {
        shown.push_back("network");
        return network;
    }
};

// The device dialog's answers: the LCC itself, or a transponder behind it.
inline DeviceSelection lccItself()
{
    DeviceSelection s;
    s.firstChoice = true;
    return s;
}
inline DeviceSelection transponder(std::uint8_t address)
{
    DeviceSelection s;
    s.secondChoice = true;
    s.listAddress = address;
    return s;
}

// What the router logged of one message it sent.
struct Sent {
    std::uint8_t address = 0;
    std::string hex;
    std::string place;
    bool operator==(const Sent&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Sent& s)
{
    return out << "{" << int(s.address) << ", \"" << s.hex << "\", \"" << s.place << "\"}";
}

class PanelFixture : public ::testing::Test, public iptest::WindowFixture {
protected:
    void TearDown() override
    {
        panels.reset();
        core.reset();
    }

    // A started window with the panels and a configuration loaded.
    void start(const std::string& configuration, bool extended = false)
    {
        MainWindowCore::Options o = options(extended);
        core = std::make_unique<MainWindowCore>(o, dialogs, info, splash);
        panels = std::make_unique<PanelSet>(*core);
        ASSERT_TRUE(core->startUp());
        ASSERT_TRUE(core->loadConfiguration(configuration));
        dialogs.boxes.clear();
    }

    // The messages the router has logged since the last call (system records left out).
    std::vector<Sent> sent()
    {
        std::vector<Sent> result;
        for (const auto& entry : core->eventLog().cachedEntries()) {
            if (entry->getSequenceNumber() < m_nextSequence)
                continue;
            m_nextSequence = entry->getSequenceNumber() + 1;
            if (entry->getType() == LogType::System)
                continue;
            result.push_back(Sent{entry->getAddress(), entry->getHex(), entry->getPlaceName()});
        }
        return result;
    }
    // Forgets what was logged so far.
    void mark() { sent(); }

    app::WindowState& state() { return core->windowState(); }

    PanelDialogs dialogs;
    std::unique_ptr<MainWindowCore> core;
    std::unique_ptr<PanelSet> panels;

private:
    std::uint64_t m_nextSequence = 0;
};

}  // namespace paneltest
