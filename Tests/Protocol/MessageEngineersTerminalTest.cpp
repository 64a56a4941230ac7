/*
 * Checks the Engineer's Terminal messages: LoggingControl and StationStatusRequest built for
 * sending, and HostStatus and StationStatusData parsed from received bytes. Each case compares the
 * encoded bytes or the text that describe() produces. The received types also get malformed inputs
 * that describe() must refuse. The StationStatusData tests share a helper that builds a full
 * 24-byte message, so single status bytes or counters can be varied.
 */
#include <gtest/gtest.h>

#include <string>

#include "Protocol/EngineersTerminal/HostStatus.h"
#include "Protocol/EngineersTerminal/LoggingControl.h"
#include "Protocol/EngineersTerminal/StationStatusData.h"
#include "Protocol/EngineersTerminal/StationStatusRequest.h"

TEST(MessageEngineersTerminal, LoggingControl)
{
    // In every row the second byte after code 0x14 is alerts in bit 0 plus vehicles in bit 1, so
    // both flags give 0x03. The text names Link 0 with alerts and Link 1 with vehicles.
    const struct {
        std::uint8_t leading;
        bool alerts;
        bool vehicles;
        ByteSequence bytes;
        const char* description;
    } cases[] = {
        {1, true, false, {0x14, 0x01}, "Logging Control: DRASK Alerts / Link 0"},
        {1, false, false, {0x14, 0x00}, "Logging Control: Disabled"},
        {0, false, true, {0x14, 0x02}, "Logging Control: Vehicle Data / Link 1"},
        {0,
         true,
         true,
         {0x14, 0x03},
         "Logging Control: DRASK Alerts & Vehicle Data / Link 0 & Link 1"},
    };
    for (const auto& c : cases) {
        LoggingControl message(c.leading, c.alerts, c.vehicles);
        EXPECT_EQ(message.getBytes(), c.bytes);
        EXPECT_EQ(message.getDescription(), c.description);
        // The description is ready straight after construction. A successful describe() on a built
        // message leaves the same text rather than adding to it.
        EXPECT_TRUE(message.describe());
        EXPECT_EQ(message.getDescription(), c.description);
        EXPECT_EQ(message.getName(), "LOGGING CONTROL");
        EXPECT_EQ(message.getFamily(), MessageFamily::VeskToOutstation);
    }
}

TEST(MessageEngineersTerminal, StationStatusRequest)
{
    StationStatusRequest message;
    EXPECT_EQ(message.getBytes(), ByteSequence{0x15});
    // The request is the bare code 0x15 with no fields, so its description stays empty even after
    // describe() succeeds.
    EXPECT_TRUE(message.getDescription().empty());
    EXPECT_TRUE(message.describe());
    EXPECT_TRUE(message.getDescription().empty());
    EXPECT_EQ(message.getName(), "STATION STATUS REQUEST");
}

