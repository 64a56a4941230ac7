/*
 * Checks the message table, which ties each message class to its code, family, event-log types and
 * decode tables, and checks the lookups built from it. Rows are first checked one by one for
 * consistency. Each mode's decode table is then checked for clashing codes, the mode-to-table
 * mapping is fixed, and each derived table is compared code by code with a fixed list of classes.
 * The factories stored in the rows are run against fake station models. Finally, the link-flag and
 * traffic-data factory templates run on stub classes, showing how the mode chooses the device
 * address argument and the lane count.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "Protocol/EngineersTerminal/HostStatus.h"
#include "Protocol/EngineersTerminal/LinkMessageReport.h"
#include "Protocol/EngineersTerminal/StationStatusData.h"
#include "Protocol/EngineersTerminal/StlBaudRateReply.h"
#include "Protocol/EngineersTerminal/StlFaultReportReply.h"
#include "Protocol/EngineersTerminal/StlLoopStatusReply.h"
#include "Protocol/Lcc/LccMessageRows.h"
#include "Protocol/MessageTable.h"
#include "Protocol/Outstation/AlertAcknowledge.h"
#include "Protocol/Outstation/DeviceData.h"
#include "Protocol/Outstation/DeviceModificationReply.h"
#include "Protocol/Outstation/DeviceModificationRequest.h"
#include "Protocol/Outstation/DraskAlert.h"
#include "Protocol/Outstation/ExtendedStatusReply.h"
#include "Protocol/Outstation/ExtendedStatusRequest.h"
#include "Protocol/Outstation/OutstationControl.h"
#include "Protocol/Outstation/OutstationUpdateTime.h"
#include "Protocol/Outstation/TrafficData.h"
#include "Protocol/Outstation/VehicleData.h"
#include "Protocol/Simulation/SimulationMessageRows.h"
#include "Protocol/StationModelLookup.h"
#include "Support/StationModelFakes.h"

namespace {

// The operating modes are numbered 0 to 16, and the tests walk them by casting each int to
// OperatingMode.
constexpr int kModeCount = 17;

// The modes that use a table; the Engineer's Terminal table is reached by its own call, whose
// decoder carries the mode EngineersTerminal.
std::vector<OperatingMode> modesOf(DecodeTable table)
{
    // No mode maps to the Engineer's Terminal table, so the scan below would find none; its one
    // mode is returned directly.
    if (table == DecodeTable::EngineersTerminal)
        return {OperatingMode::EngineersTerminal};
    std::vector<OperatingMode> modes;
    // Collects every mode whose decodeTableFor result is this table, so a table shared by several
    // modes yields each of them.
    for (int m = 0; m < kModeCount; ++m) {
        if (decodeTableFor(static_cast<OperatingMode>(m)) == table)
            modes.push_back(static_cast<OperatingMode>(m));
    }
    return modes;
}

// Text for SCOPED_TRACE, so a failing check names the row, its family and its code in decimal.
std::string describeRow(const MessageRow& row)
{
    return std::string(row.name) + " (" + messageFamilyName(row.family) + ", code " +
           std::to_string(row.code) + ")";
}

bool inRange(LogType type, LogType first, LogType last)
{
    // Compares through toInt, with both ends of the range included.
    return toInt(type) >= toInt(first) && toInt(type) <= toInt(last);
}

// The event-log types a family's classes may take.
bool typeFitsFamily(MessageFamily family, LogType type, bool sameOnBothLinks)
{
    using F = MessageFamily;
    using L = LogType;
    // Outstation types are the DeviceData to GenericOutstation range plus two Stl reply types
    // named one by one.
    const bool outstationType = inRange(type, L::DeviceData, L::GenericOutstation) ||
                                type == L::StlFaultReportReply || type == L::StlLoopStatusReply;
    const bool transponderType = inRange(type, L::TprReset, L::TprUserDefined);
    switch (family) {
    case F::VeskToOutstation:
    case F::OutstationToVesk:
        return outstationType;
    case F::VeskToTransponder:
    case F::TransponderToVesk:
        // The simulated outstations' classes take the outstation types.
        return outstationType || transponderType;
    case F::VeskToLcc:
    case F::LccToVesk:
        return transponderType;
    case F::InstToLcc:
    case F::LccToInst:
        // Instation-LCC rows logged the same way on both links must take an LCC type, while the
        // others take a transponder type from TprReset to TprAlertAcknowledge.
        return sameOnBothLinks ? inRange(type, L::LccDevicePoll, L::LccMode)
                               : inRange(type, L::TprReset, L::TprAlertAcknowledge);
    }
    // Reached only for a family value outside the cases above, which fits no type.
    return false;
}

}  // namespace

TEST(MessageTableTest, EveryRowIsConsistent)
{
    // Collects each row's class, so a class that appears in two rows fails the insert.
    std::set<std::type_index> classes;
    for (const MessageRow& row : messageRows()) {
        SCOPED_TRACE(describeRow(row));
        ASSERT_NE(row.messageClass, nullptr);
        EXPECT_NE(std::string(row.name), "");
        EXPECT_TRUE(classes.insert(std::type_index(*row.messageClass)).second) << "two rows";
        // The lookup by class must return this very row, not merely an equal one.
        EXPECT_EQ(findMessageRow(*row.messageClass), &row);
        // A row listed in any decode table must have a factory to build it, and a row in no table
        // must have none.
        EXPECT_EQ(row.tables.empty(), row.factory == nullptr) << "a decoded row has a factory";

        if (row.logType.has_value()) {
            EXPECT_TRUE(typeFitsFamily(row.family, *row.logType, row.sameOnBothLinks))
                << toInt(*row.logType);
        }
        // A row marked the same on both links must carry a log type for typeFitsFamily to check.
        if (row.sameOnBothLinks) {
            EXPECT_TRUE(row.logType.has_value());
        }
        if (row.engineersTerminalType.has_value()) {
            // The Engineer's Terminal link carries the outstation and transponder families.
            EXPECT_TRUE(inRange(*row.engineersTerminalType, LogType::EtDeviceModificationRequest,
                                LogType::StlLoopStatusReply))
                << toInt(*row.engineersTerminalType);
            EXPECT_TRUE(row.family == MessageFamily::VeskToOutstation ||
                        row.family == MessageFamily::OutstationToVesk ||
                        row.family == MessageFamily::VeskToTransponder ||
                        row.family == MessageFamily::TransponderToVesk);
        }
        // Every table a row is listed in must be one that its family belongs to.
        for (int t = 0; t < kDecodeTableCount; ++t) {
            const DecodeTable table = static_cast<DecodeTable>(t);
            if (row.tables.has(table)) {
                EXPECT_TRUE(belongsTo(row.family, table)) << decodeTableName(table);
            }
        }
    }
    // A type that no row holds finds nothing.
    EXPECT_EQ(findMessageRow(typeid(int)), nullptr);
}

TEST(MessageTableTest, NoTwoRowsClaimOneCodeInOneMode)
{
    // Modes with no table are skipped, and modes that share a table repeat the same check.
    for (int m = 0; m < kModeCount; ++m) {
        const std::optional<DecodeTable> table = decodeTableFor(static_cast<OperatingMode>(m));
        if (!table.has_value())
            continue;
        std::map<int, int> claims;
        int acknowledgements = 0;
        for (const MessageRow& row : messageRows()) {
            if (!row.tables.has(*table))
                continue;
            // Acknowledgement rows are found without a code, so they are counted apart, and a
            // table may hold at most one. Every other row must be what findDecodeRow returns for
            // its code, and no code may be claimed twice.
            if (row.rule == DecodeRule::Acknowledgement) {
                ++acknowledgements;
                EXPECT_EQ(findAcknowledgementRow(*table), &row);
            } else {
                ++claims[row.code];
                EXPECT_EQ(findDecodeRow(*table, row.code), &row) << describeRow(row);
            }
        }
        for (const auto& [code, count] : claims)
            EXPECT_EQ(count, 1) << "mode " << m << " code " << code;
        EXPECT_LE(acknowledgements, 1) << "mode " << m;
    }
}

TEST(MessageTableTest, TablesOfTheModes)
{
    using M = OperatingMode;
    using T = DecodeTable;
    // Lists all 17 modes, each with its table, or nullopt where decodeTableFor must give no table.
    const std::map<M, std::optional<T>> expected = {
        {M::Off, std::nullopt},
        {M::TransponderOutstation, T::OutstationLink},
        {M::LccTransponder, T::TransponderLink},
        {M::OutstationSimulation, T::SimOutstations},
        {M::TransponderSimulation, T::SimTransponder},
        {M::LccSimulation, T::SimLcc},
        {M::InstationOutstation, T::OutstationLink},
        {M::InstationLcc, T::LccLink},
        {M::InstationLccIp, T::LccLink},
        {M::OutstationSimulationIp, T::SimOutstations},
        {M::Oal, T::OutstationLink},
        {M::IpOal, T::OutstationLink},
        {M::EngineersTerminal, std::nullopt},
        {M::EngineersTerminalIp, std::nullopt},
        {M::HdlcMonitor, std::nullopt},
        {M::IpMonitor, T::OutstationLink},
        {M::HdlcReplay, std::nullopt},
    };
    for (const auto& [mode, table] : expected)
        EXPECT_EQ(decodeTableFor(mode), table) << static_cast<int>(mode);
    // Values just outside the enumeration on either side give no table.
    EXPECT_EQ(decodeTableFor(static_cast<M>(17)), std::nullopt);
    EXPECT_EQ(decodeTableFor(static_cast<M>(-1)), std::nullopt);
}

// The derived tables hold exactly the classes the decoder has always built, by code.
TEST(MessageTableTest, DerivedTablesHoldTheLandedClasses)
{
    // Each map lists every code its table must decode and the class that code must build.
    const std::map<int, std::type_index> outstationLink = {
        {0x01, typeid(OutstationUpdateTime)},
        {0x10, typeid(DeviceModificationRequest)},
        {0x11, typeid(ExtendedStatusRequest)},
        {0x12, typeid(OutstationControl)},
        {0x13, typeid(DeviceData)},
        {0x20, typeid(DeviceModificationReply)},
        {0x21, typeid(ExtendedStatusReply)},
        {0x30, typeid(DraskAlert)},
        {0x31, typeid(TrafficData)},
        {0x33, typeid(VehicleData)},
        {0x34, typeid(AlertAcknowledge)},
    };
    const std::map<int, std::type_index> engineersTerminal = {
        {0x20, typeid(DeviceModificationReply)},
        {0x21, typeid(ExtendedStatusReply)},
        {0x24, typeid(HostStatus)},
        {0x25, typeid(StationStatusData)},
        {0x30, typeid(DraskAlert)},
        {0x32, typeid(LinkMessageReport)},
        {0x33, typeid(VehicleData)},
        {0xC4, typeid(StlFaultReportReply)},
        {0xC9, typeid(StlBaudRateReply)},
        {0xDA, typeid(StlLoopStatusReply)},
    };
    const std::map<int, std::type_index> transponderLink = {
        {0x10, typeid(TransponderUpdateTime)},
        {0x1B, typeid(TransponderRequestFaultReport)},
        {0x1D, typeid(TransponderFaultReportReply)},
        {0x20, typeid(TransponderStationStatusRequest)},
        {0x21, typeid(TransponderStationStatusData)},
        {0x23, typeid(TransponderDeviceSoftwareRequest)},
        {0x25, typeid(TransponderDeviceModificationReply)},
        {0x36, typeid(TransponderReset)},
        {0x39, typeid(TransponderSiteData)},
        {0x3F, typeid(TransponderMessageReject)},
        {0x4A, typeid(TransponderDeviceData)},
        {0xB0, typeid(TransponderExtendedStatusDataRequest)},
        {0xB2, typeid(TransponderExtendedStatusData)},
        {0xB4, typeid(TransponderControlOutstations)},
        {0xB6, typeid(TransponderTrafficData)},
        {0xB8, typeid(TransponderDraskAlert)},
        {0xBA, typeid(TransponderAlertAcknowledge)},
    };
    const std::map<int, std::type_index> lccLink = {
        {0x10, typeid(LccUpdateTime)},
        {0x1B, typeid(LccRequestFaultReport)},
        {0x1D, typeid(LccFaultReportReply)},
        {0x21, typeid(LccStationStatusData)},
        {0x23, typeid(LccDeviceSoftwareRequest)},
        {0x25, typeid(LccDeviceSoftwareReply)},
        {0x36, typeid(LccReset)},
        {0x39, typeid(LccSiteData)},
        {0x3F, typeid(LccMessageReject)},
        {0x4A, typeid(LccDeviceData)},
        {0xB2, typeid(LccExtendedStatusData)},
        {0xB4, typeid(LccControlOutstations)},
        {0xB6, typeid(LccTrafficData)},
        {0xB8, typeid(LccDraskAlert)},
        {0xBA, typeid(LccAlertAcknowledge)},
        {0xBF, typeid(LccMode)},
    };
    const std::map<int, std::type_index> simLcc = {
        {0x10, typeid(SimLccUpdateTime)},
        {0x1B, typeid(SimLccRequestFaultReport)},
        {0x20, typeid(SimLccStationStatusRequest)},
        {0x23, typeid(SimLccDevSoftwareRequest)},
        {0x36, typeid(SimLccReset)},
        {0x39, typeid(SimLccSiteData)},
        {0x4A, typeid(SimLccDeviceData)},
        {0xB0, typeid(SimLccExtStatusRequest)},
        {0xB4, typeid(SimLccControlOutstations)},
        {0xB6, typeid(SimLccTrafficData)},
        {0xBA, typeid(SimLccAlertAcknowledge)},
        {0xBC, typeid(SimLccDevicePoll)},
        {0xBE, typeid(SimLccPoll)},
    };
    const std::map<int, std::type_index> simOutstations = {
        {0x01, typeid(SimOutstationUpdateTime)},
        {0x10, typeid(SimDeviceModificationRequest)},
        {0x11, typeid(SimExtendedStatusRequest)},
        {0x12, typeid(SimOutstationControl)},
        {0x13, typeid(SimDeviceData)},
        {0x20, typeid(SimDeviceModificationReply)},
        {0x21, typeid(SimExtendedStatusReply)},
        {0x30, typeid(SimDraskAlert)},
        {0x34, typeid(SimAlertAcknowledge)},
    };
    const std::map<int, std::type_index> simTransponder = {
        {0x10, typeid(SimTransponderUpdateTime)},
        {0x1B, typeid(SimRequestFaultReport)},
        {0x20, typeid(SimStationStatusRequest)},
        {0x23, typeid(SimTprDevSoftwareRequest)},
        {0x36, typeid(SimReset)},
        {0x39, typeid(SimSiteData)},
        {0x4A, typeid(SimTransponderDeviceData)},
        {0xB0, typeid(SimTprExtStatusRequest)},
        {0xB4, typeid(SimTprControlOutstations)},
        {0xB6, typeid(SimTprTrafficData)},
        {0xBA, typeid(SimTprAlertAcknowledge)},
    };
    // Only the transponder and LCC links have an acknowledgement row.
    const struct {
        DecodeTable table;
        const std::map<int, std::type_index>& classes;
        const std::type_info* acknowledgement;
    } tables[] = {
        {DecodeTable::OutstationLink, outstationLink, nullptr},
        {DecodeTable::EngineersTerminal, engineersTerminal, nullptr},
        {DecodeTable::TransponderLink, transponderLink, &typeid(TransponderAcknowledge)},
        {DecodeTable::SimLcc, simLcc, nullptr},
        {DecodeTable::LccLink, lccLink, &typeid(LccAcknowledge)},
        {DecodeTable::SimOutstations, simOutstations, nullptr},
        {DecodeTable::SimTransponder, simTransponder, nullptr},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(decodeTableName(t.table));
        // All 256 codes are tried. Any code missing from the map, such as the continuation code
        // 0x1C on the transponder link, must find no row.
        for (int code = 0; code < 256; ++code) {
            const MessageRow* row = findDecodeRow(t.table, static_cast<std::uint8_t>(code));
            const auto expected = t.classes.find(code);
            if (expected == t.classes.end()) {
                EXPECT_EQ(row, nullptr) << code;
                continue;
            }
            ASSERT_NE(row, nullptr) << code;
            EXPECT_EQ(std::type_index(*row->messageClass), expected->second) << code;
        }
        // The acknowledgement row is looked up apart from the codes, and must either match the
        // expected class or be absent.
        const MessageRow* acknowledgement = findAcknowledgementRow(t.table);
        if (t.acknowledgement == nullptr) {
            EXPECT_EQ(acknowledgement, nullptr);
        } else {
            ASSERT_NE(acknowledgement, nullptr);
            EXPECT_EQ(std::type_index(*acknowledgement->messageClass),
                      std::type_index(*t.acknowledgement));
        }
    }
}

namespace {

// A station model holding every transponder and outstation, each outstation with one lane.
struct AnyOutstation : OutstationLookup {
    // Returns the same two bytes {1, 1} whatever index is asked for.
    ByteSequence getAlgorithmParameterBytes(int) const override { return ByteSequence{1, 1}; }
};
struct AnyTransponder : TransponderLookup {
    AnyOutstation outstation;
    // The address is ignored, so even a zero address byte in the test message finds an outstation,
    // configured or simulated.
    const OutstationLookup* findStaticOutstation(std::uint8_t) const override
    {
        return &outstation;
    }
    const OutstationLookup* findSimOutstation(std::uint8_t) const override { return &outstation; }
};
struct AnyLcc : LccLookup {
    AnyTransponder transponder;
    std::uint8_t getLccAddress() const override { return 0x0A; }
    const TransponderLookup* findTransponder(std::uint8_t) const override { return &transponder; }
    const TransponderLookup* findSimTransponder(std::uint8_t) const override
    {
        return &transponder;
    }
};

}  // namespace

// Every factory builds its row's class, of its row's family, in every mode of its tables.
TEST(MessageTableTest, FactoriesBuildTheirRowsClass)
{
    const AnyLcc anyLcc;
    for (const MessageRow& row : messageRows()) {
        if (row.tables.empty())
            continue;
        SCOPED_TRACE(describeRow(row));
        // 80 zero bytes with the row's code first. A factory may still refuse them, so a null
        // result is skipped, but each row must be built in at least one mode of its tables.
        ByteSequence bytes(80, 0);
        bytes[0] = row.code;
        int built = 0;
        for (int t = 0; t < kDecodeTableCount; ++t) {
            const DecodeTable table = static_cast<DecodeTable>(t);
            if (!row.tables.has(table))
                continue;
            for (OperatingMode mode : modesOf(table)) {
                // The LCC links look their lane counts up through the LCC.
                std::unique_ptr<MessageDecoder> decoder;
                // Decoders for the two LCC tables take the LCC lookup and get their mode
                // afterwards. The rest have no lookup and take the mode in the constructor.
                if (table == DecodeTable::LccLink || table == DecodeTable::SimLcc) {
                    decoder = std::make_unique<MessageDecoder>(bytes, &anyLcc);
                    decoder->setMode(mode);
                } else {
                    decoder = std::make_unique<MessageDecoder>(bytes, nullptr, mode);
                }
                // Factories get an empty argument list here.
                const std::unique_ptr<DraskMessage> message = row.factory(*decoder, {});
                if (!message)
                    continue;
                ++built;
                EXPECT_EQ(message->getFamily(), row.family) << static_cast<int>(mode);
                // The built object's dynamic type must be the row's class, and its bytes must be
                // the input unchanged.
                EXPECT_EQ(std::type_index(typeid(*message)), std::type_index(*row.messageClass));
                EXPECT_EQ(message->getBytes(), bytes);
            }
        }
        EXPECT_GT(built, 0);
    }
}

// ---- The factories the later families use, on stand-in classes.

namespace {

// A stand-in LCC-link class recording what its factory gave it.
class StubToLcc : public InstToLcc {
public:
    // Built through this constructor, lanes stays -1, which shows that a factory chose the form
    // without a lane count.
    StubToLcc(const ByteSequence& bytes, std::uint8_t flag) : InstToLcc(bytes, flag) {}
    StubToLcc(const ByteSequence& bytes, std::int32_t lanes, std::uint8_t flag)
        : InstToLcc(bytes, flag),
          lanes(lanes)
    {
    }
    std::string getName() const override { return "STUB"; }
    bool describe() override { return true; }
    std::int32_t lanes = -1;
};

class StubFromTransponder : public TransponderToVesk {
public:
    // Records the lane count that the factory passed in.
    StubFromTransponder(const ByteSequence& bytes, std::int32_t lanes)
        : TransponderToVesk(bytes),
          lanes(lanes)
    {
    }
    std::string getName() const override { return "STUB"; }
    bool describe() override { return true; }
    std::int32_t lanes = -1;
};

template <class Stub>
const Stub* as(const std::unique_ptr<DraskMessage>& message)
{
    // Null when the message is not of the stub type.
    return dynamic_cast<const Stub*>(message.get());
}

}  // namespace

TEST(MessageTableTest, LinkFlagFactoryFollowsTheMode)
{
    const testsupport::FakeLcc lcc;
    const ByteSequence bytes({0x10, 0x01});
    MessageDecoder decoder(bytes, &lcc);

    // Instation-LCC link: the device address (argument 2) against the LCC's, or the given flag.
    EXPECT_EQ(as<StubToLcc>(withLinkFlag<StubToLcc>(decoder, {0, 0x0A, 0, 0, 0}))->isLccLink(), 1);
    // 0x0B does not match the LCC's address and no flag is given, so the link flag is 0. In the
    // next case, a flag set among the arguments gives 1 despite the same mismatched address.
    EXPECT_EQ(as<StubToLcc>(withLinkFlag<StubToLcc>(decoder, {0, 0x0B, 0, 0, 0}))->isLccLink(), 0);
    EXPECT_EQ(as<StubToLcc>(withLinkFlag<StubToLcc>(decoder, {0, 0x0B, 1, 0, 1}))->isLccLink(), 1);
    // Simulated LCC: argument 1 is the device address.
    decoder.setMode(OperatingMode::LccSimulation);
    EXPECT_EQ(as<StubToLcc>(withLinkFlag<StubToLcc>(decoder, {0x0A, 0, 0, 0, 0}))->isLccLink(), 1);
    // Argument 1 is 0x0B here, so the flag is 0 even though argument 2 holds the matching 0x0A; in
    // this mode argument 2 is not compared.
    EXPECT_EQ(as<StubToLcc>(withLinkFlag<StubToLcc>(decoder, {0x0B, 0x0A, 0, 0, 0}))->isLccLink(),
              0);
}

TEST(MessageTableTest, TrafficDataFactoriesTakeTheLaneCountOfTheMode)
{
    // Two outstations reporting three and two lanes. The transponder holds one as configured and
    // the other as simulated, both at address 0x01. The LCC holds that transponder as configured
    // at 5 and as simulated at 6.
    const testsupport::FakeOutstation threeLanes(ByteSequence({0x07, 0x03}));
    const testsupport::FakeOutstation twoLanes(ByteSequence({0x07, 0x02}));
    testsupport::FakeTransponder transponder;
    transponder.configured[0x01] = &threeLanes;
    transponder.simulated[0x01] = &twoLanes;
    testsupport::FakeLcc lcc;
    lcc.configured[5] = &transponder;
    lcc.simulated[6] = &transponder;
    // A traffic message with code 0xB6 whose second byte names outstation 0x01.
    const ByteSequence traffic({0xB6, 0x01, 0x00});

    MessageDecoder onTransponder(traffic, &transponder);
    // Before setMode, the configured outstation supplies three lanes; in TransponderSimulation,
    // the simulated one supplies two.
    EXPECT_EQ(as<StubFromTransponder>(trafficData<StubFromTransponder>(onTransponder, {}))->lanes,
              3);
    onTransponder.setMode(OperatingMode::TransponderSimulation);
    EXPECT_EQ(as<StubFromTransponder>(trafficData<StubFromTransponder>(onTransponder, {}))->lanes,
              2);

    MessageDecoder onLcc(traffic, &lcc);
    // On the LCC link, argument 2 picks configured transponder 5, whose configured outstation 0x01
    // gives three lanes. 5 is not the LCC's address, so the link flag is 0.
    const auto lccLink = trafficDataWithLinkFlag<StubToLcc>(onLcc, {0, 5, 0, 0, 0});
    EXPECT_EQ(as<StubToLcc>(lccLink)->lanes, 3);
    EXPECT_EQ(as<StubToLcc>(lccLink)->isLccLink(), 0);
    // No transponder of that address on the LCC link: no message.
    EXPECT_EQ(trafficDataWithLinkFlag<StubToLcc>(onLcc, {0, 7, 0, 0, 0}), nullptr);
    onLcc.setMode(OperatingMode::LccSimulation);
    // In LccSimulation, argument 1 picks simulated transponder 6 and its simulated outstation,
    // giving two lanes.
    const auto simLcc = trafficDataWithLinkFlag<StubToLcc>(onLcc, {6, 0, 0, 0, 0});
    EXPECT_EQ(as<StubToLcc>(simLcc)->lanes, 2);

    // Two bytes or fewer give no message in any mode; neither does a mode without 0xB6.
    const MessageDecoder shortTraffic(ByteSequence({0xB6, 0x01}), &transponder);
    EXPECT_EQ(trafficData<StubFromTransponder>(shortTraffic, {}), nullptr);
    // TransponderOutstation decodes through the outstation-link table, which holds no 0xB6 code,
    // and the decoder has no station model.
    const MessageDecoder outstationLink(traffic, nullptr, OperatingMode::TransponderOutstation);
    EXPECT_EQ(trafficData<StubFromTransponder>(outstationLink, {}), nullptr);
}
