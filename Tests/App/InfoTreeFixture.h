/*
 * Fixture for the information tree tests. SetUp writes a fixed configuration to a temporary file
 * and reads it into an LCC. enter builds the tree for an operating mode into a MemoryInfoTree.
 * Helpers read nodes by a list of child indexes, or dump the whole tree as indented lines. Other
 * helpers give the LCC and transponder 5 station status or simulated site data, so the update
 * methods have something to show.
 */
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "App/InfoTree.h"
#include "App/InfoTreeStore.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/SimulatedDeviceTestSupport.h"
#include "Configuration/StaticOutstation.h"
#include "Configuration/Transponder.h"
#include "Protocol/Lcc/SimLccSiteData.h"
#include "Protocol/Simulation/SimSiteData.h"
#include "Protocol/Transponder/StationStatus.h"
#include "Protocol/Transponder/TransponderStationStatusData.h"
#include "Support/RecordingQueue.h"
#include "Support/TemporaryFolder.h"
#include "Utility/FileTokenizer.h"
#include "Utility/Socket.h"

namespace infotree_test {

// LCC 001 with transponder 5 (outstation 1 on two sites, outstation 2 with loops 26 and 31 only)
// and transponder 200 (octal 310) with outstation 1.
inline const char* kConfiguration = R"(! Information tree test site
Issue 3
001/2/000/000, M1/0001A
2
001/2/005/000, M1/0003A, 2
001/2/005/001, M1/0031A, 2
12, 20, 7, 60, 60, YES, 4, 4
Two sites, 147, 19, 163, 35, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
60, 120, 2, 40, 90, 2
0, 33, 0, 0
0, 0, 7, 0FH, 1, 10, 0, 0, 0, 1, 0, 0, 0, 0, 0
001/2/005/002, M1/0032A, 1
12, 20, 7, 60, 60, YES, 4, 4
Far loops, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 147, 0, 0, 0, 0, 19, 0
50, 100, 2
127, 0, 0, 0
0, 0, 7, 0FH, 1, 10, 0, 0, 0, 1, 0, 0, 0, 0, 0
001/2/310/000, M1/0200A, 1
001/2/310/001, M1/2001A, 1
12, 20, 7, 60, 60, YES, 4, 4
Loops site 1, 147, 19, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
50, 100, 2
127, 0, 0, 0
0, 0, 7, 0FH, 1, 10, 0, 0, 0, 1, 0, 0, 0, 0, 0
)";

// Returns this machine's address when getLocalHostAddress succeeds with a non-empty result, and
// "localhost" otherwise.
inline std::string localHost()
{
    std::string address;
    return getLocalHostAddress(address) && !address.empty() ? address : "localhost";
}

class InfoTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto file = m_folder.path() / "tree.mot";
        // The temporary ofstream is destroyed at the end of this statement, so the whole
        // configuration is flushed and closed before the tokenizer opens the file.
        std::ofstream(file) << kConfiguration;
        FileTokenizer tokenizer(file.string(), ',', '!');
        std::string error;
        // A fatal assertion here ends SetUp, and the reader's error text is printed with the
        // failure.
        ASSERT_TRUE(m_lcc.readConfiguration(tokenizer, error, false)) << error;
        // Both transponders must exist, because t5() and t200() are dereferenced by later helpers
        // without checks.
        ASSERT_NE(t5(), nullptr);
        ASSERT_NE(t200(), nullptr);
    }

    Transponder* t5() const { return m_lcc.getTransponder(5); }
    Transponder* t200() const { return m_lcc.getTransponder(200); }
    // Returns the dynamic outstation at that address on the given transponder; the transponder
    // must not be null.
    DynamicOutstation* os(Transponder* transponder, std::uint8_t address) const
    {
        return transponder->getOutstation(address);
    }

    // The mode's builder with the arguments the main window passes.
    void enter(OperatingMode mode, bool ipLink = false, const std::string& peer = "")
    {
        // The mode is set before the builder runs. Each case passes the arguments its builder
        // takes, so ipLink and peer matter only where they are passed on.
        m_tree.setOperatingMode(mode);
        switch (mode) {
        case OperatingMode::LccTransponder:
        case OperatingMode::HdlcMonitor:
            m_tree.showLccTree(&m_lcc, false, false);
            break;
        case OperatingMode::TransponderOutstation:
        case OperatingMode::Oal:
            m_tree.showTransponderTree(t5(), false);
            break;
        case OperatingMode::OutstationSimulation:
            m_tree.showIpOutstationTree(t5(), false, "");
            break;
        case OperatingMode::OutstationSimulationIp:
            m_tree.showIpOutstationTree(t5(), true, peer);
            break;
        case OperatingMode::TransponderSimulation:
            m_tree.showLccStatusTree(&m_lcc);
            break;
        case OperatingMode::LccSimulation:
            m_tree.showInstationLccTree(&m_lcc);
            break;
        case OperatingMode::InstationOutstation:
        case OperatingMode::IpOal:
        case OperatingMode::IpMonitor:
            m_tree.showIpInstationTree(t5(), ipLink);
            break;
        case OperatingMode::InstationLcc:
        case OperatingMode::InstationLccIp:
            m_tree.showIpInstationLccTree(&m_lcc, ipLink);
            break;
        // Any mode not listed falls back to the LCC tree, with the given ipLink.
        default:
            m_tree.showLccTree(&m_lcc, ipLink, false);
            break;
        }
    }

    InfoNode at(std::initializer_list<int> path) const { return m_store.at(path); }
    std::string text(std::initializer_list<int> path) const
    {
        InfoNode node = at(path);
        return node ? m_store.text(node) : "<none>";
    }
    int image(std::initializer_list<int> path) const
    {
        InfoNode node = at(path);
        return node ? m_store.image(node) : -1;
    }
    // Only the direct children of node are listed, in order; grandchildren are not included.
    std::vector<std::string> childTexts(InfoNode node) const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < m_store.childCount(node); ++i) {
            texts.push_back(m_store.text(m_store.child(node, i)));
        }
        return texts;
    }
    std::vector<int> childImages(InfoNode node) const
    {
        std::vector<int> images;
        for (int i = 0; i < m_store.childCount(node); ++i) {
            images.push_back(m_store.image(m_store.child(node, i)));
        }
        return images;
    }
    // The whole tree as lines of depth, text and image.
    std::vector<std::string> dump() const
    {
        std::vector<std::string> lines;
        // Each line is depth spaces, then the text, " #" and the image number; for example, depth
        // 2, text G and image 9 give "  G #9". The subtree helper relies on these leading spaces
        // to find depth.
        m_tree.walk([&](int depth, const std::string& line, int picture) {
            lines.push_back(std::string(static_cast<std::size_t>(depth), ' ') + line + " #" +
                            std::to_string(picture));
        });
        return lines;
    }

    // Calls a getter that fills a string, ignores what the getter returns, and gives back the
    // string. It suits model getters that return a state and fill a text at the same time.
    template <typename Getter>
    static std::string line(Getter getter)
    {
        std::string text;
        getter(text);
        return text;
    }

    // Transponder 5 reports its station status, as the router hands it over.
    void receiveStationStatus(const StationStatus& status)
    {
        ByteSequence bytes(29, 0);
        bytes[0] = 0x21;
        // The message is received first and the status is set after it, the order used for both on
        // transponder 5.
        t5()->receiveMessage(TransponderStationStatusData(bytes), PrecisionTimestamp(1, 2, 3, 0));
        t5()->setStationStatus(status);
    }

    // Simulated transponders 5 and 200 on the simulated LCC.
    void simulateTransponders()
    {
        // The LCC is refreshed and marked connected before its site data is processed; the site
        // data names transponders 200 and 5.
        m_lcc.refresh();
        m_lcc.setSimConnected(true);
        m_lcc.processSimMessage(m_lcc.getAddress(),
                                *configuration_test::received<SimLccSiteData>(
                                    configuration_test::siteDataBytes({200, 5}), std::uint8_t{1}),
                                9, 4, false);
        // An ASSERT in a helper returns only from the helper, so the calling test carries on after
        // this failure.
        ASSERT_NE(m_lcc.getSimTransponder(5), nullptr);
    }

    // Simulated outstations 1 and 2 on the configured transponder 5.
    void simulateOutstations()
    {
        // As for the LCC: transponder 5 is refreshed and connected before site data naming
        // outstations 2 and 1 arrives.
        t5()->refresh();
        t5()->setSimConnected(true);
        t5()->processSimMessage(
            *configuration_test::received<SimSiteData>(configuration_test::siteDataBytes({2, 1})),
            7, 3, false);
        ASSERT_NE(t5()->getSimOutstation(1), nullptr);
    }

    // Members are built in declaration order, so m_window exists before m_lcc takes its queue and
    // m_store exists before m_tree holds it.
    testsupport::TemporaryFolder m_folder{"vesk-infotree"};
    testsupport::RecordingQueue m_window;
    LCC m_lcc{&m_window.queue};
    MemoryInfoTree m_store;
    InfoTree m_tree{m_store};
};

}  // namespace infotree_test