TEST(MessageEngineersTerminal, HostStatus)
{
    // Each row is a received message: code 0x24, device type, device address and a logging byte.
    // Type 0x01 reads Outstation, while 0x00, 0x02 and 0x07 all read Transponder. The address is
    // printed as three octal digits, so 10 gives 012 and 255 gives 377. Only the low two bits of
    // the logging byte count: 0xFD ends in binary 01 and reads as alerts only. The same bits are
    // named DRASK Alerts and Vehicle Data for an outstation, but Link 0 and Link 1 for a
    // transponder.
    const struct {
        ByteSequence bytes;
        const char* description;
        bool isOutstation;
        std::uint8_t address;
        bool alerts;
        bool vehicles;
    } cases[] = {
        {{0x24, 0x01, 0x0A, 0x02},
         "Device type: Outstation\r\nDevice address: 012\r\nLogging control: Vehicle Data",
         true,
         10,
         false,
         true},
        {{0x24, 0x02, 0x0A, 0x03},
         "Device type: Transponder\r\nDevice address: 012\r\nLogging control: Link 0 & Link 1",
         false,
         10,
         true,
         true},
        {{0x24, 0x01, 0xFF, 0xFD},
         "Device type: Outstation\r\nDevice address: 377\r\nLogging control: DRASK Alerts",
         true,
         255,
         true,
         false},
        {{0x24, 0x00, 0x00, 0x00},
         "Device type: Transponder\r\nDevice address: 000\r\nLogging control: Disabled",
         false,
         0,
         false,
         false},
        {{0x24, 0x01, 0x01, 0x03},
         "Device type: Outstation\r\nDevice address: 001\r\nLogging control: DRASK Alerts & "
         "Vehicle Data",
         true,
         1,
         true,
         true},
        {{0x24, 0x07, 0x01, 0x02},
         "Device type: Transponder\r\nDevice address: 001\r\nLogging control: Link 1",
         false,
         1,
         false,
         true},
    };
    for (const auto& c : cases) {
        HostStatus message(c.bytes);
        ASSERT_TRUE(message.describe());
        EXPECT_EQ(message.getDescription(), c.description);
        // Each output starts at the opposite of the expected value, and the address at 0x55, so
        // any output that getStatus left unwritten would fail the checks below.
        bool isOutstation = !c.isOutstation;
        std::uint8_t address = 0x55;
        bool alerts = !c.alerts;
        bool vehicles = !c.vehicles;
        message.getStatus(isOutstation, address, alerts, vehicles);
        EXPECT_EQ(isOutstation, c.isOutstation);
        EXPECT_EQ(address, c.address);
        EXPECT_EQ(alerts, c.alerts);
        EXPECT_EQ(vehicles, c.vehicles);
    }

    // Refused inputs are one byte too many, one byte too few, the StationStatusData code 0x25 in
    // place of 0x24, and no bytes at all, so the length must be exactly four.
    const ByteSequence refused[] = {
        {0x24, 0x01, 0x0A, 0x02, 0x00}, {0x24, 0x01, 0x0A}, {0x25, 0x01, 0x0A, 0x02}, {}};
    for (const ByteSequence& bytes : refused) {
        HostStatus message(bytes);
        EXPECT_FALSE(message.describe()) << bytes.size();
        EXPECT_TRUE(message.getDescription().empty());
        // Reading without a successful describe gives no garbage past the end.
        bool isOutstation = true;
        std::uint8_t address = 1;
        bool alerts = true;
        bool vehicles = true;
        message.getStatus(isOutstation, address, alerts, vehicles);
    }
    // The name does not depend on the bytes, so an empty message still reports it.
    EXPECT_EQ(HostStatus(ByteSequence{}).getName(), "HOST STATUS");
}

namespace {

// Builds 24 bytes: code 0x25, then CRC bytes 0x12 0x34, printed as CRC: 1234. status1 sits at
// index 3 and status2 at index 5. Indexes 6 to 21 hold eight two-byte counters, high byte first,
// with values 1 to 8. The last two bytes, 0x0A and 0x05, give the modification and stores numbers.
ByteSequence stationStatus(std::uint8_t status1, std::uint8_t status2)
{
    return ByteSequence{0x25, 0x12, 0x34, status1, 0x00, status2, 0x00, 0x01,
                        0x00, 0x02, 0x00, 0x03,    0x00, 0x04,    0x00, 0x05,
                        0x00, 0x06, 0x00, 0x07,    0x00, 0x08,    0x0A, 0x05};
}

}  // namespace

