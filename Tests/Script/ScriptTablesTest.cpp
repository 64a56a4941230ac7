// The ENGTERM vehicle and alert tables behind VEHICLE[i] and ALERT[i], and the field names the
// parser checks them against.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Protocol/Outstation/DraskAlert.h"
#include "Protocol/Outstation/VehicleData.h"
#include "Script/FrameMessage.h"
#include "Script/ScriptTables.h"

namespace {

// A described one-vehicle message whose fields all derive from n: time n%24:n%60:(n+1)%60, site
// n%16, lane (n+3)%16, speed n%256, length (n+1)%256, headway (n+2)%256.
VehicleData vehicle(int n)
{
    // The cast wraps values above 255, so speed for n = 2000 is 2000 % 256 = 208, matching the n %
    // 256 in the field tables.
    const auto b = [](int v) { return static_cast<std::uint8_t>(v); };
    // Site goes in the high nibble and lane in the low nibble of the fifth byte; for n = 5 that is
    // site 5, lane 8, giving 0x58.
    VehicleData message(ByteSequence{0x33, b(n % 24), b(n % 60), b((n + 1) % 60),
                                     b(((n % 16) << 4) | ((n + 3) % 16)), b(n), b(n + 1),
                                     b(n + 2)});
    // A failed describe records a test failure, but the message is still returned.
    EXPECT_TRUE(message.describe());
    return message;
}

// A described DRASK ALERT: type 1 + n%5, sequence n%256, site (n+1)%256, lane bits (n+2)%256.
DraskAlert alert(int n)
{
    const auto b = [](int v) { return static_cast<std::uint8_t>(v); };
    // Here the fifth byte is the alert type, kept in 1..5 by 1 + n % 5; sequence, site and data
    // follow.
    DraskAlert message(ByteSequence{0x30, b(n % 24), b(n % 60), b((n + 1) % 60), b(1 + n % 5),
                                    b(n), b(n + 1), b(n + 2)});
    EXPECT_TRUE(message.describe());
    return message;
}

// A field name paired with the value it should read for the n used to build that entry.
struct FieldCase {
    const char* name;
    int (*expected)(int n);
};

const FieldCase kVehicleFields[] = {
    {".timestamp.hours", [](int n) { return n % 24; }},
    {".timestamp.minutes", [](int n) { return n % 60; }},
    {".timestamp.seconds", [](int n) { return (n + 1) % 60; }},
    {".location.site", [](int n) { return n % 16; }},
    {".location.lane", [](int n) { return (n + 3) % 16; }},
    {".speed", [](int n) { return n % 256; }},
    {".length", [](int n) { return (n + 1) % 256; }},
    {".headway", [](int n) { return (n + 2) % 256; }},
    // Alert fields and the exists form give nothing here.
    {".type", [](int) { return 0; }},
    {".exists", [](int) { return 0; }},
    {"endfield", [](int) { return 0; }},
};

// The last two names are vehicle fields, which read 0 for an alert.
const FieldCase kAlertFields[] = {
    {".timestamp.hours", [](int n) { return n % 24; }},
    {".timestamp.minutes", [](int n) { return n % 60; }},
    {".timestamp.seconds", [](int n) { return (n + 1) % 60; }},
    {".type", [](int n) { return 1 + n % 5; }},
    {".sequence", [](int n) { return n % 256; }},
    {".site", [](int n) { return (n + 1) % 256; }},
    {".data", [](int n) { return (n + 2) % 256; }},
    {".speed", [](int) { return 0; }},
    {".location.site", [](int) { return 0; }},
};

TEST(ScriptTables, EmptyTablesHoldNothing)
{
    // On empty tables, index 0 does not exist and field reads give 0.
    const ScriptTables tables;
    EXPECT_FALSE(tables.vehicleExists(0));
    EXPECT_FALSE(tables.alertExists(0));
    EXPECT_EQ(tables.vehicleField(0, ".speed"), 0);
    EXPECT_EQ(tables.alertField(0, ".type"), 0);
}

TEST(ScriptTables, VehiclesKeepTheNewest2000InOrderWithEveryField)
{
    ScriptTables tables;
    // The loop adds 2001 vehicles, one over the 2000 cap, so the first one (n = 0) is dropped.
    for (int n = 0; n < 2001; ++n)
        tables.addVehicleData(vehicle(n));

    EXPECT_EQ(tables.vehicleCount(), 2000u);
    EXPECT_TRUE(tables.vehicleExists(1999));
    EXPECT_FALSE(tables.vehicleExists(2000));
    EXPECT_FALSE(tables.vehicleExists(-1));
    // Reads out of range on either side give 0 rather than failing.
    EXPECT_EQ(tables.vehicleField(-1, ".speed"), 0);
    EXPECT_EQ(tables.vehicleField(2000, ".speed"), 0);
    // Entry 0 is the second vehicle received, entry 1999 the newest.
    for (const int index : {0, 1, 1000, 1999}) {
        // Entry index holds vehicle n = index + 1. For entry 1999, n = 2000, so hours = 2000 % 24
        // = 8 and speed = 208.
        const int n = index + 1;
        for (const FieldCase& field : kVehicleFields) {
            SCOPED_TRACE(std::string(field.name) + " of entry " + std::to_string(index));
            EXPECT_EQ(tables.vehicleField(index, field.name), field.expected(n));
        }
    }
}

TEST(ScriptTables, AlertsKeepTheNewest500InOrderWithEveryField)
{
    ScriptTables tables;
    // The loop adds 501 alerts against the 500 cap, so entry i holds alert n = i + 1.
    for (int n = 0; n < 501; ++n)
        tables.addAlert(alert(n));

    EXPECT_EQ(tables.alertCount(), 500u);
    EXPECT_TRUE(tables.alertExists(499));
    EXPECT_FALSE(tables.alertExists(500));
    EXPECT_FALSE(tables.alertExists(-1));
    // For entry 250, n = 251: type = 1 + 251 % 5 = 2, site = 252, data = 253.
    for (const int index : {0, 250, 499}) {
        const int n = index + 1;
        for (const FieldCase& field : kAlertFields) {
            SCOPED_TRACE(std::string(field.name) + " of entry " + std::to_string(index));
            EXPECT_EQ(tables.alertField(index, field.name), field.expected(n));
        }
    }
}

TEST(ScriptTables, ClearEmptiesBoth)
{
    ScriptTables tables;
    tables.addVehicleData(vehicle(1));
    tables.addAlert(alert(1));
    tables.clear();
    EXPECT_FALSE(tables.vehicleExists(0));
    EXPECT_FALSE(tables.alertExists(0));
}

TEST(FrameMessageFields, AlertAndVehicleListsAcceptOnlyTheirOwnFields)
{
    // The second argument selects the alert list when true and the vehicle list when false.
    const char* both[] = {".exists", ".timestamp.hours", ".timestamp.minutes",
                          ".timestamp.seconds"};
    const char* vehicleOnly[] = {".location.site", ".location.lane", ".speed", ".length",
                                 ".headway"};
    const char* alertOnly[] = {".type", ".sequence", ".site", ".data"};
    for (const char* name : both) {
        EXPECT_TRUE(FrameMessage::findField(name, false)) << name;
        EXPECT_TRUE(FrameMessage::findField(name, true)) << name;
    }
    for (const char* name : vehicleOnly) {
        EXPECT_TRUE(FrameMessage::findField(name, false)) << name;
        EXPECT_FALSE(FrameMessage::findField(name, true)) << name;
    }
    for (const char* name : alertOnly) {
        EXPECT_FALSE(FrameMessage::findField(name, false)) << name;
        EXPECT_TRUE(FrameMessage::findField(name, true)) << name;
    }
    // Names are case-sensitive and need the leading dot; the end marker and the empty name are
    // refused by both lists.
    for (const char* name : {"endfield", ".Speed", "speed", ""}) {
        EXPECT_FALSE(FrameMessage::findField(name, false)) << name;
        EXPECT_FALSE(FrameMessage::findField(name, true)) << name;
    }
}

TEST(FrameMessageFields, CodesFollowTheTableOrder)
{
    // Codes 0 to 12 follow this order, vehicle fields then alert-only fields, and findVehicleField
    // also accepts the alert names.
    const char* names[] = {".exists", ".timestamp.hours", ".timestamp.minutes",
                           ".timestamp.seconds", ".location.site", ".location.lane",
                           ".speed", ".length", ".headway", ".type", ".sequence", ".site",
                           ".data"};
    for (int code = 0; code < 13; ++code)
        EXPECT_EQ(FrameMessage::findVehicleField(names[code]), code) << names[code];
    // The end marker gets a code outside 0..12.
    const std::int32_t none = FrameMessage::findVehicleField("endfield");
    EXPECT_TRUE(none < 0 || none > 12);
}

}  // namespace
