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

// ---- Texts, INPUT completion, device IP table ----

std::string Processor::formatText(const std::string& text)
{
    return text;
}

std::string Processor::getInputEditText() const
{
    Lock lock(m_lock);
    return m_inputEditText;
}

std::string Processor::getInputDefault() const
{
    Lock lock(m_lock);
    return m_inputDefaultText;
}

void Processor::completeInput(const std::string&)
{
    setVariable(m_inputVariable.load(), m_inputDefault);
    m_waitingForUser.store(false);
}

void Processor::setDeviceIpAddresses(const std::vector<std::uint8_t>& addresses,
                                     const std::vector<std::string>& endpoints)
{
    Lock lock(m_lock);
    m_deviceIpTable.clear();
    for (std::size_t i = 0; i < addresses.size() && i < endpoints.size(); ++i)
        m_deviceIpTable.push_back({addresses[i], endpoints[i]});
}

bool Processor::findDeviceIpAddress(std::uint8_t address, std::string& endpoint)
{
    Lock lock(m_lock);
    for (const auto& entry : m_deviceIpTable) {
        if (entry.address == address) {
            endpoint = entry.endpoint;
            return true;
        }
    }
    return false;
}

void Processor::setDeviceIpAddress(std::uint8_t address, const std::string& endpoint)
{
    Lock lock(m_lock);
    for (auto& entry : m_deviceIpTable) {
        if (entry.address == address) {
            entry.endpoint = endpoint;
            return;
        }
    }
    m_deviceIpTable.push_back({address, endpoint});
}

void Processor::removeDeviceIpAddress(std::uint8_t address, const std::string&)
{
    Lock lock(m_lock);
    for (auto it = m_deviceIpTable.begin(); it != m_deviceIpTable.end(); ++it) {
        if (it->address == address) {
            m_deviceIpTable.erase(it);
            return;
        }
    }
}

void Processor::clearDeviceIpAddresses()
{
    Lock lock(m_lock);
    m_deviceIpTable.clear();
}

bool Processor::splitEndpoint(const std::string&, std::int32_t&, std::int32_t&, std::int32_t&,
                              std::int32_t&, std::int32_t&)
{
    return false;
}

// ---- Logging and statistics texts ----

void Processor::logLegacyString(const std::string&) {}
void Processor::logString(const std::string&) {}
void Processor::logCheckStatistics() {}
void Processor::logCommsStatistics(std::int32_t) {}
void Processor::openLogFile(const std::string&) {}

// ---- Devices, addresses, connections ----

std::int32_t Processor::deviceExists(std::int32_t)
{
    return 0;
}

std::int32_t Processor::transponderExists(std::int32_t)
{
    return 0;
}

std::int32_t Processor::outstationExists(std::int32_t)
{
    return 0;
}

void Processor::setTransponderAddress(std::int32_t address)
{
    m_transponderAddress.store(address);
    m_transponderAddressSet.store(true);
}

void Processor::setOutstationAddress(std::int32_t address)
{
    m_outstationAddress.store(address);
    m_outstationAddressSet.store(true);
}

std::uint8_t Processor::getTransponderAddress()
{
    return static_cast<const Processor&>(*this).getTransponderAddress();
}

std::uint8_t Processor::getOutstationAddress() const
{
    return m_outstationAddressSet.load()
               ? static_cast<std::uint8_t>(m_outstationAddress.load() & 0xFF)
               : 0;
}

std::int32_t Processor::getIpAddressPart(std::int32_t, std::int32_t)
{
    return -1;
}

std::int32_t Processor::getPort(std::int32_t)
{
    return -1;
}

std::int32_t Processor::isConnected(std::int32_t)
{
    return 0;
}

void Processor::connect(std::int32_t) {}
void Processor::disconnect(std::int32_t) {}
void Processor::waitOnConnect(std::int32_t, std::uint8_t) {}
void Processor::waitOnDisconnect(std::int32_t, std::uint8_t) {}

