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

// ---- Logging and statistics texts ----

// Waits for the check statistics counters.
void Processor::logCheckStatistics() {}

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

