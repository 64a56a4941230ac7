/*
 * Drives the Engineer's Terminal serial link for a script run. Callers queue messages and frames
 * under a mutex; each poll applies a pending baud rate, sends everything queued, then reads a
 * bounded number of bytes into the framing buffer. Complete frames with a known code are decoded,
 * logged and passed to the processor as alerts or vehicle data, and every complete frame is queued
 * to the script. A host status reply sets the device address used to decode later link reports.
 */
#include "Script/EtScriptDriver.h"

#include <string>
#include <utility>

#include "Logger/Logger.h"
#include "Platform/Clock.h"
#include "Protocol/EngineersTerminal/HostStatus.h"
#include "Protocol/MessageDecoder.h"
#include "Protocol/MessageTable.h"
#include "Protocol/Outstation/DraskAlert.h"
#include "Protocol/Outstation/VehicleData.h"
#include "Protocol/StationModelLookup.h"
#include "Script/FrameMessage.h"
#include "Script/GlobalParaSetting.h"
#include "Script/Processor.h"

namespace {

constexpr const char* kTransmissionFailure = "Serial port transmission failure!";

// The replies this driver decodes; any other code reaches the script undecoded.
bool decodedHere(std::uint8_t code)
{
    switch (code) {
    case 0x20:  // DEVICE MODIFICATION REPLY
    case 0x21:  // EXTENDED STATUS REPLY
    case 0x24:  // HOST STATUS
    case 0x25:  // STATION STATUS DATA
    case 0x30:  // DRASK ALERT
    case 0x32:  // LINK MESSAGE REPORT
    case 0x33:  // VEHICLE DATA
        return true;
    default:
        return false;
    }
}

}  // namespace

// The driver owns the port; the processor serves both as the base driver's processor and as the
// owner that takes alerts, vehicles and received frames.
EtScriptDriver::EtScriptDriver(Processor& processor, ScriptRouterPort& router, Logger& logger,
                               platform::UiEventQueue& uiQueue, const LccLookup& configuration,
                               GlobalParaSetting& settings, std::unique_ptr<EtSerialPort> port)
    : ScriptCommsDriver(processor, router),
      m_owner(processor),
      m_logger(logger),
      m_signaller(&uiQueue),
      m_configuration(configuration),
      m_settings(settings),
      m_port(std::move(port))
{
}

EtScriptDriver::~EtScriptDriver()
{
    // Stopping in the derived destructor runs before any member, including the port, is destroyed.
    stop(kStopMs);
}

void EtScriptDriver::reset()
{
    // Base state is reset first; then the port takes the configured speed and COM port, and any
    // half-received frame and its timer are discarded before reopening.
    ScriptCommsDriver::reset();
    m_port->setBaudRate(m_settings.getBaudRate());
    m_comPort = m_settings.getComPort();
    m_receiveBuffer.clear();
    m_endOfFrame.stop();
    openPort();
}

bool EtScriptDriver::openPort()
{
    // Callers here ignore the result; a failed open only logs the COM number and leaves the port
    // marked closed.
    m_portOpen.store(m_port->open(m_comPort));
    if (m_portOpen.load())
        return true;
    // Nothing could reach the device: say so rather than log requests as if they went out.
    m_logger.logSystem("Failed to open serial port",
                       "VESK could not open serial port COM" + std::to_string(m_comPort));
    return false;
}

void EtScriptDriver::handleFrame(const SDLCFrame&) {}

void EtScriptDriver::closeAllStations() {}

void EtScriptDriver::runScheduledActions()
{
    // No scheduled action applies to this link, so any queued ones are discarded.
    m_actionQueue.clear();
}

void EtScriptDriver::poll()
{
    // The speed change comes first so everything queued this pass goes out at the new rate.
    if (m_baudRatePending)
        applyBaudRate();
    sendQueued();
    receive();
}

