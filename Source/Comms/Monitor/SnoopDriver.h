#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Comms/Monitor/SDLCDecoder.h"
#include "Comms/Services.h"
#include "MultiThread/Active.h"
#include "MultiThread/CriticalSection.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Utility/ByteSequence.h"
#include "Utility/Timeout.h"

class AlertLogger;
class LCC;
class Logger;
class SccDevice;

// The passive HDLC monitor, and the replay of a recorded trace through the same path. A worker
// thread takes every frame the adapter picks up on the line (or the next replayed frame), logs it
// through the frame filters, joins and decodes the application messages, feeds them to the
// station model as if they had been received, tracks which stations are connected and
// responding, and reports messages that do not decode. It never transmits. It ends by itself on
// an adapter buffer overrun and at the end of a replay, and then posts WM_VESK_SNOOP_STOPPED.
//
// Threads: the loop runs on the monitor thread, or once on the GUI thread for a replay step while
// the thread is stopped. The frame filters, the partial messages and the last frame kinds are
// guarded by the monitor's lock, so the GUI's queue commands may run at any time; the lock is
// never held while the station model or the event log is called.
class SnoopDriver : public Active {
public:
    enum LinkKind : std::int32_t {
        LinkNone = 0,
        LinkOutstation = 1,   // the outstation link of one transponder
        LinkTransponder = 2,  // the LCC-transponder link
    };

    static constexpr std::uint32_t kStopTimeoutMs = 2000;
    static constexpr std::uint32_t kSilenceTimeoutMs = 500;
    // Silent reports after which every station is taken down.
    static constexpr std::int32_t kSilentReports = 3;

    // Nothing is owned. The driver logs to the services' event log, alerts to their alert list
    // and posts to their UI queue. The adapter may be null until setDevice.
    SnoopDriver(SccDevice* adapter, LCC* lcc, Services& services);
    ~SnoopDriver() override;

    // Starts the thread at normal priority; a halt request left over from an earlier run is
    // dropped first.
    bool start();
    bool stop();
    // Signals the stop event without waiting.
    void requestHalt();
    // One pass of the loop on the calling thread, without the replay pause (a replay step).
    // Only while the thread is stopped.
    void step();

    // Only while the thread is stopped (asserted): false and nothing changed otherwise.
    bool setDevice(SccDevice* adapter);
    SccDevice* getDevice() const { return m_adapter; }

    void setTransponderLink(std::uint8_t transponderAddress);
    void setLccLink();
    LinkKind getLinkKind() const { return static_cast<LinkKind>(m_linkKind.load()); }
    std::uint8_t getTransponderAddress() const { return m_transponderAddress.load(); }

    void setShowInformationFrames(bool show);
    void setShowSupervisoryFrames(bool show);
    void setShowUnnumberedFrames(bool show);
    void setShowUnnumberedInformationFrames(bool show);
    bool getShowInformationFrames() const;
    bool getShowSupervisoryFrames() const;
    bool getShowUnnumberedFrames() const;
    bool getShowUnnumberedInformationFrames() const;
    // The decode switch: INFO and UI frames are joined and decoded only while it is set.
    void setShowFrameDescription(bool show) { m_decodeFrames.store(show); }
    bool getShowFrameDescription() const { return m_decodeFrames.load(); }
    void setLogFrames(bool on) { m_logFrames.store(on); }
    bool getLogFrames() const { return m_logFrames.load(); }

    // Forgets the last frame kinds and the partial messages; with the flag, logs that it did.
    void clearQueue(bool log);
    // One system record per partial message, newest first, or one saying there are none.
    void listIncompleteMessages();

    // Read-outs for displays and tests.
    std::int32_t getSilenceCount() const { return m_silenceCount.load(); }
    std::size_t getIncompleteMessageCount() const;
    // The kind of the last valid frame of the address; false when none was seen.
    bool getLastFrameType(std::uint8_t address, FrameType& type) const;

protected:
    std::int32_t run(bool flag) override;

private:
    struct Classification {
        bool log = false;
        bool decode = false;
        bool report = false;
    };

    // The loop; with step true exactly one pass.
    void monitor(bool step);
    void handleFrame(const SDLCFrame& frame);
    bool trackLinkState(const SDLCFrame& frame);
    Classification classifyFrame(const SDLCFrame& frame) const;
    bool decodeFrame(const SDLCFrame& frame);
    bool decodeOutstationLinkFrame(const SDLCFrame& frame);
    bool decodeTransponderLinkFrame(const SDLCFrame& frame);
    void reportBadMessage(const SDLCFrame& frame, const ByteSequence& bytes);
    // Runs decode(complete, bytes) under the lock; a complete message is logged and returned, a
    // bad one reported; null when there is nothing to hand on.
    template <typename Decode>
    std::unique_ptr<DraskMessage> takeDecoded(const SDLCFrame& frame, Decode decode);
    void reportStation(const SDLCFrame& frame, bool linkUp, bool decoded);
    void takeEveryStationDown();
    void notifyStopped(bool step);
    // Whether the station model may be told anything: a configuration is loaded and, on an
    // outstation link, the configuration holds the monitored transponder.
    bool stationsKnown() const;

    Logger& m_logger;
    AlertLogger& m_alerts;
    SccDevice* m_adapter;
    SDLCDecoder m_decoder;
    LCC* m_lcc;
    std::atomic<std::int32_t> m_linkKind{LinkNone};
    std::atomic<std::uint8_t> m_transponderAddress{0};
    Services& m_services;
    std::atomic<std::int32_t> m_silenceCount{0};
    std::atomic<bool> m_logFrames{true};
    bool m_showInformation = true;
    bool m_showSupervisory = true;
    bool m_showUnnumbered = true;
    bool m_showUnnumberedInformation = true;
    std::atomic<bool> m_decodeFrames{true};
    std::map<std::uint8_t, FrameType> m_lastFrameTypes;
    mutable CriticalSection m_lock;
    Timeout m_silenceTimeout{kSilenceTimeoutMs};
};
