/*
 * Tests the names and connection lines of the LCC, transponders and outstations, and the
 * stationtexts helpers behind them: speed and tenths forms, site titles and the cached local host
 * address. The fixture reads site.mcf, takes transponder 5 and its outstation 1, and swaps the
 * process-wide host lookup for one with a fixed answer, so lines in IP modes are predictable.
 * TearDown puts back a lookup that asks the system. Tests of one mode table check every mode
 * branch at once, then change a single flag at a time to show which parts of a line depend on it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/StaticOutstation.h"
#include "Configuration/StationTexts.h"
#include "Configuration/Transponder.h"
#include "ConfigurationTestSupport.h"
#include "Protocol/Transponder/TransponderStationStatusData.h"
#include "Utility/FileTokenizer.h"
#include "Utility/Socket.h"

using configuration_test::dataFolder;
using configuration_test::RecordingQueue;

namespace {

using stationtexts::ConnectionState;
using stationtexts::LocalHostAddress;

// Lookup stub that always fails, so the host address falls back to "localhost".
bool failingLookup(std::string&)
{
    return false;
}

// Lookup stub that always succeeds with a fixed address, which then appears in transponder lines
// in IP modes.
bool fixedLookup(std::string& address)
{
    address = "192.0.2.1";
    return true;
}

class StationNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileTokenizer tokenizer((dataFolder() / "site.mcf").string(), ',', '!');
        std::string error;
        ASSERT_TRUE(m_lcc.readConfiguration(tokenizer, error, true)) << error;
        m_transponder = m_lcc.getTransponder(5);
        ASSERT_NE(m_transponder, nullptr);
        m_outstation = m_transponder->getOutstation(1);
        ASSERT_NE(m_outstation, nullptr);
        // The lookup belongs to the whole process, so every later test would see it unless
        // TearDown restores it.
        LocalHostAddress::process().setLookup(fixedLookup);
    }
    void TearDown() override
    {
        LocalHostAddress::process().setLookup(
            [](std::string& address) { return getLocalHostAddress(address); });
    }

    RecordingQueue m_window;
    // Declared after `m_window`, so it is constructed from a queue that already exists and
    // destroyed before it.
    LCC m_lcc{m_window.queue()};
    // Non-owning pointers into `m_lcc`'s configuration, set in SetUp.
    Transponder* m_transponder = nullptr;
    DynamicOutstation* m_outstation = nullptr;
};

}  // namespace

// ---- Names.

TEST_F(StationNamesTest, NamesPutTheLccElectronicAddressFirstAndTheOthersGeographicFirst)
{
    EXPECT_EQ(m_lcc.getName(), "001/2/000/000 M25/1234A");
    EXPECT_EQ(m_lcc.getControlOfficeName(), "001/0/000/000");
    EXPECT_EQ(m_transponder->getName(), "M25/1240B 001/2/005/000");
    EXPECT_EQ(m_outstation->getName(), "M25/1241A 001/2/005/001");
    EXPECT_EQ(m_outstation->getInfoText(), "TPR 005 / OS 001");

    // Address 15 is not configured; the expected texts show addresses as three octal digits, so 15
    // gives 017 and 10 gives 012.
    DynamicOutstation undefined(m_transponder, 15, m_window.queue(), &m_lcc);
    EXPECT_EQ(undefined.getName(), "017 [UNDEFINED]");
    DynamicOutstation tenth(m_lcc.getTransponder(6), 10, m_window.queue(), &m_lcc);
    EXPECT_EQ(tenth.getInfoText(), "TPR 006 / OS 012");
}

// ---- Connection lines by mode.

TEST_F(StationNamesTest, OutstationLineInEachModeBranch)
{
    struct Case {
        OperatingMode mode;
        std::string line;
    };
    m_outstation->setConnected(true);
    m_outstation->setResponding(true);
    // Supplies the software modification shown as "(V3)" in every line below.
    m_outstation->applyDeviceModificationValues(3, 206);
    m_transponder->getStaticOutstation(1)->setOalAddress("127.0.0.21:4001");
    // Modes that use the transponder link and the HDLC monitor give the number, the rest give an
    // IP address, and both monitor modes report received data instead of connected and responding.
    const Case cases[] = {
        {OperatingMode::TransponderOutstation, "OS 001; M25/1241A; (V3); Connected; Responding"},
        {OperatingMode::InstationOutstation,
         "OS 127.0.0.11:4001; M25/1241A; (V3); Connected; Responding"},
        {OperatingMode::InstationLccIp,
         "OS 127.0.0.11:4001; M25/1241A; (V3); Connected; Responding"},
        {OperatingMode::OutstationSimulationIp,
         "OS 127.0.0.11:4001; M25/1241A; (V3); Connected; Responding"},
        {OperatingMode::IpOal, "OS 127.0.0.21:4001; M25/1241A; (V3); Connected; Responding"},
        {OperatingMode::HdlcMonitor, "OS 001; M25/1241A; (V3); No Data Received"},
        {OperatingMode::IpMonitor, "OS 127.0.0.11:4001; M25/1241A; (V3); No Data Received"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_outstation->getConnectionText(c.mode), c.line);
    }

    ExtendedStatus status;
    // Receiving any status switches the monitor line to the time of receipt, to whole seconds, so
    // 780 ms is dropped.
    m_outstation->applyExtendedStatus(status, PrecisionTimestamp(14, 5, 6, 780));
    EXPECT_EQ(m_outstation->getConnectionText(OperatingMode::HdlcMonitor),
              "OS 001; M25/1241A; (V3); Data Received 14:05:06");
    m_outstation->setResponding(false);
    EXPECT_EQ(m_outstation->getConnectionText(OperatingMode::Oal),
              "OS 001; M25/1241A; (V3); Connected; Not Responding");
    // When not connected, the responding part is left out even though responding is true.
    m_outstation->setConnected(false);
    m_outstation->setResponding(true);
    EXPECT_EQ(m_outstation->getConnectionText(OperatingMode::Oal),
              "OS 001; M25/1241A; (V3); Not Connected");
}

TEST_F(StationNamesTest, UndefinedOutstationLine)
{
    DynamicOutstation undefined(m_transponder, 15, m_window.queue(), &m_lcc);
    // With no definition there is no version part, and the IP modes have no address to show.
    EXPECT_EQ(undefined.getConnectionText(OperatingMode::InstationOutstation),
              "OS [UNDEFINED]; [UNDEFINED]; Not Connected");
    EXPECT_EQ(undefined.getConnectionText(OperatingMode::IpOal),
              "OS [UNDEFINED]; [UNDEFINED]; Not Connected");
    EXPECT_EQ(undefined.getConnectionText(OperatingMode::TransponderOutstation),
              "OS 017; [UNDEFINED]; Not Connected");
}

TEST_F(StationNamesTest, TransponderLineByModeAndVersionOnceStatusIsHeld)
{
    // No status is held yet, so no version part; IpMonitor takes its address from the fixture's
    // fixed lookup.
    EXPECT_EQ(m_transponder->getConnectionText(OperatingMode::LccTransponder),
              "TPR 005; M25/1240B; Not Connected");
    EXPECT_EQ(m_transponder->getConnectionText(OperatingMode::IpMonitor),
              "TPR 192.0.2.1; M25/1240B; No Data Received");

    ByteSequence bytes(29, 0);
    bytes[0] = 0x21;
    // After this status message and the station status below, the line gains "(V4)", and the HDLC
    // monitor reports the message's timestamp.
    m_transponder->receiveMessage(TransponderStationStatusData(bytes),
                                  PrecisionTimestamp(9, 8, 7, 0));
    StationStatus status;
    status.setSoftwareModification(4);
    m_transponder->setStationStatus(status);
    for (OperatingMode mode : {OperatingMode::InstationOutstation,
                               OperatingMode::OutstationSimulationIp, OperatingMode::IpOal}) {
        EXPECT_EQ(m_transponder->getConnectionText(mode),
                  "TPR 192.0.2.1; M25/1240B; (V4); Connected; Responding");
    }
    EXPECT_EQ(m_transponder->getConnectionText(OperatingMode::HdlcMonitor),
              "TPR 005; M25/1240B; (V4); Data Received 09:08:07");
}

TEST_F(StationNamesTest, TransponderLineReadsLocalhostWhileTheHostCannotBeFound)
{
    // Overrides the fixture's lookup for this test only; TearDown restores the system lookup
    // afterwards.
    LocalHostAddress::process().setLookup(failingLookup);
    EXPECT_EQ(m_transponder->getConnectionText(OperatingMode::InstationOutstation),
              "TPR localhost; M25/1240B; Not Connected");
}

TEST_F(StationNamesTest, LccLineOverIpAndOtherwise)
{
    m_lcc.setConnected(true);
    m_lcc.setResponding(false);
    // Only the LCC IP mode inserts the LCC's address after its number; the HDLC monitor ignores
    // the connected flag.
    EXPECT_EQ(m_lcc.getConnectionText(OperatingMode::InstationLccIp),
              "LCC 02; 127.0.0.2:5000; M25/1234A; Connected; Not Responding");
    EXPECT_EQ(m_lcc.getConnectionText(OperatingMode::InstationLcc),
              "LCC 02; M25/1234A; Connected; Not Responding");
    EXPECT_EQ(m_lcc.getConnectionText(OperatingMode::HdlcMonitor),
              "LCC 02; M25/1234A; No Data Received");
}

// ---- The line builder with the values of the examples.

TEST(StationConnectionLine, ExamplesOfTheOutstationAndTheLcc)
{
    ConnectionState outstation;
    outstation.versionKnown = true;
    outstation.softwareModification = 3;
    outstation.connected = true;
    outstation.responding = true;
    EXPECT_EQ(stationtexts::connectionLine("OS 012", "A1 North", outstation,
                                           OperatingMode::TransponderOutstation),
              "OS 012; A1 North; (V3); Connected; Responding");
    // Left at its defaults, which the expected line shows as no version part and "Not Responding".
    ConnectionState lcc;
    lcc.connected = true;
    EXPECT_EQ(stationtexts::connectionLine("LCC 1F; 192.0.2.7:5000", "A1 North", lcc,
                                           OperatingMode::InstationLccIp),
              "LCC 1F; 192.0.2.7:5000; A1 North; Connected; Not Responding");
}

// ---- The local host address: looked up until found, then kept.

TEST(LocalHostAddressTest, KeptOnceFoundAndTriedAgainAfterAFailure)
{
    int calls = 0;
    bool answer = false;
    // Writes an address even on failure, so the test also shows that the written value is ignored
    // unless the lookup reports success.
    LocalHostAddress host([&](std::string& address) {
        ++calls;
        address = "10.1.2.3";
        return answer;
    });
    // Each failing get() calls the lookup again, two calls for two gets; after the first success
    // the value is kept and the lookup is not called again, so the count stays at 3.
    EXPECT_EQ(host.get(), "localhost");
    EXPECT_EQ(host.get(), "localhost");
    EXPECT_EQ(calls, 2);
    answer = true;
    EXPECT_EQ(host.get(), "10.1.2.3");
    answer = false;
    EXPECT_EQ(host.get(), "10.1.2.3");
    EXPECT_EQ(calls, 3);
}

// ---- Value forms of the traffic and vehicle texts.

TEST(StationTextForms, SpeedAndTenths)
{
    struct Case {
        int value;
        std::string speed;
        std::string tenths;
    };
    // 255 stands for unknown in both forms; otherwise kph is converted to mph to one decimal (100
    // gives 62.2, 123 gives 76.5), and tenths divide by ten (123 gives 12.3), each with a trailing
    // space.
    const Case cases[] = {
        {100, "100 kph = 62.2 mph ", "10.0 "},  {1, "1 kph = 0.6 mph ", "0.1 "},
        {254, "254 kph = 157.9 mph ", "25.4 "}, {255, "Unknown ", "Unknown "},
        {0, "0 kph = 0.0 mph ", "0.0 "},        {9, "9 kph = 5.5 mph ", "0.9 "},
        {123, "123 kph = 76.5 mph ", "12.3 "},
    };
    for (const Case& c : cases) {
        std::string speed = "x";
        std::string tenths = "y";
        // Both helpers append to what the string already holds, which is why the expected texts
        // keep the "x" and "y" prefixes.
        stationtexts::appendSpeed(speed, c.value);
        stationtexts::appendTenths(tenths, c.value);
        EXPECT_EQ(speed, "x" + c.speed);
        EXPECT_EQ(tenths, "y" + c.tenths);
    }
}

TEST(StationTextForms, SiteTitles)
{
    struct Case {
        bool received;
        int sites;
        int site;
        std::string text;
        InfoLineState state;
    };
    // Until site data is received the title is plain and the state Unknown; afterwards a site
    // beyond the count is marked not defined, so (2 sites, site 4) gives "[Not Defined]" and with
    // 0 sites even site 1 does.
    const Case cases[] = {
        {false, 0, 1, "Site 1", InfoLineState::Unknown},
        {true, 2, 2, "Site 2", InfoLineState::Normal},
        {true, 2, 4, "Site 4 [Not Defined]", InfoLineState::Normal},
        {true, 4, 4, "Site 4", InfoLineState::Normal},
        {true, 0, 1, "Site 1 [Not Defined]", InfoLineState::Normal},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(stationtexts::siteTitle(c.received, c.sites, c.site, text), c.state);
        EXPECT_EQ(text, c.text);
    }
}
