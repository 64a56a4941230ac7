/*
 * Simulates secondary stations for the master side. transmit computes the reply to each command at
 * once, using per-address send and receive counts (m_vs, m_vr) and the automatic
 * normal-response-mode rules; the reply script may override that reply, and then the reply delay
 * starts. receive hands the pending reply over only once the delay has expired. Script data
 * keywords replace per-station messages in m_stored, which otherwise fall back to m_defaults.
 * snoop either replays a trace, counting missed replies per station, or generates RR polls from
 * the shared poll cursor.
 */
#include "Comms/Adapters/SimSccDevice.h"

#include "Comms/CommsStatistics.h"
#include "Comms/Trace/SDLCLogger.h"
#include "Comms/Trace/SDLCParser.h"
#include "Platform/Assert.h"
#include "Platform/Clock.h"

namespace {

// Returns the bytes first through last inclusive; e.g. (0x01, 0x20) gives 32 bytes. The counter is
// unsigned, so a last of 255 still ends the loop.
ByteSequence countingBytes(std::uint8_t first, std::uint8_t last)
{
    ByteSequence bytes;
    for (unsigned value = first; value <= last; ++value) {
        bytes.append(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

ByteSequence fromList(std::initializer_list<std::uint8_t> values)
{
    return ByteSequence(values);
}

// Sequence counts run modulo 8: next(6) is 7, and next(7) is 0.
std::uint8_t next(std::uint8_t value)
{
    return static_cast<std::uint8_t>((value + 1) % 8);
}

}  // namespace

SimSccDevice::SimSccDevice(Services& services, std::int32_t baud, const char* scriptFileName,
                           std::int32_t replyDelayMs)
    : SccDevice(services),
      m_polls(services.simPolls),
      m_replyDelay(static_cast<std::uint32_t>(replyDelayMs < 0 ? 0 : replyDelayMs))
{
    // The initialiser has already clamped a negative delay to 0.
    VESK_ASSERT(replyDelayMs >= 0L);
    m_lastDirection.fill(FrameDirection::None);

    // Each new adapter starts with zero rx and tx totals and zero error counts for addresses 0 to
    // 254.
    CommsStatistics& stats = statistics();
    stats.setRxCount(0);
    stats.setTxCount(0);
    for (int address = 0; address <= 254; ++address) {
        stats.setArrayCount(CommsStatistics::Errors, address, 0);
    }
    if (scriptFileName != nullptr) {
        m_scriptLoaded = loadScript(scriptFileName, m_scriptError);
        // A failed script leaves its text in m_scriptError for getScriptError, and no scripted
        // reply or stored message.
        if (!m_scriptLoaded) {
            clearScript();
        }
    }
    stats.setPaused(false);

    // These are used until the script stores a replacement for a station; each starts with the
    // same code byte that the matching NEW_ keyword puts first.
    m_defaults[DeviceModificationReply] = fromList({0x20, 0x01, 0xCE});
    m_defaults[ExtendedStatusReply] =
        fromList({0x21, 0x22, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    m_defaults[AlertMessage] = fromList({0x30, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x00});
    m_defaults[TrafficDataMessage] =
        fromList({0x31, 0x01, 0x02, 0x03, 0xFF, 0xFF, 0x0F, 0x1F, 0x01, 0x02, 0x03, 0x04, 0x05,
                  0x06, 0x07, 0x2F, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x3F, 0x21, 0x22,
                  0x23, 0x24, 0x25, 0x26, 0x27, 0x4F, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37});
    setBaudRate(baud);
}

SimSccDevice::~SimSccDevice() = default;

bool SimSccDevice::getScriptError(std::string& errorText) const
{
    // With no script file given, the result is false and the text stays empty.
    if (!m_scriptLoaded) {
        errorText = m_scriptError;
    }
    return m_scriptLoaded;
}

bool SimSccDevice::loadScript(const std::string& fileName, std::string& errorText)
{
    // Stored messages from an earlier script are dropped along with its replies.
    clearScript();
    return m_script.load(fileName, errorText);
}

void SimSccDevice::clearScript()
{
    m_script.clear();
    for (auto& stored : m_stored) {
        stored.clear();
    }
}

std::uint8_t SimSccDevice::nextPollAddress() const
{
    return m_polls.peek();
}

ByteSequence SimSccDevice::stationMessage(std::uint8_t address, MessageKind kind) const
{
    const auto& stored = m_stored[kind];
    const auto found = stored.find(address);
    // The script's per-station message wins; otherwise the default is used. RawFrame has no
    // default, so it yields an empty sequence.
    return found != stored.end() ? found->second : m_defaults[kind];
}

bool SimSccDevice::setBaudRate(std::int32_t baud)
{
    // Nothing is configured: any rate is accepted once the assertion passes.
    VESK_ASSERT(baud == 2400 || baud == 4800 || baud == 9600);
    return true;
}

void SimSccDevice::setStatisticsPaused(bool paused)
{
    statistics().setPaused(paused);
}

void SimSccDevice::setReplayMode(bool on)
{
    m_replayMode.store(on);
    // Each switch of mode restarts the missed-reply tracking from the next frame.
    resetReplayTracking();
}

bool SimSccDevice::isReplayFinished()
{
    return m_replayMode.load() && replaySource().atEnd();
}

SDLCFrame SimSccDevice::infoReply(std::uint8_t address, std::uint8_t ns, std::uint8_t nr,
                                  const ByteSequence& data) const
{
    // The constructor takes nr before ns, the reverse of this method's order.
    return SDLCFrame(address, true, FrameType::INFO, nr, ns, data);
}

SDLCFrame SimSccDevice::automaticReply(std::uint8_t address, const SDLCFrame& command)
{
    // A command out of sequence with this station's counts is answered with DM and changes no
    // count.
    if (!command.hasExpectedSequence(m_vr[address], m_vs[address])) {
        return SDLCFrame(address, true, FrameType::DM, 0, 0);
    }
    if (command.isUnnumbered()) {
        // SNRM restarts both counts at 0; every unnumbered command that is in sequence gets UA.
        if (command.getType() == FrameType::SNRM) {
            m_vs[address] = 0;
            m_vr[address] = 0;
        }
        return SDLCFrame(address, true, FrameType::UA, 0, 0);
    }
    if (command.isInfo()) {
        // An information command advances the receive count, so the reply acknowledges it; e.g. a
        // vr of 7 becomes 0.
        m_vr[address] = next(m_vr[address]);
    }
    ByteSequence info;
    ByteSequence data;
    // The first info byte picks the answer: 0x10 gets the device modification reply, and 0x11 to
    // 0x13 get the extended status reply. Any other command gets RR.
    if (command.getInfoField(info) && !info.empty()) {
        const std::uint8_t code = info[0];
        if (code == 0x10) {
            data = stationMessage(address, DeviceModificationReply);
        } else if (code == 0x11 || code == 0x12 || code == 0x13) {
            data = stationMessage(address, ExtendedStatusReply);
        }
    }
    if (!data.empty()) {
        return infoReply(address, m_vs[address], m_vr[address], data);
    }
    // vs is not advanced here; transmit does that once the final reply is known.
    return SDLCFrame(address, true, FrameType::RR, m_vr[address], 0);
}

bool SimSccDevice::scriptedReply(std::uint8_t address, SDLCFrame& reply)
{
    int code = SimReplyScript::None;
    // Data codes are used up in place: each stores its message and the loop moves to the next
    // code. For example, "NEW_DMR, ..., END, DMR" both stores and sends for one command. An empty
    // list returns false and keeps the automatic reply.
    while (m_script.takeReply(address, code)) {
        if (SimReplyScript::isDataCode(code)) {
            ByteSequence message;
            if (m_script.takeData(address, message)) {
                // The order follows NewFrm to NewTraffic, so code minus NewFrm indexes it; e.g.
                // NewAlert (30) minus 27 is 3, which gives AlertMessage.
                static const MessageKind kKinds[] = {RawFrame, DeviceModificationReply,
                                                     ExtendedStatusReply, AlertMessage,
                                                     TrafficDataMessage};
                m_stored[kKinds[code - SimReplyScript::NewFrm]][address] = message;
            }
            continue;
        }
        // NoReply also returns true, with an empty frame that replaces the automatic reply, so
        // receive yields nothing.
        reply = buildReply(address, code);
        return true;
    }
    return false;
}

SDLCFrame SimSccDevice::buildReply(std::uint8_t a, int code) const
{
    const std::uint8_t vs = m_vs[a];
    const std::uint8_t vr = m_vr[a];
    switch (code) {
    case SimReplyScript::Info:
        return infoReply(a, vs, vr, countingBytes(0x01, 0x20));
    case SimReplyScript::InfoMore: {
        // The field is 0x81 followed by the bytes 0x02 to 0x40.
        ByteSequence data = countingBytes(0x02, 0x40);
        ByteSequence field;
        field.append(0x81);
        field.append(data);
        return infoReply(a, vs, vr, field);
    }
    case SimReplyScript::StoredFrame: {
        // An empty stored frame ("NEW_FRM, END") counts as none stored.
        const auto found = m_stored[RawFrame].find(a);
        if (found != m_stored[RawFrame].end() && !found->second.empty()) {
            // The stored bytes go out as they are, with no address or count filled in from this
            // station.
            return SDLCFrame(found->second, false);
        }
        return SDLCFrame(a, true, FrameType::RR, vr, 0);
    }
    case SimReplyScript::Esr:
        return infoReply(a, vs, vr, stationMessage(a, ExtendedStatusReply));
    case SimReplyScript::Dmr:
        return infoReply(a, vs, vr, stationMessage(a, DeviceModificationReply));
    case SimReplyScript::Alert:
        return infoReply(a, vs, vr, stationMessage(a, AlertMessage));
    case SimReplyScript::Traffic:
        return infoReply(a, vs, vr, stationMessage(a, TrafficDataMessage));
    case SimReplyScript::Rr:
        return SDLCFrame(a, true, FrameType::RR, vr, 0);
    case SimReplyScript::Rnr:
        return SDLCFrame(a, true, FrameType::RNR, vr, 0);
    case SimReplyScript::Srej: {
        // The frame layer builds no SREJ, so the bytes go out as on the line; the receiver
        // decodes them as an invalid frame, as a real station's SREJ would be.
        ByteSequence bytes;
        bytes.append(a);
        // Example: a vr of 3 gives 0x60 | 0x10 | 0x0D = 0x7D.
        bytes.append(static_cast<std::uint8_t>((vr << 5) | 0x10 | 0x0D));
        return SDLCFrame(bytes, false);
    }
    case SimReplyScript::Rej:
        return SDLCFrame(a, true, FrameType::REJ, vr, 0);
    case SimReplyScript::Ui:
        return SDLCFrame(a, true, FrameType::UI, 0, 0, countingBytes(0x01, 0x20));
    case SimReplyScript::Rim:
        return SDLCFrame(a, true, FrameType::RIM, 0, 0);
    case SimReplyScript::Dm:
        return SDLCFrame(a, true, FrameType::DM, 0, 0);
    case SimReplyScript::Rd:
        return SDLCFrame(a, true, FrameType::RD, 0, 0);
    case SimReplyScript::Ua:
        return SDLCFrame(a, true, FrameType::UA, 0, 0);
    case SimReplyScript::Snrm:
        return SDLCFrame(a, true, FrameType::SNRM, 0, 0);
    case SimReplyScript::Snrme:
        return SDLCFrame(a, true, FrameType::SNRME, 0, 0);
    case SimReplyScript::Disc:
        return SDLCFrame(a, true, FrameType::DISC, 0, 0);
    case SimReplyScript::Frmr:
        return SDLCFrame(a, true, FrameType::FRMR, 0, 0);
    case SimReplyScript::Xid:
        return SDLCFrame(a, true, FrameType::XID, 0, 0);
    case SimReplyScript::Test:
        return SDLCFrame(a, true, FrameType::TEST, 0, 0);
    case SimReplyScript::BadRr:
        // This acknowledges one frame too many: a vr of 2 goes out as 3.
        return SDLCFrame(a, true, FrameType::RR, next(vr), 0);
    case SimReplyScript::BadNsInfo:
        // ns is one ahead of the station's count; BadNrInfo below puts both counts one ahead.
        return infoReply(a, next(vs), vr, countingBytes(0x01, 0x20));
    case SimReplyScript::BadNrInfo:
        return infoReply(a, next(vs), next(vr), countingBytes(0x01, 0x20));
    case SimReplyScript::NoReply:
    default:
        return SDLCFrame();
    }
}

bool SimSccDevice::transmit(const SDLCFrame& frame)
{
    std::uint8_t address = 0;
    // Address 0 is refused, and so is a frame whose address cannot be read.
    if (!frame.getAddress(address) || address == 0) {
        return false;
    }
    // Broadcasts to 255 are only logged: they get no reply and no counts, and the pending reply is
    // left as it was.
    if (address != 255) {
        // The automatic reply is computed even when the script overrides it, so the vr step and
        // the SNRM reset still follow the command.
        m_pendingReply = automaticReply(address, frame);
        SDLCFrame scripted;
        if (scriptedReply(address, scripted)) {
            m_pendingReply = scripted;
        }
        // vs advances after the reply is chosen, so an information reply carries the count from
        // before the step.
        if (m_pendingReply.isInfo()) {
            m_vs[address] = next(m_vs[address]);
        }
        m_replyDelay.start();
        statistics().signalTransmit();
        statistics().countTransmitted(address);
    }
    trace().logTransmitted(frame);
    return true;
}

bool SimSccDevice::receive(SDLCFrame& frame)
{
    // The short sleep keeps a caller's receive loop from spinning.
    platform::sleepMs(5);
    if (!m_replyDelay.isRunning() || !m_replyDelay.hasExpired()) {
        return false;
    }
    if (m_pendingReply.isEmpty()) {
        return false;
    }
    frame = m_pendingReply;
    trace().logReceived(frame);
    statistics().signalReceive();
    return true;
}

void SimSccDevice::resetReplayTracking()
{
    // The next directed frame will again decide which way commands travel.
    m_awaitingFirstFrame = true;
    m_exchangesStartReceived = false;
    m_lastDirection.fill(FrameDirection::None);
}

void SimSccDevice::accountReplayedFrame(const SDLCFrame& frame, bool good)
{
    std::uint8_t address = 0;
    frame.getAddress(address);
    const FrameDirection direction = frame.getDirection();
    // A frame with no direction clears the last direction of its address (0 when it has none) and
    // counts nothing else.
    if (direction == FrameDirection::None) {
        m_lastDirection[address] = FrameDirection::None;
        return;
    }
    if (m_awaitingFirstFrame) {
        m_awaitingFirstFrame = false;
        // The first directed frame fixes the command direction for the rest of the replay.
        m_exchangesStartReceived = direction == FrameDirection::Received;
    }
    // A second command to a station with no reply between them: the station missed a reply.
    // Failed frames are logged and alerted only; UI frames are not part of an exchange.
    // Broadcasts get no reply by design, so they never count as missed replies.
    if (good && frame.getType() != FrameType::UI && address != 255) {
        const FrameDirection commandDirection =
            m_exchangesStartReceived ? FrameDirection::Received : FrameDirection::Transmitted;
        // Example with transmitted commands: two frames transmitted to station 5 with no received
        // frame between them count one error for station 5.
        if (direction == commandDirection && m_lastDirection[address] == commandDirection) {
            statistics().countError(address);
        }
        m_lastDirection[address] = direction;
    }
    if (direction == FrameDirection::Transmitted) {
        // A good transmitted frame records its address as last polled; a failed frame or a
        // broadcast records 0.
        if (good && address != 255) {
            statistics().signalTransmit();
            setLastPolledAddress(address);
        } else {
            setLastPolledAddress(0);
        }
    } else if (good && address != 255) {
        statistics().signalReceive();
    }
}

bool SimSccDevice::snoop(SDLCFrame& frame, bool noDelay)
{
    // Replay takes precedence while it yields frames; when it yields none, control falls through
    // to a generated poll. A failed frame is still accounted, but snoop returns false for it.
    if (m_replayMode.load() &&
        takeReplayFrame(frame, noDelay, m_replayPaced.load(), m_replayDelay.load())) {
        // The frame-reject alert of this adapter carries no record number.
        const bool good = reportReplayedFrame(frame, false);
        accountReplayedFrame(frame, good);
        return good;
    }
    // Shared with every simulated adapter on these services, so the polls go round 1..254.
    const std::uint8_t address = m_polls.take();
    // The generated poll is traced as transmitted but counted as received.
    frame = SDLCFrame(address, true, FrameType::RR, 0, 0);
    statistics().signalReceive();
    trace().logTransmitted(frame);
    return true;
}
