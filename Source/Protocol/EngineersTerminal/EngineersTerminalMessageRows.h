#pragma once

#include "Protocol/EngineersTerminal/HostStatus.h"
#include "Protocol/EngineersTerminal/LinkMessageReport.h"
#include "Protocol/EngineersTerminal/LoggingControl.h"
#include "Protocol/EngineersTerminal/StationStatusData.h"
#include "Protocol/EngineersTerminal/StationStatusRequest.h"
#include "Protocol/EngineersTerminal/StlBaudRateReply.h"
#include "Protocol/EngineersTerminal/StlBaudRateRequest.h"
#include "Protocol/EngineersTerminal/StlBaudRatesSet.h"
#include "Protocol/EngineersTerminal/StlFaultReportReply.h"
#include "Protocol/EngineersTerminal/StlFaultReportRequest.h"
#include "Protocol/EngineersTerminal/StlLoopStatusReply.h"
#include "Protocol/EngineersTerminal/StlLoopStatusRequest.h"
#include "Protocol/MessageTable.h"
#include "Protocol/StationModelLookup.h"

// The messages of the Engineer's Terminal link alone. The outstation-link messages it also
// carries have their rows in Outstation/OutstationMessageRows.h. Off that link these classes
// take their family's default type. See MessageTable.h for what a row says.

namespace engineersTerminalRows {

// LINK MESSAGE REPORT (0x32): about the host transponder's configured outstation at the
// report's slave address (byte 5).
inline std::unique_ptr<DraskMessage> linkMessageReport(const MessageDecoder& decoder,
                                                       const MessageDecoder::Arguments&)
{
    const ByteSequence& bytes = decoder.bytes();
    const TransponderLookup* host = decoder.transponder();
    const OutstationLookup* outstation = nullptr;
    if (host != nullptr && bytes.size() > 5)
        outstation = host->findStaticOutstation(bytes[5]);
    return std::make_unique<LinkMessageReport>(bytes, outstation);
}

}  // namespace engineersTerminalRows

inline constexpr MessageRow kEngineersTerminalMessageRows[] = {
    // ---- VeskToOutstation
    messageRow<LoggingControl>("LoggingControl").onEngineersTerminalAs(LogType::EtLoggingControl),
    messageRow<StlBaudRatesSet>("StlBaudRatesSet")
        .onEngineersTerminalAs(LogType::EtStlBaudRatesSet),
    messageRow<StlBaudRateRequest>("StlBaudRateRequest")
        .onEngineersTerminalAs(LogType::EtStlBaudRateRequest),
    messageRow<StlFaultReportRequest>("StlFaultReportRequest")
        .onEngineersTerminalAs(LogType::EtStlFaultReportRequest),
    messageRow<StlLoopStatusRequest>("StlLoopStatusRequest")
        .onEngineersTerminalAs(LogType::EtStlLoopStatusRequest),

    // ---- OutstationToVesk
    messageRow<HostStatus>("HostStatus")
        .decodedIn({DecodeTable::EngineersTerminal}, fromBytes<HostStatus>)
        .onEngineersTerminalAs(LogType::EtHostStatus),
    messageRow<StlBaudRateReply>("StlBaudRateReply")
        .decodedIn({DecodeTable::EngineersTerminal}, fromBytes<StlBaudRateReply>)
        .onEngineersTerminalAs(LogType::EtStlBaudRateReply),
    // The two long STL replies keep their types off the terminal's link too.
    messageRow<StlFaultReportReply>("StlFaultReportReply")
        .decodedIn({DecodeTable::EngineersTerminal}, fromBytes<StlFaultReportReply>)
        .logsAs(LogType::StlFaultReportReply)
        .onEngineersTerminalAs(LogType::StlFaultReportReply),
    messageRow<StlLoopStatusReply>("StlLoopStatusReply")
        .decodedIn({DecodeTable::EngineersTerminal}, fromBytes<StlLoopStatusReply>)
        .logsAs(LogType::StlLoopStatusReply)
        .onEngineersTerminalAs(LogType::StlLoopStatusReply),

    // ---- VeskToTransponder
    messageRow<StationStatusRequest>("StationStatusRequest")
        .onEngineersTerminalAs(LogType::EtStationStatusRequest),

    // ---- TransponderToVesk
    messageRow<StationStatusData>("StationStatusData")
        .decodedIn({DecodeTable::EngineersTerminal}, fromBytes<StationStatusData>)
        .onEngineersTerminalAs(LogType::EtStationStatusData),
    messageRow<LinkMessageReport>("LinkMessageReport")
        .decodedIn({DecodeTable::EngineersTerminal}, engineersTerminalRows::linkMessageReport)
        .onEngineersTerminalAs(LogType::EtLinkMessageReport),
};
