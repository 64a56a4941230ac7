#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "Protocol/Frames/PrecisionTimestamp.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Utility/ByteSequence.h"

#include "Comms/Services.h"

class AlertLogger;
class CommsStatistics;
class Logger;
class ReplayDirectionTracker;
class SDLCLogger;
class SDLCParser;

// The adapter kinds, as `getDeviceType` reports them. 1 is not used.
enum SccDeviceType : std::int32_t {
    SccDeviceNone = 0,  // no adapter, or the simulated one
    SccDeviceHD717 = 2,
    SccDeviceSL3612 = 3,
    SccDeviceMicroGate = 4,
};

// A set of line settings, 0 to 14, chosen per operating mode; 10 is the resting profile.
using LinkProfile = std::int32_t;
constexpr LinkProfile kRestingLinkProfile = 10;

// The name of an adapter kind in the "Select Serial Device" menu; "None" for any other value.
std::string sccDeviceTypeName(std::int32_t type);

// The one adapter through which every serial driver sends, receives and monitors frames. One
// driver thread at a time uses it for frames while the GUI thread calls the set-up operations.
// Link failures are never thrown: each is reported in four places (trace line, event-log record,
// alert, statistics) and the caller sees false.
class SccDevice {
public:
    // The services are not owned and outlive the adapter: it writes the trace, replays from the
    // replay source, reports to the alert list and the event log and counts in the statistics.
    explicit SccDevice(Services& services);
    virtual ~SccDevice();
    SccDevice(const SccDevice&) = delete;
    SccDevice& operator=(const SccDevice&) = delete;

    // The reply to the last transmitted command, if one is available.
    virtual bool receive(SDLCFrame& frame) = 0;
    // 2400, 4800 or 9600; takes effect at the latest before the next transmission.
    virtual bool setBaudRate(std::int32_t baud) = 0;
    virtual bool transmit(const SDLCFrame& frame) = 0;
    // Monitor read: the next frame seen on the line, or in replay mode the next replayed frame.
    // False when there is nothing or the frame carries a failure status.
    virtual bool snoop(SDLCFrame& frame, bool noDelay) = 0;
    virtual void reopen(LinkProfile profile) = 0;
    virtual void initialise() = 0;
    virtual void close() = 0;
    virtual bool isOpen();
    virtual void setStatisticsPaused(bool paused) = 0;
    virtual void setReplayMode(bool on) = 0;
    virtual bool isReplayMode() = 0;
    virtual bool isReplayFinished() = 0;
    virtual void setReplayDelay(std::int32_t ms) = 0;
    virtual void setReplayPaced(bool paced) = 0;
    // The last system error code of a failed transfer, 0 when none; cleared by the call.
    virtual std::uint32_t takeLastError();
    // Records the profile's line settings for the next reopen; false when not supported.
    virtual bool setLinkMode(LinkProfile profile);
    virtual std::int32_t getDeviceType();
    virtual bool supportsLinkModes() = 0;
    virtual void setRts(bool on) = 0;
    virtual void setDtr(bool on) = 0;
    // Whether a frame sent on a line that echoes it (a two-wire line the receiver hears) has yet
    // to come back. A frame received meanwhile was on the line before that one ended, so it
    // cannot answer it. Always false on a line without echo.
    virtual bool isEchoPending() { return false; }

    // 0 monitor without a device, 1 a transponder's outstation link, 2 an LCC's transponder
    // link, 7 Instation-LCC.
    void setMonitorSelector(std::int32_t selector) { m_monitorSelector.store(selector); }
    std::int32_t getMonitorSelector() const { return m_monitorSelector.load(); }
    void setEnhanceBufferDecoding(bool on) { m_enhanceBufferDecoding.store(on); }
    bool getEnhanceBufferDecoding() const { return m_enhanceBufferDecoding.load(); }

    // Monitor buffer: size limit (settings "maxCacheSize"), fill level in per cent, overrun.
    void setMaxCacheSize(std::int32_t size) { m_maxCacheSize.store(size); }
    std::int32_t getMaxCacheSize() const { return m_maxCacheSize.load(); }
    std::int32_t getBufferFill() const { return m_bufferFill.load(); }
    bool isBufferOverrun() const { return m_bufferOverrun.load(); }

    // The station last polled (0 = none, never 255).
    std::uint8_t getLastPolledAddress() const { return m_lastPolledAddress.load(); }

    // The port the last open attempt found held by another program, as the user knows it
    // ("MicroGate SyncLink USB port 2"); empty when that attempt opened or failed otherwise. The
    // main window says so instead of that no adapter was detected.
    std::string portInUse() const;

