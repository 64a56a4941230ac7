// The processor's script comms drivers and its check statistics.

#include "Platform/SerialLine.h"
#include "Script/IpInstationDriver.h"
#include "Script/IpOutstationDriver.h"
#include "Script/MasterDriver.h"
#include "Script/NullDriver.h"
#include "Script/Processor.h"
#include "Script/ProgramStatistics.h"
#include "Script/SlaveDriver.h"

// Each driver gets the processor and the router. The link drivers also get the station set that
// the device lookups read, and both IP drivers share m_ipStations.
void Processor::buildDrivers()
{
    setDriver(DriverKind::Master,
              std::make_unique<MasterDriver>(*this, m_router, m_pollingStations));
    setDriver(DriverKind::Slave,
              std::make_unique<SlaveDriver>(*this, m_router, m_simulatedStations));
    setDriver(DriverKind::Null, std::make_unique<NullDriver>(*this, m_router));
    setDriver(DriverKind::IpInstation,
              std::make_unique<IpInstationDriver>(*this, m_router, m_ipStations));
    setDriver(DriverKind::IpOutstation,
              std::make_unique<IpOutstationDriver>(*this, m_router, m_ipStations));
    // The Engineer's Terminal's COM ports are the kernel's serial devices.
    buildEngineersTerminalDriver(std::make_unique<platform::TermiosSerialLine>());
}

// The pointer is kept on the processor as well as passed to every driver slot that holds a driver.
// Empty slots are skipped.
void Processor::setLinkStatistics(CommsStatistics* statistics)
{
    m_commsStatistics.store(statistics);
    for (auto& driver : m_drivers) {
        if (driver)
            driver->setLinkStatistics(statistics);
    }
}

void Processor::countCheck(CheckCounter counter)
{
    // The enum value is used directly as the counter index.
    m_checkStatistics.increment(static_cast<std::int32_t>(counter));
}

void Processor::resetCheckCounters()
{
    m_checkStatistics.reset();
}
