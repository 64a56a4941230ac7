/*
 * Checks that the LCC and a transponder, loaded from the same site configuration, turn fault
 * reports, station status and the clock into the same display texts and states. Each test runs
 * twice through the bool parameter, and the fixture's helpers choose the device, so each test body
 * is written once. allLines reads all 25 texts in a fixed order. The tests compare slices of that
 * list against kFallbacks: indices 0 to 4 are the fault report lines, 5 to 23 the station status
 * lines, and 24 the timestamp. Each slice shows that a branch changes only its own lines.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "ConfigurationTestSupport.h"
#include "Platform/Clock.h"
#include "Protocol/Lcc/LccStationStatusData.h"
#include "Protocol/Transponder/FaultReport.h"
#include "Protocol/Transponder/TransponderStationStatusData.h"
#include "Utility/FileTokenizer.h"

using configuration_test::dataFolder;
using configuration_test::RecordingQueue;

namespace {

// Pairs a text with its state so a whole view compares in one EXPECT_EQ; both fields must match.
struct Line {
    std::string text;
    InfoLineState state;
    bool operator==(const Line& other) const { return text == other.text && state == other.state; }
};

// Lets gtest print a Line in failure messages, with the state shown as its integer value.
std::ostream& operator<<(std::ostream& out, const Line& line)
{
    return out << "{\"" << line.text << "\", " << static_cast<int>(line.state) << "}";
}

constexpr InfoLineState kUnknown = InfoLineState::Unknown;
constexpr InfoLineState kNormal = InfoLineState::Normal;
constexpr InfoLineState kAttention = InfoLineState::Attention;

// kTransponderAddress must name a transponder in site.mot, which SetUp asserts; kLccAddress is
// passed as the source address of LCC faults and messages.
constexpr std::uint8_t kLccAddress = 2;
constexpr std::uint8_t kTransponderAddress = 5;

// Builds a 29-byte message body with 0x21 in the first byte and zeros after it.
ByteSequence stationStatusBytes()
{
    ByteSequence bytes(29, 0);
    bytes[0] = 0x21;
    return bytes;
}

// Every line of the Fault Report, Station Status and Update Time branches, in the view's order.
template <class Device>
std::vector<Line> allLines(const Device& device)
{
    using Get = InfoLineState (Device::*)(std::string&) const;
    using GetLink = InfoLineState (Device::*)(std::int32_t, std::string&) const;
    // Both lambdas call a getter through a member pointer; the getter fills the text and returns
    // the state, and the line is appended in call order.
    std::vector<Line> lines;
    auto add = [&](Get operation) {
        Line line;
        line.state = (device.*operation)(line.text);
        lines.push_back(line);
    };
    auto addLink = [&](GetLink operation, std::int32_t link) {
        Line line;
        line.state = (device.*operation)(link, line.text);
        lines.push_back(line);
    };
    // This list order sets the indices used by kFallbacks and the tests: the five fault report
    // getters come first, so index 5 starts the station status lines.
    for (Get operation :
         {&Device::getMainsText, &Device::getBatteryChargerText, &Device::getLineHoggingText,
          &Device::getBatteryText, &Device::getExceptionText, &Device::getModeText,
          &Device::getConfigurationCheckText, &Device::getMasterLinkText,
          &Device::getSlaveCommsStatusText, &Device::getFaultsText}) {
        add(operation);
    }
    // Three lines per link, link by link, fill indices 10 to 21; the bound of 4 must match the
    // four links listed in kFallbacks.
    for (std::int32_t link = 0; link < 4; ++link) {
        addLink(&Device::getLinkRetriesThresholdText, link);
        addLink(&Device::getPollTxCounterText, link);
        addLink(&Device::getRetriesCounterText, link);
    }
    add(&Device::getSoftwareModificationText);
    add(&Device::getStoresTypeNumberText);
    // The timestamp is read last, which the tests rely on through lines().back() and all.end() -
    // 1.
    add(&Device::getTimestampText);
    return lines;
}

// Drives the LCC and a transponder through the same steps.
class StationStatusTextsTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // Loads the LCC from site.mot, tokenized with ',' and '!'; a failed load stops the test
        // and prints the error text.
        FileTokenizer tokenizer((dataFolder() / "site.mot").string(), ',', '!');
        std::string error;
        ASSERT_TRUE(m_lcc.readConfiguration(tokenizer, error, false)) << error;
        // The transponder pointer comes from m_lcc, and the fixture never deletes it.
        m_transponder = m_lcc.getTransponder(kTransponderAddress);
        ASSERT_NE(m_transponder, nullptr);
    }

    bool isTransponder() const { return GetParam(); }

    std::vector<Line> lines() const
    {
        return isTransponder() ? allLines(*m_transponder) : allLines(m_lcc);
    }

    // Adds one fault with 1 as its sixth argument, unlike the 0 passed in
    // FaultReportWithoutFlagsReadsAllClear; an ASSERT failure here returns only from this helper,
    // not from the calling test.
    void addFault(std::uint8_t faultType, std::uint8_t faultData)
    {
        std::uint64_t id = 0;
        if (isTransponder()) {
            ASSERT_TRUE(m_transponder->addFault(id, FaultReport::kTransponder, kTransponderAddress,
                                                faultType, faultData, 1));
        } else {
            ASSERT_TRUE(
                m_lcc.addFault(id, FaultReport::kLcc, kLccAddress, faultType, faultData, 1, 0));
        }
    }

    // Delivers a station status message built by stationStatusBytes, then sets status; the texts
    // the tests expect match the values in status.
    void receiveStationStatus(const StationStatus& status)
    {
        if (isTransponder()) {
            m_transponder->receiveMessage(TransponderStationStatusData(stationStatusBytes()),
                                          PrecisionTimestamp(1, 2, 3, 0));
            m_transponder->setStationStatus(status);
        } else {
            m_lcc.processMessage(kLccAddress, LccStationStatusData(stationStatusBytes(), 1));
            m_lcc.setStationStatus(status);
        }
    }

    void setClock(const Timestamp& time)
    {
        if (isTransponder()) {
            m_transponder->setClock(time);
        } else {
            m_lcc.setClock(time);
        }
    }

    // Declared before m_lcc, so the queue already exists when m_lcc is constructed from it.
    RecordingQueue m_window;
    LCC m_lcc{m_window.queue()};
    Transponder* m_transponder = nullptr;
};

// These are the texts shown before anything is received, all Unknown, in allLines order. They are
// matched exactly, and their wording differs from the received texts, for example 'Line hogging'
// here against 'Line Hogging' after a fault report, and 'Poll TX link 0' against 'Poll TX Link 0'.
const std::vector<Line> kFallbacks = {
    {"Mains: Unknown", kUnknown},
    {"Battery Charger: Unknown", kUnknown},
    {"Line hogging: Unknown", kUnknown},
    {"Battery: Unknown", kUnknown},
    {"Exception reported: Unknown", kUnknown},
    {"Mode: Unknown", kUnknown},
    {"Configuration integrity check: Unknown", kUnknown},
    {"Master link: Unknown", kUnknown},
    {"Slave communication status: Unknown", kUnknown},
    {"Faults: Unknown", kUnknown},
    {"Link 0 transmission retries: Unknown", kUnknown},
    {"Poll TX link 0: Unknown", kUnknown},
    {"Retries link 0: Unknown", kUnknown},
    {"Link 1 transmission retries: Unknown", kUnknown},
    {"Poll TX link 1: Unknown", kUnknown},
    {"Retries link 1: Unknown", kUnknown},
    {"Link 2 transmission retries: Unknown", kUnknown},
    {"Poll TX link 2: Unknown", kUnknown},
    {"Retries link 2: Unknown", kUnknown},
    {"Link 3 transmission retries: Unknown", kUnknown},
    {"Poll TX link 3: Unknown", kUnknown},
    {"Retries link 3: Unknown", kUnknown},
    {"Software modification: Unknown", kUnknown},
    {"Stores type number: Unknown", kUnknown},
    {"Timestamp: Unknown", kUnknown},
};

}  // namespace

TEST_P(StationStatusTextsTest, EveryLineIsItsFallbackBeforeAnythingIsReceived)
{
    EXPECT_EQ(lines(), kFallbacks);
}

TEST_P(StationStatusTextsTest, FaultReportWithoutFlagsReadsAllClear)
{
    // A mains failure that no longer remains: the report is held, no flag is set.
    std::uint64_t id = 0;
    if (isTransponder()) {
        ASSERT_TRUE(m_transponder->addFault(id, FaultReport::kTransponder, kTransponderAddress,
                                            FaultFlags::kMainsFailed, 0, 0));
    } else {
        ASSERT_TRUE(
            m_lcc.addFault(id, FaultReport::kLcc, kLccAddress, FaultFlags::kMainsFailed, 0, 0, 0));
    }
    // Only the five fault report lines leave their fallbacks, all reading normal; every other line
    // stays Unknown.
    std::vector<Line> expected = kFallbacks;
    expected[0] = {"Mains: OK", kNormal};
    expected[1] = {"Battery Charger: OK", kNormal};
    expected[2] = {"Line Hogging: None", kNormal};
    expected[3] = {"Battery: OK", kNormal};
    expected[4] = {"Exception reported: No", kNormal};
    EXPECT_EQ(lines(), expected);
}

TEST_P(StationStatusTextsTest, FaultFlagsNeedAttention)
{
    addFault(FaultFlags::kMainsFailed, 0);
    addFault(FaultFlags::kBatteryCharger, 0);
    addFault(FaultFlags::kLineHogging, 1);
    addFault(FaultFlags::kLineHogging, 3);
    addFault(FaultFlags::kBatteryLow, 0);
    // Exception data 26 then 5 appear as '05H, 1AH': ascending order, two hex digits with H, so 26
    // becomes 1AH.
    addFault(FaultFlags::kSoftwareException, 26);
    addFault(FaultFlags::kSoftwareException, 5);
    const std::vector<Line> all = lines();
    // The first five lines are the fault report lines; the rest are checked against the fallbacks
    // below.
    const std::vector<Line> faults(all.begin(), all.begin() + 5);
    const std::vector<Line> expected = {
        {"Mains: Failed", kAttention},
        {"Battery Charger: Fault", kAttention},
        {"Line Hogging: 1, 3", kAttention},
        {"Battery: Low", kAttention},
        {"Exception reported: Yes (05H, 1AH)", kAttention},
    };
    EXPECT_EQ(faults, expected);
    // The station status lines do not follow the fault report.
    EXPECT_EQ(std::vector<Line>(all.begin() + 5, all.end()),
              std::vector<Line>(kFallbacks.begin() + 5, kFallbacks.end()));
}

TEST_P(StationStatusTextsTest, StationStatusLines)
{
    StationStatus status;
    // The two CRC bytes show as '1234H' in the configuration check line.
    status.setConfigurationCrc(0x12, 0x34);
    status.setStatusByte1(0x08 | 0x40);  // check passed, link 2 retries threshold exceeded
    status.setStatusByte2(0x01 | 0x02 | 0x08 | 0x10 | 0x20);  // NORMAL, known, faults, link OK
    // Link n gets Poll TX 1000n + 7 and Retries 65535 - n, so link 2 reads 2007 and 65533.
    for (std::int32_t link = 0; link < 4; ++link) {
        status.setLinkCounters(link, static_cast<std::uint16_t>(1000 * link + 7),
                               static_cast<std::uint16_t>(65535 - link));
    }
    // 3 shows as '3 (03H)' and 206 as '206 (CEH)': the decimal value followed by two hex digits.
    status.setSoftwareModification(3);
    status.setStoresTypeNumber(206);
    receiveStationStatus(status);

    const std::vector<Line> all = lines();
    // Only the Faults line and link 2's threshold line need attention here.
    const std::vector<Line> expected = {
        {"Mode: NORMAL", kNormal},
        {"Configuration integrity check: Passed (1234H)", kNormal},
        {"Master link: OK", kNormal},
        {"Slave communication status: Known", kNormal},
        {"Faults: One or more", kAttention},
        {"Link 0 transmission retries threshold: Not exceeded", kNormal},
        {"Poll TX Link 0: 7", kNormal},
        {"Retries Link 0: 65535", kNormal},
        {"Link 1 transmission retries threshold: Not exceeded", kNormal},
        {"Poll TX Link 1: 1007", kNormal},
        {"Retries Link 1: 65534", kNormal},
        {"Link 2 transmission retries threshold: Exceeded", kAttention},
        {"Poll TX Link 2: 2007", kNormal},
        {"Retries Link 2: 65533", kNormal},
        {"Link 3 transmission retries threshold: Not exceeded", kNormal},
        {"Poll TX Link 3: 3007", kNormal},
        {"Retries Link 3: 65532", kNormal},
        {"Software modification: 3 (03H)", kNormal},
        {"Stores type number: 206 (CEH)", kNormal},
    };
    // Takes index 5 up to, but not including, the last line; the last line is the timestamp, which
    // this test does not set.
    EXPECT_EQ(std::vector<Line>(all.begin() + 5, all.end() - 1), expected);
    // The fault report lines do not follow the station status.
    EXPECT_EQ(std::vector<Line>(all.begin(), all.begin() + 5),
              std::vector<Line>(kFallbacks.begin(), kFallbacks.begin() + 5));
}

TEST_P(StationStatusTextsTest, FailedConfigurationCheckInNormalModeFlagsOnlyTheTransponder)
{
    // Status byte 2 values 0x09, 0x08 and 0x00 give the three modes. Status byte 1 is never set,
    // so the check reads failed, with the CRC shown as BEEFH, in every case.
    struct Case {
        std::uint8_t statusByte2;
        std::string mode;
        InfoLineState transponderState;
    };
    const Case cases[] = {
        {0x09, "Mode: NORMAL", kAttention},
        {0x08, "Mode: INITIALISATION", kNormal},
        {0x00, "Mode: INITIALISATION (due to watchdog reset)", kNormal},
    };
    for (const Case& c : cases) {
        StationStatus status;
        status.setConfigurationCrc(0xBE, 0xEF);
        status.setStatusByte2(c.statusByte2);
        receiveStationStatus(status);
        std::string text;
        const InfoLineState state = isTransponder() ? m_transponder->getConfigurationCheckText(text)
                                                    : m_lcc.getConfigurationCheckText(text);
        EXPECT_EQ(text, "Configuration integrity check: Failed or not performed (BEEFH)");
        // The transponder's state depends on the mode and is Attention only in NORMAL mode; the
        // LCC reads Normal in every case.
        EXPECT_EQ(state, isTransponder() ? c.transponderState : kNormal) << c.mode;
        const InfoLineState modeState =
            isTransponder() ? m_transponder->getModeText(text) : m_lcc.getModeText(text);
        EXPECT_EQ(text, c.mode);
        // The mode line itself stays Normal whatever the mode.
        EXPECT_EQ(modeState, kNormal);
    }
}

TEST_P(StationStatusTextsTest, TimestampShowsTheTimeSetNotTheTimeSince)
{
    // Fakes the microsecond counter so the running clock moves only when the test advances it.
    platform::ScopedFakeMicroseconds counter;
    setClock(Timestamp(6, 30, 0));
    // Advancing 90 seconds from 06:30:00 gives a running time of 06:31:30.
    counter.fake.advance(90 * platform::kMicrosecondFrequency);
    const Timestamp running =
        isTransponder() ? m_transponder->getCurrentTime() : m_lcc.getCurrentTime();
    EXPECT_EQ(running.toString(), "06:31:30");
    // The timestamp line keeps the time that was set, not the running time.
    EXPECT_EQ(lines().back(), (Line{"Timestamp: 06:30:00", kNormal}));
}

// Names each instance 'Lcc' or 'Transponder' from its bool parameter.
INSTANTIATE_TEST_SUITE_P(LccAndTransponder, StationStatusTextsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Transponder") : std::string("Lcc");
                         });
