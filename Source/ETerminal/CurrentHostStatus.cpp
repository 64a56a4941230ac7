/*
 * Holds the last reported device type, address and logging bits under one critical section, each
 * with a flag saying whether it was ever stored. update() splits a HostStatus into the three
 * setters, and the text methods read through the getters, so each value is copied under the lock
 * before it is formatted.
 */
#include "ETerminal/CurrentHostStatus.h"

#include "MultiThread/Lock.h"
#include "Protocol/EngineersTerminal/HostStatus.h"
#include "Utility/TextHelpers.h"

CurrentHostStatus::CurrentHostStatus() = default;

CurrentHostStatus::~CurrentHostStatus() = default;

void CurrentHostStatus::setDeviceType(std::uint8_t value)
{
    Lock lock(m_lock);
    m_deviceType = value;
    m_deviceTypeSet = true;
}

void CurrentHostStatus::setLoggingFlags(bool alerts, bool vehicleData)
{
    Lock lock(m_lock);
    m_alertsLogging = alerts;
    m_vehicleDataLogging = vehicleData;
    m_loggingFlagsSet = true;
}

void CurrentHostStatus::setDeviceAddress(std::uint8_t address)
{
    Lock lock(m_lock);
    m_deviceAddress = address;
    m_deviceAddressSet = true;
}

std::uint8_t CurrentHostStatus::update(const HostStatus& status)
{
    bool isOutstation = false;
    std::uint8_t address = 0;
    bool alerts = false;
    bool vehicleData = false;
    status.getStatus(isOutstation, address, alerts, vehicleData);
    // The outstation flag becomes the 1/0 type that the text methods test against zero.
    setDeviceType(isOutstation ? 1 : 0);
    setDeviceAddress(address);
    setLoggingFlags(alerts, vehicleData);
    return address;
}

bool CurrentHostStatus::getDeviceType(std::uint8_t& value) const
{
    Lock lock(m_lock);
    value = m_deviceType;
    return m_deviceTypeSet;
}

bool CurrentHostStatus::getLoggingFlags(bool& alerts, bool& vehicleData) const
{
    Lock lock(m_lock);
    alerts = m_alertsLogging;
    vehicleData = m_vehicleDataLogging;
    return m_loggingFlagsSet;
}

bool CurrentHostStatus::getDeviceAddress(std::uint8_t& address) const
{
    Lock lock(m_lock);
    address = m_deviceAddress;
    return m_deviceAddressSet;
}

std::string CurrentHostStatus::hostTypeText() const
{
    std::uint8_t type = 1;
    if (!getDeviceType(type))
        return "Unknown";
    // Any nonzero stored type reads as an outstation.
    return type != 0 ? "Outstation" : "Transponder";
}

std::string CurrentHostStatus::hostAddressText() const
{
    std::uint8_t address = 0;
    if (!getDeviceAddress(address))
        return "Unknown";
    return byteToOctal(address);
}

std::string CurrentHostStatus::loggingControlText() const
{
    bool alerts = false;
    bool vehicleData = false;
    if (!getLoggingFlags(alerts, vehicleData))
        return "Unknown";
    std::uint8_t type = 1;
    // The stored flag of the type is ignored here: if no type was stored yet, the initial 1 comes
    // back, so the logging text is built as for an outstation.
    getDeviceType(type);
    // Bit 0 carries alerts and bit 1 vehicle data, so alerts alone give 1 and both give 3.
    return HostStatus::loggingText((alerts ? 1 : 0) | (vehicleData ? 2 : 0), type != 0);
}
