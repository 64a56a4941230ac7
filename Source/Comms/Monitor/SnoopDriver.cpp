/*
 * Watches a line through an SccDevice without ever sending: monitor reads frames with snoop,
 * either in the Active thread through run or once per call through step. Each frame goes through
 * trackLinkState, classifyFrame, optional logging, decodeFrame into the shared SDLCDecoder and
 * reportStation, which updates the connected and responding state of the transponder or outstation
 * models in the LCC. Passes with no frame count as silence in reportStation until every station is
 * taken down. m_lock guards the display switches, the last frame type of each address and the
 * decoder; the link kind, the transponder address and the counters are read with load and store. A
 * buffer overrun or the end of a replay posts WM_VESK_SNOOP_STOPPED to the UI queue and, in the
 * thread, asks it to halt.
 */
#include "Comms/Monitor/SnoopDriver.h"

#include <memory>

#include "Comms/Adapters/SccDevice.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/StaticOutstation.h"
#include "Configuration/Transponder.h"
#include "Logger/AlertLogger.h"
#include "Logger/Logger.h"
#include "MultiThread/Lock.h"
#include "Platform/Assert.h"
#include "Platform/Clock.h"
#include "Platform/UiEventQueue.h"
#include "Platform/WindowMessages.h"
#include "Protocol/OutstationToVesk.h"
#include "Protocol/TransponderToVesk.h"
#include "Protocol/VeskToOutstation.h"
#include "Protocol/VeskToTransponder.h"
#include "Utility/TextHelpers.h"

namespace {
// Station addresses walked by takeEveryStationDown run from 1 to 254; 0 and 255 are never visited.
constexpr std::uint8_t kFirstStation = 1;
constexpr std::uint8_t kLastStation = 254;

bool isSupervisory(FrameType type)
{
    // Frames of these four kinds are logged under the supervisory switch.
    return type == FrameType::RR || type == FrameType::RNR || type == FrameType::SREJ ||
           type == FrameType::REJ;
}

bool isUnnumbered(FrameType type)
{
    // Relies on the order of FrameType: every value from RIM to TEST counts as unnumbered.
    return type >= FrameType::RIM && type <= FrameType::TEST;
}
}  // namespace

SnoopDriver::SnoopDriver(SccDevice* adapter, LCC* lcc, Services& services)
    : m_logger(services.eventLog),
      m_alerts(services.alerts),
      m_adapter(adapter),
      m_lcc(lcc),
      m_services(services)
{
}

SnoopDriver::~SnoopDriver()
{
    // The thread uses this object's members: it must end before they go.
    Active::stop(kStopTimeoutMs);
}

bool SnoopDriver::start()
{
    // A halt that reached the thread after it had ended by itself would end the new run at once.
    stopRequested(0);
    return Active::start(0);
}

bool SnoopDriver::stop()
{
    return Active::stop(kStopTimeoutMs);
}

void SnoopDriver::requestHalt()
{
    requestStop();
}

void SnoopDriver::step()
{
    // A step runs only while no thread does; both would read the adapter without a lock.
    const bool threadRunning = isActive();
    VESK_ASSERT(!threadRunning);
    if (threadRunning)
        return;
    // With step true the loop body runs exactly once.
    monitor(true);
}

bool SnoopDriver::setDevice(SccDevice* adapter)
{
    // The thread reads the adapter without a lock; swapping it under a running loop would leave
    // the loop on an adapter that may be gone.
    const bool threadRunning = isActive();
    VESK_ASSERT(!threadRunning);
    if (threadRunning)
        return false;
    m_adapter = adapter;
    return true;
}

void SnoopDriver::setTransponderLink(std::uint8_t transponderAddress)
{
    // The address is stored before the link kind, so a reader that sees the outstation kind, as
    // stationsKnown does, then reads the new address.
    m_transponderAddress.store(transponderAddress);
    m_linkKind.store(LinkOutstation);
}

void SnoopDriver::setLccLink()
{
    // The transponder address is left as it was: on this link each frame's own address names its
    // transponder.
    m_linkKind.store(LinkTransponder);
}

void SnoopDriver::setShowInformationFrames(bool show)
{
    // The monitor thread reads the switches in classifyFrame under the same lock.
    Lock lock(m_lock);
    m_showInformation = show;
}

void SnoopDriver::setShowSupervisoryFrames(bool show)
{
    Lock lock(m_lock);
    m_showSupervisory = show;
}

void SnoopDriver::setShowUnnumberedFrames(bool show)
{
    Lock lock(m_lock);
    m_showUnnumbered = show;
}

void SnoopDriver::setShowUnnumberedInformationFrames(bool show)
{
    Lock lock(m_lock);
    m_showUnnumberedInformation = show;
}