void EtScriptDriver::applyBaudRate()
{
    // Cleared before reopening, so a failed open is not retried on the next poll.
    m_baudRatePending = false;
    closePort();
    m_port->setBaudRate(m_pendingBaudRate);
    // Later runs and the terminal's next connection start at this speed too.
    m_settings.setBaudRate(m_pendingBaudRate);
    openPort();
}

void EtScriptDriver::queueMessage(std::unique_ptr<DraskMessage> message)
{
    // A null message is dropped; sendQueued takes the same lock only for its swap.
    if (!message)
        return;
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_messageQueue.push_back(std::move(message));
}

void EtScriptDriver::queueFrame(std::unique_ptr<FrameMessage> message)
{
    if (!message)
        return;
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_frameQueue.push_back(std::move(message));
}

std::size_t EtScriptDriver::queuedCount() const
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_messageQueue.size() + m_frameQueue.size();
}

void EtScriptDriver::requestBaudRate(std::int32_t rate)
{
    // Only records the rate for applyBaudRate at the next poll; a second request before then
    // replaces the first.
    m_pendingBaudRate = rate;
    m_baudRatePending = true;
}

void EtScriptDriver::raiseDtr()
{
    m_port->setDtr(true);
}

void EtScriptDriver::lowerDtr()
{
    m_port->setDtr(false);
}

void EtScriptDriver::setRtsMode(std::int32_t mode)
{
    m_port->setRtsMode(mode);
}

bool EtScriptDriver::getModemSignal(std::int32_t which)
{
    return m_port->getModemSignal(which);
}

void EtScriptDriver::closePort()
{
    m_port->close();
    m_portOpen.store(false);
}

void EtScriptDriver::sendQueued()
{
    // Both queues are emptied by swapping under the lock, so port writes happen unlocked and
    // anything queued meanwhile waits for the next poll.
    std::deque<std::unique_ptr<DraskMessage>> messages;
    std::deque<std::unique_ptr<FrameMessage>> frames;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        messages.swap(m_messageQueue);
        frames.swap(m_frameQueue);
    }
    // All messages go out before all frames, whatever order they were queued in.
    for (const auto& message : messages) {
        const ByteSequence& bytes = message->bytes();
        transmit(*message, bytes.data(), bytes.size());
    }
    for (const auto& frame : frames) {
        const ByteSequence& bytes = frame->bytes();
        if (bytes.size() < EtFraming::kHeaderLength) {
            // The two leading bytes stand for the length field; without them there is no frame
            // to write (its count would come out negative).
            m_logger.logEtMessage(*frame, false);
            m_logger.logSystem(kTransmissionFailure,
                               "Frame of " + std::to_string(bytes.size()) +
                                   " byte(s) has no room for the length field: not sent");
            continue;
        }
        // Example: with the two-byte header, a 7-byte frame passes its last 5 bytes to transmit.
        transmit(*frame, bytes.data() + EtFraming::kHeaderLength,
                 bytes.size() - EtFraming::kHeaderLength);
    }
}

void EtScriptDriver::transmit(const DraskMessage& message, const std::uint8_t* bytes,
                              std::size_t count)
{
    // Logged before any check, so a message that is refused or fails to write still appears in the
    // log beside its failure.
    m_logger.logEtMessage(message, false);
    // A receiver takes no count above 8190, and a longer one would not fit the send buffer.
    if (count > EtFraming::kMaxReceivedMessage || !EtFraming::frame(bytes, count, m_sendBuffer)) {
        m_logger.logSystem(kTransmissionFailure,
                           "Message of " + std::to_string(count) +
                               " bytes is longer than an Engineer's Terminal frame carries (" +
                               std::to_string(EtFraming::kMaxReceivedMessage) + "): not sent");
        return;
    }
    if (!m_port->write(m_sendBuffer.data(), m_sendBuffer.length()))
        m_logger.logSystem(kTransmissionFailure, "");
}