TEST(MessageEngineersTerminal, StationStatusDataDescription)
{
    // With status1 0x08 and status2 0x3B, no threshold is exceeded and the CRC check passes. The
    // counters print in decimal, and the last two bytes print in decimal and then as hex with an H
    // suffix.
    StationStatusData message(stationStatus(0x08, 0x3B));
    EXPECT_EQ(message.getName(), "STATION STATUS DATA");
    ASSERT_TRUE(message.describe());
    EXPECT_EQ(
        message.getDescription(),
        "CRC: 1234\r\nSite Data CRC check passed.\r\n"
        "Link 0 transmission retries threshold not exceeded.\r\n"
        "Link 1 transmission retries threshold not exceeded.\r\n"
        "Link 2 transmission retries threshold not exceeded.\r\n"
        "Link 3 transmission retries threshold not exceeded.\r\n"
        "Normal Mode. \r\nSlave communications status known.\r\nInitialising or in Normal mode.\r\n"
        "One or more faults.\r\nMaster link OK.\r\nTransmission Counters: \r\n"
        "  Poll TX Link 0: 1\r\n  Retries Link 0: 2\r\n  Poll TX Link 1: 3\r\n  Retries Link 1: "
        "4\r\n"
        "  Poll TX Link 2: 5\r\n  Retries Link 2: 6\r\n  Poll TX Link 3: 7\r\n  Retries Link 3: "
        "8\r\n"
        "Software Modification number: 10 (0AH)\r\nStores / Stock code number: 5 (05H)");
    // Described again: the same text, not appended twice.
    const std::string first = message.getDescription();
    ASSERT_TRUE(message.describe());
    EXPECT_EQ(message.getDescription(), first);
}

TEST(MessageEngineersTerminal, StationStatusDataFlags)
{
    // status1 0xA7 with status2 0x00 turns the CRC check to failed and marks Link 1 and Link 3 as
    // exceeded. The mode and link texts switch to initialisation after a watchdog reset. Only the
    // text before the counters is compared.
    StationStatusData message(stationStatus(0xA7, 0x00));
    ASSERT_TRUE(message.describe());
    EXPECT_EQ(
        message.getDescription().substr(0, message.getDescription().find("\r\nTransmission")),
        "CRC: 1234\r\nSite Data CRC check failed or not performed\r\n"
        "Link 0 transmission retries threshold not exceeded.\r\n"
        "Link 1 transmission retries threshold exceeded.\r\n"
        "Link 2 transmission retries threshold not exceeded.\r\n"
        "Link 3 transmission retries threshold exceeded.\r\n"
        "Initialisation Mode. \r\nSlave communications status not known.\r\n"
        "Initialising following watchdog reset.\r\nNo faults.\r\nMaster link re-established.");

    // status1 0x50 marks Link 0 and Link 2 as exceeded instead. Filling indexes 6 to 23 with 0xFF
    // makes every counter 65535 and both trailing numbers 255, so the fields must be read as
    // unsigned values.
    ByteSequence big = stationStatus(0x50, 0x00);
    for (std::size_t i = 6; i < 24; ++i)
        big[i] = 0xFF;
    StationStatusData counters(big);
    ASSERT_TRUE(counters.describe());
    EXPECT_NE(counters.getDescription().find("Link 0 transmission retries threshold exceeded."),
              std::string::npos);
    EXPECT_NE(counters.getDescription().find("Link 2 transmission retries threshold exceeded."),
              std::string::npos);
    EXPECT_NE(counters.getDescription().find("  Retries Link 3: 65535\r\n"), std::string::npos);
    EXPECT_NE(counters.getDescription().find(
                  "number: 255 (FFH)\r\nStores / Stock code number: 255 (FFH)"),
              std::string::npos);
}

TEST(MessageEngineersTerminal, StationStatusDataLengthAndCode)
{
    // Every strict prefix, from empty to 23 bytes, must be refused, and so must a changed code.
    // Unlike HostStatus, one trailing extra byte is accepted, so 24 bytes is a minimum here rather
    // than an exact length.
    const ByteSequence full = stationStatus(0x08, 0x3B);
    for (std::size_t length = 0; length < full.size(); ++length)
        EXPECT_FALSE(StationStatusData(full.mid(0, length)).describe()) << length;
    ByteSequence wrongCode = full;
    wrongCode[0] = 0x24;
    EXPECT_FALSE(StationStatusData(wrongCode).describe());
    ByteSequence longer = full;
    longer.append(0x99);
    EXPECT_TRUE(StationStatusData(longer).describe());
}