bool SnoopDriver::getShowInformationFrames() const
{
    Lock lock(m_lock);
    return m_showInformation;
}

bool SnoopDriver::getShowSupervisoryFrames() const
{
    Lock lock(m_lock);
    return m_showSupervisory;
}

bool SnoopDriver::getShowUnnumberedFrames() const
{
    Lock lock(m_lock);
    return m_showUnnumbered;
}

bool SnoopDriver::getShowUnnumberedInformationFrames() const
{
    Lock lock(m_lock);
    return m_showUnnumberedInformation;
}

void SnoopDriver::clearQueue(bool log)
{
    {
        Lock lock(m_lock);
        // With the last frame types gone, the next frame of each address counts as its first and
        // is reported with the link down.
        m_lastFrameTypes.clear();
        m_decoder.clear();
    }
    // Logged after the lock is released.
    if (log)
        m_logger.logSystem("HDLC QUEUE RESET", "The HDLC queue has been cleared");
}

void SnoopDriver::listIncompleteMessages()
{
    // Texts are gathered under the lock and logged after it, so the logger is never called with
    // m_lock held.
    std::vector<std::string> texts;
    {
        Lock lock(m_lock);
        std::string text;
        // describeAssembler returns false past the last message, which ends the loop.
        for (std::size_t i = 0; m_decoder.describeAssembler(i, text); ++i)
            texts.push_back(text);
    }
    if (texts.empty()) {
        m_logger.logSystem("HDLC QUEUE EMPTY",
                           "There are no incomplete messages in the HDLC queue");
        return;
    }
    for (const std::string& text : texts)
        m_logger.logSystem("HDLC INCOMPLETE MESSAGE", text);
}

std::size_t SnoopDriver::getIncompleteMessageCount() const
{
    Lock lock(m_lock);
    return m_decoder.getNumberOfAssemblers();
}

bool SnoopDriver::getLastFrameType(std::uint8_t address, FrameType& type) const
{
    Lock lock(m_lock);
    const auto found = m_lastFrameTypes.find(address);
    if (found == m_lastFrameTypes.end())
        return false;
    type = found->second;
    return true;
}

std::int32_t SnoopDriver::run(bool /*flag*/)
{
    // Returns once monitor leaves its loop on a stop request or a halt.
    monitor(false);
    return 0;
}

void SnoopDriver::monitor(bool step)
{
    // The adapter is read once and used for the whole loop, so the thread stays on the one it
    // started with.
    SccDevice* adapter = m_adapter;
    VESK_ASSERT(adapter != nullptr);
    if (!adapter)
        return;
    SDLCFrame frame;
    // In a replay every failed snoop is a silence report at once; a live line waits for the
    // silence timeout.
    const bool replay = adapter->isReplayMode();
    // Started on entry, restarted after each valid frame and each silence report, and stopped on
    // exit.
    m_silenceTimeout.start();
    do {
        // Cleared every pass so a frame from the pass before is never handled again.
        frame.clearFields();
        // The stop event belongs to the thread; a step runs while no thread does.
        if (!step && stopRequested(0))
            break;
        // The thread rests while the line is idle; a step reads at once.
        if (!step && adapter->getBufferFill() == 0)
            platform::sleepMs(1);

        if (!adapter->snoop(frame, step)) {
            // A replayed frame with a failure status comes back filled in: it is still no frame.
            frame.clearFields();
            if (replay) {
                // The cleared frame goes to reportStation as a report of silence.
                reportStation(frame, false, false);
            } else if (m_silenceTimeout.hasExpired()) {
                reportStation(frame, false, false);
                m_silenceTimeout.restart();
            }
        } else if (!frame.isInvalid()) {
            handleFrame(frame);
            m_silenceTimeout.restart();
        }

        // Tested on every pass, a step included; in the thread the halt takes effect at the next
        // stop test.
        if (adapter->isBufferOverrun()) {
            m_logger.logSystem("MONITOR MODE TERMINATED",
                               "MONITOR MODE TERMINATED DUE TO A BUFFER OVERRUN");
            notifyStopped(step);
        }
        if (adapter->isReplayFinished()) {
            m_logger.logSystem("END OF REPLAY", "End of HDLC log reached.");
            notifyStopped(step);
        }
    } while (!step);
    m_silenceTimeout.stop();
}

void SnoopDriver::handleFrame(const SDLCFrame& frame)
{
    // Link state is tracked before classification, so every frame, logged or not, updates the last
    // type of its address.
    const bool linkUp = trackLinkState(frame);
    const Classification classification = classifyFrame(frame);
    // Logging needs both the display switch of the frame's kind and m_logFrames.
    if (classification.log && m_logFrames.load())
        m_logger.logFrame(frame);
    bool decoded = false;
    if (classification.decode)
        decoded = decodeFrame(frame);
    // Reporting depends only on whether the stations are known, not on the display switches or on
    // decoding.
    if (classification.report)
        reportStation(frame, linkUp, decoded);
}

