/*
 * Checks how DRASK ALERT, TRAFFIC DATA and VEHICLE DATA messages turn raw bytes into text and
 * values. Each case builds a message from a ByteSequence and calls describe() to see whether the
 * bytes are accepted. It then compares getDescription() and the getters; in these cases a refused
 * message leaves its description empty. Until describe() runs, a message's timestamp is the local
 * time at construction, so tests that read it first install a ScopedFakeClock. extractVehicle
 * splits VEHICLE DATA into single-vehicle messages that come already described.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Clock.h"
#include "Protocol/Outstation/DraskAlert.h"
#include "Protocol/Outstation/TrafficData.h"
#include "Protocol/Outstation/VehicleData.h"

namespace {

// Builds a local time on one fixed day, so only the time of day differs between the fake clocks
// below.
platform::LocalTime timeOfDay(int hour, int minute, int second)
{
    return platform::makeLocalTime(2012, 1, 2, hour, minute, second);
}

}  // namespace

// ---- DRASK ALERT

TEST(MessageTraffic, DraskAlertLanes)
{
    // As the expected text shows, byte 0 is the code 0x30 and bytes 1 to 3 are hours, minutes and
    // seconds (0x0C is 12). Byte 4 is the alert type, byte 5 the sequence number, byte 6 the site
    // and byte 7 the lane bits. 0x05 sets bits 0 and 2, so lanes 0 and 2 read ALERT and the other
    // six read CLEAR.
    DraskAlert alert(ByteSequence{0x30, 0x0C, 0x00, 0x00, 0x01, 0x07, 0x02, 0x05});
    EXPECT_EQ(alert.getName(), "DRASK ALERT");
    ASSERT_TRUE(alert.describe());
    EXPECT_EQ(
        alert.getDescription(),
        "Timestamp: 12:00:00\r\nAlert type: Incident Detection/Clearance (HIOCC1)\r\n"
        "Alert sequence number: 7\r\n\r\nSite 2\r\nLane 0: ALERT\r\nLane 1: CLEAR\r\n"
        "Lane 2: ALERT\r\nLane 3: CLEAR\r\nLane 4: CLEAR\r\nLane 5: CLEAR\r\nLane 6: CLEAR\r\n"
        "Lane 7: CLEAR");
    Timestamp time(0, 0, 0);
    std::int32_t type = -1, sequence = -1, site = -1, lanes = -1;
    // The last out-parameter receives the raw lane byte (5), not a lane number.
    alert.getAlert(time, type, sequence, site, lanes);
    EXPECT_EQ(time.toString(), "12:00:00");
    EXPECT_EQ(type, 1);
    EXPECT_EQ(sequence, 7);
    EXPECT_EQ(site, 2);
    EXPECT_EQ(lanes, 5);
}

TEST(MessageTraffic, DraskAlertTypes)
{
    struct Case {
        std::uint8_t type;
        std::int32_t storedType;
        const char* tail;  // after "Alert sequence number: 200"
    };
    // Types 2, 3 and 5 add a site line that reads byte 7 as a band (0x81 is 129). Type 0 and the
    // unknown types 9 and 0xFF end after the sequence number, and the unknown types are stored as
    // 0.
    const Case cases[] = {
        {0, 0, ""},
        {2, 2, "\r\nSite 3:\r\nFlow band: 129"},
        {3, 3, "\r\nSite 3:\r\nSpeed band: 129"},
        {5, 5, "\r\nSite 3:\r\nSpeed band: 129"},
        {9, 0, ""},
        {0xFF, 0, ""},
    };
    const char* const typeTexts[] = {"Reserved",        "", "Flow Threshold",
                                     "Speed Threshold", "", "Vehicle Presence"};
    for (const Case& c : cases) {
        DraskAlert alert(ByteSequence{0x30, 0x17, 0x3B, 0x3B, c.type, 200, 3, 0x81});
        ASSERT_TRUE(alert.describe()) << int(c.type);
        // Types up to 5 take their name from typeTexts, and anything higher prints as RESERVED in
        // capitals, unlike type 0's Reserved. The empty entries for types 1 and 4 are not reached
        // by these cases.
        const std::string typeText = c.type <= 5 ? typeTexts[c.type] : "RESERVED";
        EXPECT_EQ(alert.getDescription(), "Timestamp: 23:59:59\r\nAlert type: " + typeText +
                                              "\r\nAlert sequence number: 200" + c.tail);
        Timestamp time;
        std::int32_t type = -1, sequence = 0, site = 0, band = 0;
        alert.getAlert(time, type, sequence, site, band);
        EXPECT_EQ(type, c.storedType);
        EXPECT_EQ(band, 0x81);
    }
    // Type 4 is the second incident type; a lane byte of 0xFF puts all eight lanes, 0 to 7, in
    // ALERT.
    DraskAlert hioc2(ByteSequence{0x30, 0x00, 0x00, 0x00, 0x04, 0x00, 0x01, 0xFF});
    ASSERT_TRUE(hioc2.describe());
    EXPECT_NE(hioc2.getDescription().find("Alert type: Incident Detection/Clearance (HIOCC2)"),
              std::string::npos);
    EXPECT_NE(hioc2.getDescription().find("\r\n\r\nSite 1\r\nLane 0: ALERT"), std::string::npos);
    EXPECT_NE(hioc2.getDescription().find("Lane 7: ALERT"), std::string::npos);
}

TEST(MessageTraffic, DraskAlertRefused)
{
    // These are one byte short, one byte long, and the wrong code 0x31; describe() accepts only
    // eight bytes starting with 0x30.
    const ByteSequence refused[] = {
        {0x30, 0x0C, 0x00, 0x00, 0x01, 0x07, 0x02},
        {0x30, 0x0C, 0x00, 0x00, 0x01, 0x07, 0x02, 0x05, 0x00},
        {0x31, 0x0C, 0x00, 0x00, 0x01, 0x07, 0x02, 0x05},
    };
    for (const ByteSequence& bytes : refused)
        EXPECT_FALSE(DraskAlert(bytes).describe()) << bytes.size();
}

TEST(MessageTraffic, DraskAlertTimeIsLocalUntilDescribed)
{
    platform::ScopedFakeClock clock(timeOfDay(9, 8, 7));
    DraskAlert alert(ByteSequence{0x30, 0x19, 0x3C, 0x3C, 0x00, 0x00, 0x00, 0x00});
    Timestamp time(0, 0, 0);
    std::int32_t type, sequence, site, lanes;
    alert.getAlert(time, type, sequence, site, lanes);
    // Before describe() the timestamp is the clock's time at construction, not the message's
    // bytes.
    EXPECT_EQ(time.toString(), "09:08:07");
    // The message's time is taken as it stands, unreduced.
    ASSERT_TRUE(alert.describe());
    alert.getAlert(time, type, sequence, site, lanes);
    // Bytes 0x19 and 0x3C give 25 and 60, kept as they are; TRAFFIC DATA instead reduces such
    // fields.
    EXPECT_EQ(time.getHours(), 25);
    EXPECT_EQ(time.getMinutes(), 60);
}

// ---- TRAFFIC DATA

TEST(MessageTraffic, TrafficDataExamples)
{
    struct Case {
        ByteSequence bytes;
        std::int32_t laneCount;
        bool valid;
        const char* description;
    };
    // As the texts show, the message starts with code 0x31, the time 08:30:00 and CRC bytes AB CD
    // printed as ABCDH. Then come a selection byte (0x01 selects average speed) and, per site, a
    // location byte (0x1F prints Site 1 with no lane) followed by the selected statistics for each
    // of laneCount lanes. 0x64 is 100 kph.
    const ByteSequence speedOnly{0x31, 0x08, 0x1E, 0x00, 0xAB, 0xCD, 0x01, 0x1F, 0x64};
    // With selection 0, only location bytes remain, so 0x12 and 0x34 each become a site and lane
    // with no statistics.
    const ByteSequence noneSelected{0x31, 0x08, 0x1E, 0x00, 0xAB, 0xCD, 0x00, 0x12, 0x34};
    // The second case fails because two lanes need two speed bytes and only one is left. Time
    // 0x19:0x3D:0x3C prints 01:01:00, each field reduced on its own with no carry. Selection 0x0F
    // reads speed, four flow categories, headway and occupancy: 0xFF prints Unknown!, 0x0C is 1.2
    // seconds and 0x32 is 50 %. Selection 0xF6 acts as its low bits, flow and headway, which take
    // five bytes per lane. A trailing location byte with nothing after it, a bare header and code
    // 0x30 are refused.
    const Case cases[] = {
        {speedOnly, 1, true,
         "Timestamp: 08:30:00\r\n\r\nConfiguration Data CRC: ABCDH\r\n\r\nSite 1:\r\n"
         "Average speed: 100 kph = 62.2 mph\r\n"},
        {speedOnly, 2, false, ""},
        {speedOnly, 0, true,
         "Timestamp: 08:30:00\r\n\r\nConfiguration Data CRC: ABCDH\r\nNo statistics selected\r\n"},
        {noneSelected, 1, true,
         "Timestamp: 08:30:00\r\n\r\nConfiguration Data CRC: ABCDH\r\n\r\nSite 1, Lane 2: No "
         "statistics "
         "selected\r\n\r\nSite 3, Lane 4: No statistics selected"},
        // Time out of range is reduced; the header alone has no site record.
        {{0x31, 0x19, 0x3D, 0x3C, 0x00, 0x01, 0x0F}, 1, false, ""},
        {{0x31, 0x19, 0x3D, 0x3C, 0x00, 0x01, 0x0F, 0x2F, 0xFF, 1, 2, 3, 4, 0x0C, 0x32},
         1,
         true,
         "Timestamp: 01:01:00\r\n\r\nConfiguration Data CRC: 0001H\r\n\r\nSite 2:\r\n"
         "Average speed: Unknown!\r\nFlow (vehicles per minute): Category 1: 1, Category 2: 2, "
         "Category 3: 3, Category 4: 4\r\nAverage headway: 1.2 seconds\r\nOccupancy: 50 %"},
        {{0x31, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF6, 0x45, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
          0x00, 0x00, 0x00},
         2,
         true,
         "Timestamp: 00:00:00\r\n\r\nConfiguration Data CRC: 0000H\r\n\r\nSite 4, Lane 5:\r\n"
         "Flow (vehicles per minute): Category 1: Unknown!, Category 2: Unknown!, Category 3: "
         "Unknown!, "
         "Category 4: Unknown!\r\nAverage headway: Unknown!\r\n\r\nFlow (vehicles per minute): "
         "Category 1: 0, Category 2: 0, Category 3: 0, Category 4: 0\r\nAverage headway: 0.0 "
         "seconds\r\n"},
        {{0x31, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x10, 0xFF},
         1,
         true,
         "Timestamp: 00:00:00\r\n\r\nConfiguration Data CRC: 0000H\r\n\r\nSite 1, Lane "
         "0:\r\nOccupancy: Unknown!"},
        {{0x31, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x10, 0xFF, 0x20}, 1, false, ""},
        {{0x31, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}, 0, false, ""},
        {{0x30, 0x08, 0x1E, 0x00, 0xAB, 0xCD, 0x01, 0x1F, 0x64}, 1, false, ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        TrafficData message(c.bytes, c.laneCount);
        EXPECT_EQ(message.describe(), c.valid) << "case " << i;
        if (c.valid) {
            EXPECT_EQ(message.getDescription(), c.description) << "case " << i;
        } else {
            EXPECT_TRUE(message.getDescription().empty()) << "case " << i;
        }
    }
    EXPECT_EQ(TrafficData(speedOnly, 1).getName(), "TRAFFIC DATA");
}

TEST(MessageTraffic, TrafficDataSpeedConversion)
{
    const struct {
        std::uint8_t kph;
        const char* text;
    } cases[] = {{0, "0 kph = 0.0 mph"},
                 {1, "1 kph = 0.6 mph"},
                 {80, "80 kph = 49.7 mph"},
                 {254, "254 kph = 157.9 mph"}};
    for (const auto& c : cases) {
        // The message has zero time and CRC, speed selected, location 0x1F and the speed byte
        // under test; mph is printed to one decimal place.
        TrafficData message(ByteSequence{0x31, 0, 0, 0, 0, 0, 0x01, 0x1F, c.kph}, 1);
        ASSERT_TRUE(message.describe());
        EXPECT_NE(message.getDescription().find(std::string("Average speed: ") + c.text + "\r\n"),
                  std::string::npos)
            << c.text;
    }
}

TEST(MessageTraffic, TrafficDataOddLaneCountsStayInsideTheMessage)
{
    // Selection 0x0F needs seven bytes per lane after location 0x1F, exactly what is there. One
    // lane fits; two lanes or the largest int32 would run past the end and are refused.
    const ByteSequence bytes{0x31, 0, 0, 0, 0, 0, 0x0F, 0x1F, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_TRUE(TrafficData(bytes, 1).describe());
    EXPECT_FALSE(TrafficData(bytes, 2).describe());
    EXPECT_FALSE(TrafficData(bytes, 0x7FFFFFFF).describe());
    // A negative count reads no lane group: every byte is taken as a location.
    TrafficData negative(bytes, -1);
    ASSERT_TRUE(negative.describe());
    EXPECT_NE(negative.getDescription().find("Site 0, Lane 7:"), std::string::npos);
}

// ---- VEHICLE DATA

TEST(MessageTraffic, VehicleDataOneVehicle)
{
    // Code 0x33 and time 10:30:45 come first, then four bytes per vehicle: location 0x1F (site 1,
    // lane 15, printed ALL), speed 0x50 = 80 kph, length 0x2D = 45 tenths of a metre and headway
    // 0x0C = 12 tenths of a second.
    VehicleData message(ByteSequence{0x33, 0x0A, 0x1E, 0x2D, 0x1F, 0x50, 0x2D, 0x0C});
    EXPECT_EQ(message.getName(), "VEHICLE DATA");
    ASSERT_TRUE(message.describe());
    EXPECT_EQ(message.getDescription(),
              "Timestamp: 10:30:45\r\nLocation: site: 1, lane: ALL ; Speed: 80 kph = 49.7 mph;  "
              "Length: 4.5m; Headway: 1.2s");
    EXPECT_EQ(message.getVehicleCount(), 1);
    Timestamp time;
    std::int32_t speed = 0, length = 0, site = 0, lane = 0, headway = 0;
    message.getVehicle(time, speed, length, site, lane, headway);
    EXPECT_EQ(time.toString(), "10:30:45");
    EXPECT_EQ(speed, 80);
    EXPECT_EQ(length, 45);
    EXPECT_EQ(site, 1);
    EXPECT_EQ(lane, 15);
    EXPECT_EQ(headway, 12);
}

TEST(MessageTraffic, VehicleDataLimitsAndLanes)
{
    // A byte of 255 prints with >= as the top of its range. Location 0x43 is site 4, lane 3, and
    // 0x20 is site 2, lane 0.
    VehicleData message(
        ByteSequence{0x33, 0x00, 0x00, 0x00, 0x43, 0xFF, 0xFF, 0xFF, 0x20, 0x00, 0x00, 0x00});
    ASSERT_TRUE(message.describe());
    EXPECT_EQ(message.getDescription(),
              "Timestamp: 00:00:00\r\n"
              "Location: site: 4, lane: 3; Speed: >= 255 kph = 158.6 mph;  Length: >= 25.5m; "
              "Headway: >= 25.5s\r\n"
              "Location: site: 2, lane: 0; Speed: 0 kph = 0.0 mph;  Length: 0.0m; Headway: 0.0s");
    Timestamp time;
    std::int32_t speed = -1, length = -1, site = -1, lane = -1, headway = -1;
    message.getVehicle(time, speed, length, site, lane, headway);
    EXPECT_EQ(site, 2);  // the last vehicle decoded
    EXPECT_EQ(speed, 0);
}

TEST(MessageTraffic, VehicleDataLengthsAndCode)
{
    // Among these cases, only lengths 8, 12 and 1024 with code 0x33 are accepted. getVehicleCount
    // is (length - 4) / 4 even for refused lengths, so 10 bytes count one vehicle.
    const struct {
        std::size_t length;
        std::uint8_t code;
        bool valid;
    } cases[] = {{0, 0x33, false}, {4, 0x33, false},   {7, 0x33, false},
                 {8, 0x33, true},  {9, 0x33, false},   {10, 0x33, false},
                 {12, 0x33, true}, {1024, 0x33, true}, {8, 0x32, false}};
    for (const auto& c : cases) {
        ByteSequence bytes(c.length, 0x00);
        if (c.length > 0)
            bytes[0] = c.code;
        VehicleData message(bytes);
        EXPECT_EQ(message.describe(), c.valid) << c.length;
        EXPECT_EQ(message.getVehicleCount(), c.length < 4 ? 0 : std::int32_t((c.length - 4) / 4));
    }
}

TEST(MessageTraffic, ExtractVehicle)
{
    // The fake clock gives messages that are never described a known time, 01:02:03.
    platform::ScopedFakeClock clock(timeOfDay(1, 2, 3));
    const ByteSequence bytes{0x33, 0x0A, 0x1E, 0x2D, 0x1F, 0x50,
                             0x2D, 0x0C, 0x32, 0x64, 0x28, 0x14};
    VehicleData message(bytes);
    ASSERT_TRUE(message.describe());
    EXPECT_EQ(message.getVehicleCount(), 2);

    // extractVehicle copies the code, the time bytes and the chosen vehicle's four bytes into a
    // new message that already has its description and values.
    VehicleData second = message.extractVehicle(1);
    EXPECT_EQ(second.getBytes(), (ByteSequence{0x33, 0x0A, 0x1E, 0x2D, 0x32, 0x64, 0x28, 0x14}));
    EXPECT_EQ(second.getDescription(),
              "Timestamp: 10:30:45\r\nLocation: site: 3, lane: 2; Speed: 100 kph = 62.2 mph;  "
              "Length: 4.0m; Headway: 2.0s");
    Timestamp time;
    std::int32_t speed = 0, length = 0, site = 0, lane = 0, headway = 0;
    second.getVehicle(time, speed, length, site, lane, headway);
    EXPECT_EQ(time.toString(), "10:30:45");
    EXPECT_EQ(speed, 100);
    EXPECT_EQ(site, 3);
    EXPECT_EQ(lane, 2);

    VehicleData first = message.extractVehicle(0);
    EXPECT_EQ(first.getBytes(), (ByteSequence{0x33, 0x0A, 0x1E, 0x2D, 0x1F, 0x50, 0x2D, 0x0C}));

    for (std::int32_t index : {-1, 2, 1000}) {
        // Indexes below zero, or at or past the vehicle count, give an empty, undescribed message.
        VehicleData outside = message.extractVehicle(index);
        EXPECT_TRUE(outside.getBytes().empty()) << index;
        EXPECT_TRUE(outside.getDescription().empty()) << index;
        EXPECT_EQ(outside.getVehicleCount(), 0);
        outside.getVehicle(time, speed, length, site, lane, headway);
        EXPECT_EQ(time.toString(), "01:02:03");  // made now, never described
    }
}
