// Bodies of the processor's operations whose own sources have not landed yet. Each group goes
// when its file arrives: texts and the device IP table (ProcessorText.cpp), devices
// (ProcessorDevices.cpp), requests (ProcessorRequests.cpp), poll and reply control
// (ProcessorPoll.cpp), tables and the Engineer's Terminal (ProcessorTables.cpp), drivers and
// check statistics (ProcessorDrivers.cpp). Statements whose operation is missing end the run
// with a runtime error that names them.

#include "MultiThread/Lock.h"
#include "Script/Processor.h"
#include "Script/ScriptException.h"

namespace {

[[noreturn]] void notYetAvailable(const std::string& statement)
{
    throw RuntimeException(statement + " is not yet available");
}

}  // namespace

// ---- Vehicle and alert tables, the Engineer's Terminal ----

void Processor::addVehicleData(const VehicleData&) {}
void Processor::addAlert(const DraskAlert&) {}
std::int32_t Processor::vehicleField(std::int32_t, const std::string&)
{
    notYetAvailable("VEHICLE");
}
std::int32_t Processor::alertField(std::int32_t, const std::string&) { notYetAvailable("ALERT"); }
std::int32_t Processor::vehicleExists(std::int32_t) { notYetAvailable("VEHICLE"); }
std::int32_t Processor::alertExists(std::int32_t) { notYetAvailable("ALERT"); }
std::int32_t Processor::circuitValue(std::int32_t) { notYetAvailable("CTS and DSR"); }
void Processor::setRts(std::int32_t) { notYetAvailable("RTS"); }

void Processor::setSccDevice(SccDevice* adapter)
{
    m_adapter.store(adapter);
}

void Processor::closeEngineersTerminal() {}

void Processor::setEngineersTerminalDtr(bool on)
{
    notYetAvailable(on ? "CONNECT in MODE ENGTERM" : "DISCONNECT in MODE ENGTERM");
}

void Processor::requestEngineersTerminalBaudRate(std::int32_t)
{
    notYetAvailable("BAUD in MODE ENGTERM");
}