    // Which statistics a failure report counts, against the report's address.
    enum FailureCount : unsigned {
        CountNothing = 0,
        CountLinkError = 1u << 0,     // countError
        CountTxFailure = 1u << 1,     // countTxFailure
        CountTxError = 1u << 2,       // countTxError
        CountRxFailure = 1u << 3,     // countRxFailure
        CountRxTimeout = 1u << 4,     // countRxTimeout
        CountFramingError = 1u << 5,  // countFramingError
        CountReplyFailure = 1u << 6,  // countReplyFailure
    };

    // The kinds of failed exchange every adapter reports alike.
    enum class FailureKind {
        TxFailure,
        TxError,
        RxFailure,
        RxTimeout,
        InvalidFrame
    };

    // One failed exchange. An empty trace text writes no trace line.
    struct Failure {
        std::string traceText;              // "RX; TIMEOUT; FRAME=" and the like
        ByteSequence traceBytes;            // the bytes concerned
        LogType logType = LogType::System;  // 83 to 88
        std::string summary;                // "RX TIMEOUT" and the like; also the alert's title
        std::string detail;                 // the frame's description
        AlertCategory alertCategory = AlertCategory::None;
        PrecisionTimestamp timestamp;  // now for a live failure, the frame's own when replayed
        unsigned counts = CountNothing;
        std::uint8_t address = 0;

        // Sets the trace text, record type, title and alert category of the kind, and what is
        // counted. A TX ERROR has no trace text of its own: its line shows the check frame too.
        void setKind(FailureKind kind, unsigned failureCounts);
    };

    // The one way of reporting a failed exchange: the trace line, the event-log record, the alert
    // linked to that record, then the statistics, in this order. Returns the record's number.
    std::uint64_t reportFailure(const Failure& failure);
    // A received FRMR: event (84, "FRAME REJECT") and alert (category 2) only. The alert carries
    // the record's number unless told otherwise.
    std::uint64_t reportFrameReject(const SDLCFrame& frame, const PrecisionTimestamp& timestamp,
                                    bool linkAlertToRecord = true);

protected:
    // Replay read, steps 1 and 2: waits the replay delay when pacing is on and noDelay is false,
    // then takes the next frame of the replay source. False when none is left (the caller goes on
    // with its live read).
    bool takeReplayFrame(SDLCFrame& frame, bool noDelay, bool paced, std::int32_t delayMs);
    // Replay read, steps 3 to 5 for a taken frame: a failure status is logged and alerted with the
    // frame's own time stamp, an FRMR is reported, a broadcast clears the polled address. Returns
    // whether the frame's status is OK.
    bool reportReplayedFrame(const SDLCFrame& frame, bool linkFrameRejectToRecord);
    // The same for the adapters that keep a replayed trace's statistics by direction: also counts
    // the frame through the tracker and sets the polled address as it says.
    bool reportTrackedReplayFrame(const SDLCFrame& frame, ReplayDirectionTracker& tracker);
    // A transmitted frame read back other than sent: the trace line with both, then the report.
    void reportTxError(const SDLCFrame& frame, const ByteSequence& readBack, std::uint8_t address,
                       const PrecisionTimestamp& timestamp);

    void setLastPolledAddress(std::uint8_t address) { m_lastPolledAddress.store(address); }
    // Notes the outcome of an open attempt: the port held elsewhere, or empty.
    void setPortInUse(std::string port);
    void setBufferFill(std::int32_t percent) { m_bufferFill.store(percent); }
    void setBufferOverrun(bool overrun) { m_bufferOverrun.store(overrun); }

    SDLCLogger& trace() { return *m_trace; }
    SDLCParser& replaySource() { return *m_replaySource; }
    AlertLogger& alerts() { return *m_alerts; }
    Logger& eventLog() { return *m_eventLog; }
    CommsStatistics& statistics() { return *m_statistics; }
    Services& services() { return m_services; }

    Services& m_services;
    SDLCLogger* m_trace;
    SDLCParser* m_replaySource;
    AlertLogger* m_alerts;
    Logger* m_eventLog;
    std::atomic<bool> m_bufferOverrun{false};
    std::atomic<std::int32_t> m_maxCacheSize{400};
    std::atomic<std::uint8_t> m_lastPolledAddress{0};
    std::atomic<std::int32_t> m_monitorSelector{0};
    std::atomic<bool> m_enhanceBufferDecoding{false};
    std::atomic<std::int32_t> m_bufferFill{0};
    CommsStatistics* m_statistics;
    std::int32_t m_deviceType = SccDeviceNone;

private:
    mutable std::mutex m_portInUseMutex;
    std::string m_portInUse;
};