// The link counts as up unless the previous and current frames of the address form a setup or
// teardown pair; the first frame of an address is stored and reported with the link down.
bool SnoopDriver::trackLinkState(const SDLCFrame& frame)
{
    std::uint8_t address = 0;
    frame.getAddress(address);
    const FrameType type = frame.getType();
    Lock lock(m_lock);
    const auto found = m_lastFrameTypes.find(address);
    if (found == m_lastFrameTypes.end()) {
        m_lastFrameTypes.emplace(address, type);
        return false;
    }
    const FrameType previous = found->second;
    bool linkUp = true;
    // After RD a further RD or a UA means down; after DISC a UA; after UA or SNRM an SNRM; any
    // other previous type gives up.
    if (previous == FrameType::RD)
        linkUp = type != FrameType::RD && type != FrameType::UA;
    else if (previous == FrameType::DISC)
        linkUp = type != FrameType::UA;
    else if (previous == FrameType::UA || previous == FrameType::SNRM)
        linkUp = type != FrameType::SNRM;
    // The current type becomes the previous one for the next frame of this address.
    found->second = type;
    return linkUp;
}

bool SnoopDriver::stationsKnown() const
{
    // Without a loaded LCC there are no station models to update.
    if (!m_lcc || !m_lcc->isLoaded())
        return false;
    // The outstation link needs its one transponder configured; the transponder link looks each
    // frame's address up later.
    if (m_linkKind.load() == LinkOutstation)
        return m_lcc->getTransponder(m_transponderAddress.load()) != nullptr;
    return true;
}

SnoopDriver::Classification SnoopDriver::classifyFrame(const SDLCFrame& frame) const
{
    const FrameType type = frame.getType();
    Classification result;
    {
        Lock lock(m_lock);
        // An INFO frame with the information switch off is not logged, whatever the other switches
        // say.
        result.log = (type == FrameType::INFO && m_showInformation) ||
                     (isSupervisory(type) && m_showSupervisory) ||
                     (isUnnumbered(type) && m_showUnnumbered) ||
                     (type == FrameType::UI && m_showUnnumberedInformation);
    }
    result.report = stationsKnown();
    // Only INFO and UI frames carry messages; they are decoded only when decoding is on and the
    // stations are known.
    result.decode = (type == FrameType::UI || type == FrameType::INFO) && m_decodeFrames.load() &&
                    result.report;
    return result;
}

bool SnoopDriver::decodeFrame(const SDLCFrame& frame)
{
    // LinkNone and any other value decode nothing.
    switch (m_linkKind.load()) {
    case LinkOutstation:
        return decodeOutstationLinkFrame(frame);
    case LinkTransponder:
        return decodeTransponderLinkFrame(frame);
    default:
        return false;
    }
}

// The decode call runs under m_lock because clearQueue and the list functions share the decoder;
// logging and alerts run after it is released. Complete with a null message is reported as a bad
// message.
template <typename Decode>
std::unique_ptr<DraskMessage> SnoopDriver::takeDecoded(const SDLCFrame& frame, Decode decode)
{
    bool complete = false;
    ByteSequence bytes;
    std::unique_ptr<DraskMessage> message;
    {
        Lock lock(m_lock);
        message = decode(complete, bytes);
    }
    if (!complete)
        return nullptr;
    if (!message) {
        reportBadMessage(frame, bytes);
        return nullptr;
    }
    m_logger.logDecodedFrame(frame, *message);
    return message;
}

bool SnoopDriver::decodeOutstationLinkFrame(const SDLCFrame& frame)
{
    // m_lcc is set here: decoding is chosen only when stationsKnown held. A transponder that is no
    // longer configured stops the decode.
    Transponder* transponder = m_lcc->getTransponder(m_transponderAddress.load());
    if (!transponder)
        return false;
    std::uint8_t address = 0;
    frame.getAddress(address);
    // Null when no static outstation is configured at this address; the decode goes ahead with it.
    const StaticOutstation* configured = transponder->getStaticOutstation(address);

    const std::unique_ptr<DraskMessage> message =
        takeDecoded(frame, [&](bool& complete, ByteSequence& bytes) {
            return m_decoder.decodeOutstationFrame(frame, complete, bytes, configured);
        });
    if (!message)
        return false;
    // Only a dynamic outstation at the address is updated: a message from it is taken as received,
    // a message to it only notes the frame; other message types change nothing.
    if (DynamicOutstation* outstation = transponder->getOutstation(address)) {
        // The acknowledgement the model makes for an alert is not sent: the monitor never sends.
        if (dynamic_cast<const OutstationToVesk*>(message.get()))
            outstation->receiveMessage(*message, frame.getTimestamp());
        else if (dynamic_cast<const VeskToOutstation*>(message.get()))
            outstation->noteFrameReceived(*message, frame.getTimestamp());
    }
    return true;
}

