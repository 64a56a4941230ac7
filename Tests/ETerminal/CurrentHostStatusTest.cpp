/*
 * Checks CurrentHostStatus, which keeps the host's device type, address and logging flags from its
 * setters. Its getters report whether each value was stored, and it formats the values as display
 * texts.
 */
#include <gtest/gtest.h>

#include "ETerminal/CurrentHostStatus.h"

TEST(CurrentHostStatusTest, NothingStoredBeforeTheFirstHostStatus)
{
    const CurrentHostStatus status;
    // The out values start away from the defaults, which shows that each getter writes them even
    // when it returns false: type 1, address 0, both flags false.
    std::uint8_t type = 9;
    std::uint8_t address = 9;
    bool alerts = true;
    bool vehicleData = true;
    EXPECT_FALSE(status.getDeviceType(type));
    EXPECT_EQ(type, 1);
    EXPECT_FALSE(status.getDeviceAddress(address));
    EXPECT_EQ(address, 0);
    EXPECT_FALSE(status.getLoggingFlags(alerts, vehicleData));
    EXPECT_FALSE(alerts);
    EXPECT_FALSE(vehicleData);
    EXPECT_EQ(status.hostTypeText(), "Unknown");
    EXPECT_EQ(status.hostAddressText(), "Unknown");
    EXPECT_EQ(status.loggingControlText(), "Unknown");
}

TEST(CurrentHostStatusTest, HostFieldTexts)
{
    // The address text is the address as three octal digits: 5 is '005', 8 is '010', 255 is '377'.
    // The logging text depends on the type. Type 1 names DRASK Alerts and Vehicle Data; type 0
    // names Link 0 for the alerts flag and Link 1 for the vehicle data flag. Both flags off read
    // 'Disabled'.
    const struct {
        std::uint8_t type;
        std::uint8_t address;
        bool alerts;
        bool vehicleData;
        const char* typeText;
        const char* addressText;
        const char* loggingText;
    } cases[] = {
        {1, 5, true, true, "Outstation", "005", "DRASK Alerts & Vehicle Data"},
        {0, 5, true, true, "Transponder", "005", "Link 0 & Link 1"},
        {1, 255, false, false, "Outstation", "377", "Disabled"},
        {1, 8, true, false, "Outstation", "010", "DRASK Alerts"},
        {0, 8, false, true, "Transponder", "010", "Link 1"},
    };
    for (const auto& c : cases) {
        CurrentHostStatus status;
        // The writers' order: type, address, logging flags.
        status.setDeviceType(c.type);
        status.setDeviceAddress(c.address);
        status.setLoggingFlags(c.alerts, c.vehicleData);
        EXPECT_EQ(status.hostTypeText(), c.typeText);
        EXPECT_EQ(status.hostAddressText(), c.addressText);
        EXPECT_EQ(status.loggingControlText(), c.loggingText);
    }
}

// Kept across disconnection and reconnection: nothing clears a stored value, only a new one
// overwrites it.
TEST(CurrentHostStatusTest, ValuesStayUntilOverwritten)
{
    CurrentHostStatus status;
    status.setDeviceType(0);
    status.setDeviceAddress(12);
    status.setLoggingFlags(false, true);

    std::uint8_t type = 1;
    std::uint8_t address = 0;
    bool alerts = true;
    bool vehicleData = false;
    EXPECT_TRUE(status.getDeviceType(type));
    EXPECT_EQ(type, 0);
    EXPECT_TRUE(status.getDeviceAddress(address));
    EXPECT_EQ(address, 12);
    EXPECT_TRUE(status.getLoggingFlags(alerts, vehicleData));
    EXPECT_FALSE(alerts);
    EXPECT_TRUE(vehicleData);

    status.setDeviceType(1);
    EXPECT_TRUE(status.getDeviceType(type));
    EXPECT_EQ(type, 1);
    // Address 12 is '014' in octal; with the type now 1, the flags (false, true) read as Vehicle
    // Data.
    EXPECT_EQ(status.hostAddressText(), "014");
    EXPECT_EQ(status.loggingControlText(), "Vehicle Data");
}
