#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "ETerminal/Bytestring.h"
#include "ETerminal/EtFraming.h"
#include "Script/EtSerialPort.h"
#include "Script/ScriptCommsDriver.h"
#include "Utility/Signaller.h"
#include "Utility/Timeout.h"

class DraskMessage;
class FrameMessage;
class GlobalParaSetting;
class LccLookup;
class Logger;
class Processor;
class ScriptRouterPort;

namespace platform {
class UiEventQueue;
}

// The script comms driver of MODE ENGTERM: the program acts as an Engineer's Terminal on a COM
// port towards one outstation or transponder. It writes the script's requests and hand-built
// frames in the terminal's framing, decodes what the device sends, logs it, stores alerts and
// single vehicles in the processor's tables and hands every complete frame to the script as a
// message from address 1.
//
// Threads: everything runs on the driver's thread, the statements that fill its queues included;
// the port closes on the GUI thread only after that thread has ended. The messages a statement
// of another MODE queues (SEND LOGCONTROL) wait, under a lock, for the next ENGTERM run.
class EtScriptDriver : public ScriptCommsDriver {
public:
    static constexpr std::uint32_t kEndOfFrameMs = 330;
    static constexpr std::uint32_t kStopMs = 10000;
    // Bytes taken in one pass at most, so that a line that never falls silent still lets the
    // script's statements and the stop through.
    static constexpr std::size_t kMaxBytesPerPass = 8192;
    // The address every received frame reaches the script under.
    static constexpr std::uint8_t kScriptAddress = 1;

    // None of the references is owned. The port is the driver's own and stays closed until a run
    // resets the driver; the settings give the COM port and line speed at every reset.
    EtScriptDriver(Processor& processor, ScriptRouterPort& router, Logger& logger,
                   platform::UiEventQueue& uiQueue, const LccLookup& configuration,
                   GlobalParaSetting& settings, std::unique_ptr<EtSerialPort> port);
    ~EtScriptDriver() override;

    // The base's reset, then the port opens on the settings' COM port at their line speed; a
    // port that does not open is reported.
    void reset() override;
    void handleFrame(const SDLCFrame& frame) override;
    void closeAllStations() override;
    // This driver performs no action: every one is dropped.
    void runScheduledActions() override;
    // A BAUD asked for, every queued message and frame written, then the bytes waiting.
    void poll() override;

    // A message to send whole (the terminal's requests, SEND MESSAGE).
    void queueMessage(std::unique_ptr<DraskMessage> message);
    // A hand-built frame (SEND FRAME): its first two bytes stand for the length field.
    void queueFrame(std::unique_ptr<FrameMessage> message);
    // The line speed of BAUD, applied at the next pass.
    void requestBaudRate(std::int32_t rate);
    void raiseDtr();
    void lowerDtr();
    // 0 RTS on, 1 RTS off, 2 RTS handshake.
    void setRtsMode(std::int32_t mode);
    // 0 CTS, 1 DSR; false for anything else.
    bool getModemSignal(std::int32_t which);
    void closePort();

    // The device address of the last valid HOST STATUS (0 before any); kept from run to run.
    std::uint8_t getHostDeviceAddress() const { return m_hostDeviceAddress; }
    std::int32_t getComPort() const { return m_comPort; }
    // Any thread may ask; the answer may be stale at once.
    bool isPortOpen() const { return m_portOpen.load(); }
    std::size_t queuedCount() const;

    // One received byte through the framing and, for a complete frame, the decoding (the
    // receive step of poll; benchmarks drive it directly).
    void receiveByte(std::uint8_t byte);

private:
    void applyBaudRate();
    void sendQueued();
    // Logs the message and writes its bytes as one frame; a message no frame carries is not
    // written, and a failed write is reported.
    void transmit(const DraskMessage& message, const std::uint8_t* bytes, std::size_t count);
    void receive();
    void decodeFrame();
    bool openPort();

    Processor& m_owner;
    Logger& m_logger;
    Signaller m_signaller;
    const LccLookup& m_configuration;
    GlobalParaSetting& m_settings;
    std::unique_ptr<EtSerialPort> m_port;
    std::atomic<bool> m_portOpen{false};
    EtFraming m_receiveBuffer;
    Bytestring m_sendBuffer;
    Timeout m_endOfFrame{kEndOfFrameMs};
    std::int32_t m_comPort = 1;
    std::int32_t m_pendingBaudRate = 0;
    bool m_baudRatePending = false;
    std::uint8_t m_hostDeviceAddress = 0;
    mutable std::mutex m_queueMutex;
    std::deque<std::unique_ptr<DraskMessage>> m_messageQueue;
    std::deque<std::unique_ptr<FrameMessage>> m_frameQueue;
};