bool SnoopDriver::decodeTransponderLinkFrame(const SDLCFrame& frame)
{
    std::uint8_t address = 0;
    frame.getAddress(address);
    // May be null; the message is still joined and decoded with no lookup.
    Transponder* transponder = m_lcc->getTransponder(address);

    const std::unique_ptr<DraskMessage> message =
        takeDecoded(frame, [&](bool& complete, ByteSequence& bytes) {
            return m_decoder.decodeTransponderFrame(frame, complete, bytes, transponder);
        });
    if (!message)
        return false;
    if (transponder) {
        // A message from the transponder is taken as received; one to it only notes the frame.
        if (dynamic_cast<const TransponderToVesk*>(message.get()))
            transponder->receiveMessage(*message, frame.getTimestamp());
        else if (dynamic_cast<const VeskToTransponder*>(message.get()))
            transponder->noteFrameReceived(message.get(), frame.getTimestamp());
    }
    return true;
}

void SnoopDriver::reportBadMessage(const SDLCFrame& frame, const ByteSequence& bytes)
{
    std::uint8_t address = 0;
    frame.getAddress(address);
    const std::string text = "Invalid message received from device " + byteToOctal(address) +
                             ":\r\n" + bytesToHex(bytes);
    // The alert carries the record number the log call returned, tying the two together.
    const std::uint64_t record =
        m_logger.log(LogType::BadMessage, "BAD MESSAGE RECEIVED", text, frame.getTimestamp());
    m_alerts.addAlert(frame.getTimestamp(), "BAD MESSAGE", text, AlertCategory::BadMessage, record);
}

void SnoopDriver::reportStation(const SDLCFrame& frame, bool linkUp, bool decoded)
{
    const std::int32_t linkKind = m_linkKind.load();
    // With no link kind set nothing is reported and silence is not counted.
    if (linkKind == LinkNone)
        return;
    if (frame.isEmpty()) {
        // Taken down once per silence: the count goes on rising past the limit. Only this thread
        // counts; the new count is shown once the stations are down, so a reader of the count
        // never sees the limit reached with the stations still up.
        const std::int32_t count = m_silenceCount.load() + 1;
        // The stations go down only on the report that reaches kSilentReports exactly; later
        // reports only raise the count.
        if (count == kSilentReports && stationsKnown())
            takeEveryStationDown();
        m_silenceCount.store(count);
        return;
    }
    // Any frame ends the silence, whether or not the stations are known.
    m_silenceCount.store(0);
    if (!stationsKnown())
        return;
    std::uint8_t address = 0;
    frame.getAddress(address);
    if (linkKind == LinkOutstation) {
        Transponder* transponder = m_lcc->getTransponder(m_transponderAddress.load());
        DynamicOutstation* outstation = transponder ? transponder->getOutstation(address) : nullptr;
        if (!outstation)
            return;
        // Responding is only ever set true here; takeEveryStationDown is where it is cleared.
        outstation->setConnected(linkUp);
        if (decoded)
            outstation->setResponding(true);
        return;
    }
    // On the transponder link the frame's address names the transponder itself.
    Transponder* transponder = m_lcc->getTransponder(address);
    if (!transponder)
        return;
    transponder->setConnected(linkUp);
    if (decoded)
        transponder->setResponding(true);
}

void SnoopDriver::takeEveryStationDown()
{
    if (m_linkKind.load() == LinkOutstation) {
        Transponder* transponder = m_lcc->getTransponder(m_transponderAddress.load());
        if (!transponder)
            return;
        // Every address from 1 to 254 with an outstation under the monitored transponder is marked
        // disconnected and not responding.
        for (int address = kFirstStation; address <= kLastStation; ++address) {
            if (DynamicOutstation* outstation =
                    transponder->getOutstation(static_cast<std::uint8_t>(address))) {
                outstation->setConnected(false);
                outstation->setResponding(false);
            }
        }
        return;
    }
    // On the transponder link each configured transponder at an address from 1 to 254 is marked
    // disconnected and not responding.
    for (int address = kFirstStation; address <= kLastStation; ++address) {
        if (Transponder* transponder = m_lcc->getTransponder(static_cast<std::uint8_t>(address))) {
            transponder->setConnected(false);
            transponder->setResponding(false);
        }
    }
}

void SnoopDriver::notifyStopped(bool step)
{
    // The driver halts itself; the window's handler closes the replay and leaves the mode.
    if (!step)
        requestHalt();
    // Posted for a step as well, where no thread needs halting.
    m_services.uiQueue.post(WM_VESK_SNOOP_STOPPED, 0, 0);
}