void EtScriptDriver::receive()
{
    // The byte cap keeps a steady stream from holding one poll here without end.
    for (std::size_t taken = 0; taken < kMaxBytesPerPass; ++taken) {
        std::uint8_t byte = 0;
        if (!m_port->readByte(byte)) {
            // Only a non-empty buffer can time out; with nothing buffered an idle pass just sleeps
            // for 1 ms and returns at the first empty read.
            if (!m_receiveBuffer.isEmpty() && m_endOfFrame.hasExpired()) {
                // A frame cut off: dropped without a record, with a bad receive indication.
                m_signaller.signalReceive(1);
                m_endOfFrame.stop();
                m_receiveBuffer.clear();
            }
            platform::sleepMs(1);
            return;
        }
        // Each byte restarts the timer, so the timeout measures the gap since the last byte, not
        // the frame's age.
        m_endOfFrame.start();
        receiveByte(byte);
        // After a complete or garbage frame the buffer has been cleared, so this also signals once
        // per finished frame; otherwise it signals whenever the partial frame's length reaches a
        // multiple of 10.
        if (m_receiveBuffer.frame().length() % 10 == 0)
            m_signaller.signalReceive(0);
    }
}

void EtScriptDriver::receiveByte(std::uint8_t byte)
{
    // More keeps the partial frame; the other two outcomes log or decode it, which must happen
    // before the clear below.
    switch (m_receiveBuffer.take(byte)) {
    case EtFraming::Outcome::More:
        return;
    case EtFraming::Outcome::Garbage: {
        const Bytestring& frame = m_receiveBuffer.frame();
        m_logger.logGarbage(frame.data(), static_cast<std::uint32_t>(frame.length()));
        break;
    }
    case EtFraming::Outcome::Complete:
        decodeFrame();
        break;
    }
    m_receiveBuffer.clear();
}

void EtScriptDriver::decodeFrame()
{
    // The payload is copied out of the buffer, so the decoded message and the script's copy do not
    // depend on it after the clear; its first byte is the reply code.
    const ByteSequence bytes(m_receiveBuffer.message(), m_receiveBuffer.messageLength());
    const std::uint8_t code = bytes[0];
    bool decoded = false;
    // Decoding counts only if the code is listed here, the table row has a factory and describe
    // returns true; otherwise the frame still reaches the script and is also logged as garbage.
    if (decodedHere(code)) {
        // The host transponder gives a LINK MESSAGE REPORT the outstation it reports about.
        const TransponderLookup* host = m_configuration.findTransponder(m_hostDeviceAddress);
        MessageDecoder decoder(bytes, host);
        decoder.setMode(OperatingMode::EngineersTerminal);
        const MessageRow* row = findDecodeRow(DecodeTable::EngineersTerminal, code);
        std::unique_ptr<DraskMessage> message =
            row != nullptr && row->factory != nullptr ? row->factory(decoder, {}) : nullptr;
        if (message && message->describe()) {
            decoded = true;
            m_logger.logEtMessage(*message, false);
            if (const auto* status = dynamic_cast<const HostStatus*>(message.get())) {
                bool isOutstation = false;
                bool alerts = false;
                bool vehicles = false;
                // Only the host device address is kept from the status; it picks the transponder
                // for decoding later link reports.
                status->getStatus(isOutstation, m_hostDeviceAddress, alerts, vehicles);
            } else if (const auto* alert = dynamic_cast<const DraskAlert*>(message.get())) {
                m_owner.addAlert(*alert);
            } else if (const auto* vehicles = dynamic_cast<const VehicleData*>(message.get())) {
                const std::int32_t count = vehicles->getVehicleCount();
                for (std::int32_t i = 0; i < count; ++i)
                    m_owner.addVehicleData(vehicles->extractVehicle(i));
            }
        }
    }
    // The script sees every complete frame, whatever its code and whether it decoded.
    m_owner.queueReceived(kScriptAddress, bytes);
    if (!decoded) {
        // The garbage log takes the buffer's whole frame rather than the copied payload.
        const Bytestring& frame = m_receiveBuffer.frame();
        m_logger.logGarbage(frame.data(), static_cast<std::uint32_t>(frame.length()));
    }
}
