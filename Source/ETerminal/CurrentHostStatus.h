#pragma once

#include <cstdint>
#include <string>

#include "MultiThread/CriticalSection.h"

class HostStatus;

// What the device at the other end of the Engineer's Terminal link last said about itself in a
// HOST STATUS: outstation or transponder, its address, its logging bits. Written by the driver
// threads, read by the main window after WM_VESK_ET_HOST_STATUS. Once a value has been stored it
// stays until overwritten, across disconnections and reconnections.
class CurrentHostStatus {
public:
    CurrentHostStatus();
    virtual ~CurrentHostStatus();
    CurrentHostStatus(const CurrentHostStatus&) = delete;
    CurrentHostStatus& operator=(const CurrentHostStatus&) = delete;

    // 1 outstation, 0 transponder.
    void setDeviceType(std::uint8_t value);
    void setLoggingFlags(bool alerts, bool vehicleData);
    void setDeviceAddress(std::uint8_t address);
    // Stores all three from a received HOST STATUS; returns the device's address.
    std::uint8_t update(const HostStatus& status);

    // Each fills its outputs (the initial values before anything was stored) and returns whether
    // the value has been stored.
    bool getDeviceType(std::uint8_t& value) const;
    bool getLoggingFlags(bool& alerts, bool& vehicleData) const;
    bool getDeviceAddress(std::uint8_t& address) const;

    // The main window's three host fields: "Outstation" / "Transponder", the address as three
    // octal digits, the logging control text; "Unknown" for a value not stored yet.
    std::string hostTypeText() const;
    std::string hostAddressText() const;
    std::string loggingControlText() const;

private:
    mutable CriticalSection m_lock;
    std::uint8_t m_deviceType = 1;
    bool m_deviceTypeSet = false;
    bool m_loggingFlagsSet = false;
    bool m_alertsLogging = false;
    bool m_vehicleDataLogging = false;
    bool m_deviceAddressSet = false;
    std::uint8_t m_deviceAddress = 0;
};
