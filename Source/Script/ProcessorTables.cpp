// The processor's vehicle and alert tables and its reach into the Engineer's Terminal script
// driver (MODE ENGTERM): both used on the script driver's thread only, without a lock.

#include <memory>

#include "Platform/SerialLine.h"
#include "Script/EtScriptDriver.h"
#include "Script/EtSerialPortAdapter.h"
#include "Script/GlobalParaSetting.h"
#include "Script/Processor.h"

// The table is emptied whenever the Engineer's Terminal is closed (see closeEngineersTerminal).
void Processor::addVehicleData(const VehicleData& vehicle)
{
    m_tables.addVehicleData(vehicle);
}

void Processor::addAlert(const DraskAlert& alert)
{
    m_tables.addAlert(alert);
}

std::int32_t Processor::vehicleField(std::int32_t index, const std::string& fieldName)
{
    return m_tables.vehicleField(index, fieldName);
}

std::int32_t Processor::alertField(std::int32_t index, const std::string& fieldName)
{
    return m_tables.alertField(index, fieldName);
}

std::int32_t Processor::vehicleExists(std::int32_t index)
{
    // The script sees existence as 1 or 0.
    return m_tables.vehicleExists(index) ? 1 : 0;
}

std::int32_t Processor::alertExists(std::int32_t index)
{
    return m_tables.alertExists(index) ? 1 : 0;
}

std::int32_t Processor::circuitValue(std::int32_t circuit)
{
    // Without an Engineer's Terminal driver every circuit reads 0, not an error; otherwise the
    // circuit number goes to the driver unchanged.
    EtScriptDriver* driver = getEtScriptDriver();
    return driver != nullptr && driver->getModemSignal(circuit) ? 1 : 0;
}

void Processor::setRts(std::int32_t mode)
{
    // With no such driver installed, the RTS request is dropped.
    if (EtScriptDriver* driver = getEtScriptDriver())
        driver->setRtsMode(mode);
}

void Processor::setSccDevice(SccDevice* adapter)
{
    m_adapter.store(adapter);
}

// Yields null both when no driver of the kind is installed and when the one installed is not an
// EtScriptDriver.
EtScriptDriver* Processor::getEtScriptDriver() const
{
    // Looked up each time: a test may replace the driver of the kind.
    return dynamic_cast<EtScriptDriver*>(getDriver(DriverKind::EngineersTerminal));
}

EngineersTerminalInterface& Processor::getEngineersTerminal()
{
    // Rebound on each call so the returned terminal uses whichever driver is installed now, which
    // may be none.
    m_engineersTerminal.setDriver(getEtScriptDriver());
    return m_engineersTerminal;
}

void Processor::buildEngineersTerminalDriver(std::unique_ptr<platform::SerialLine> line)
{
    // Replaces any driver of this kind; the serial line's ownership moves into the adapter and the
    // adapter's into the driver.
    setDriver(DriverKind::EngineersTerminal,
              std::make_unique<EtScriptDriver>(
                  *this, m_router, m_logger, m_uiQueue, m_configuration,
                  m_terminalSetting,
                  std::make_unique<EtSerialPortAdapter>(std::move(line))));
}

void Processor::closeEngineersTerminal()
{
    if (EtScriptDriver* driver = getEtScriptDriver())
        driver->closePort();
    // The tables are cleared even when there is no driver to close.
    m_tables.clear();
}

void Processor::requestEngineersTerminalBaudRate(std::int32_t rate)
{
    if (EtScriptDriver* driver = getEtScriptDriver())
        driver->requestBaudRate(rate);
}

void Processor::setEngineersTerminalDtr(bool on)
{
    // Without a driver DTR requests are ignored.
    EtScriptDriver* driver = getEtScriptDriver();
    if (driver == nullptr)
        return;
    if (on)
        driver->raiseDtr();
    else
        driver->lowerDtr();
}