// ---- Requests ----

void Processor::sendDeviceData(std::uint8_t) { notYetAvailable("SEND DEVDATA"); }
void Processor::sendReset(std::uint8_t) { notYetAvailable("SEND RESET"); }
void Processor::sendDeviceModificationRequest(std::uint8_t) { notYetAvailable("SEND DEVMOD"); }
void Processor::sendExtendedStatusRequest(std::uint8_t) { notYetAvailable("SEND EXTSTATUS"); }
void Processor::sendFrame(std::int32_t, const ByteSequence&) { notYetAvailable("SEND FRAME"); }
void Processor::sendMessage(std::uint8_t, const ByteSequence&)
{
    notYetAvailable("SEND MESSAGE");
}
void Processor::sendReplyMessage(std::int32_t, const ByteSequence&)
{
    notYetAvailable("SEND MESSAGE REPLY");
}
void Processor::sendInfo(std::int32_t, const ByteSequence&) { notYetAvailable("SEND INFO"); }
void Processor::sendOutstationControl(std::uint8_t) { notYetAvailable("SEND OSCONTROL"); }
void Processor::sendFaultReportRequest(std::uint8_t) { notYetAvailable("SEND FAULTREPORT"); }
void Processor::sendSiteData(std::uint8_t) { notYetAvailable("SEND SITEDATA"); }
void Processor::sendStationStatusRequest(std::uint8_t)
{
    notYetAvailable("SEND STATIONSTATUS");
}
void Processor::sendLccPoll(std::int32_t) { notYetAvailable("SEND LCCPOLL"); }
void Processor::sendDevicePoll(std::int32_t) { notYetAvailable("SEND DEVPOLL"); }
void Processor::sendLoggingControl() { notYetAvailable("SEND LOGCONTROL"); }
void Processor::broadcastFrame(const ByteSequence&) { notYetAvailable("BROADCAST FRAME"); }
void Processor::broadcastMessage(const ByteSequence&) { notYetAvailable("BROADCAST MESSAGE"); }
void Processor::broadcastTime() { notYetAvailable("BROADCAST TIME"); }

// ---- Poll and reply control ----

void Processor::pollAction(std::int32_t, std::int32_t, const std::string&, const std::string&,
                           const std::string&, const std::string&, std::int32_t)
{
    notYetAvailable("POLL");
}
void Processor::setPolling(std::uint8_t) { notYetAvailable("POLL"); }
void Processor::setIgnore(std::int32_t, std::int32_t, std::uint8_t) { notYetAvailable("IGNORE"); }
void Processor::setIgnoreRr(std::int32_t, std::uint8_t) { notYetAvailable("IGNORE"); }
void Processor::setIgnorePattern(std::int32_t, std::int32_t, std::int32_t)
{
    notYetAvailable("IGNORE");
}
void Processor::setIgnoreRatio(std::int32_t, std::int32_t) { notYetAvailable("IGNORE"); }
void Processor::setRetry(std::int32_t, std::int32_t) { notYetAvailable("RETRY"); }
void Processor::setInfoResponse(std::int32_t, const ByteSequence&, std::int32_t)
{
    notYetAvailable("INFORESPONSE");
}
void Processor::reply(std::int32_t, std::int32_t, std::uint8_t) { notYetAvailable("REPLY"); }
void Processor::replyAlert(std::int32_t, std::int32_t, std::uint8_t)
{
    notYetAvailable("REPLY ALERT");
}
void Processor::setReplyDelay(std::int32_t, std::int32_t) { notYetAvailable("REPLYDELAY"); }
void Processor::overrideReply(std::int32_t, std::int32_t, const ByteSequence&)
{
    notYetAvailable("OVERRIDE");
}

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

void Processor::requestEngineersTerminalBaudRate(std::int32_t)
{
    notYetAvailable("BAUD in MODE ENGTERM");
}
