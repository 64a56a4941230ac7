#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Platform/Event.h"
#include "Utility/Microgate/SyncLinkIo.h"
#include "Utility/VirtualLine/LinesFile.h"
#include "Utility/VirtualLine/VirtualLinePort.h"

// Our stand-in for the Microgate serial API: the fourteen calls the SyncLink adapter makes, over
// the virtual line, or on a real SyncLink card (the kernel's synclink driver) when the lines file
// maps the port to "/dev/ttySLGn". Which ports exist comes from the lines file.
//
// Results are 0 on success, kPending (997) for an overlapped request still under way and kBusy
// (170) when the port already has one; the others are our own codes below. Overlapped requests
// complete from one worker thread per open port, which writes the request and then sets the
// caller's manual-reset event; once a cancel or close has returned, the request is not touched.
// A transmit's own outcome is in its overlapped record: a cancel that reaches the frame on its way
// out returns once the frame has ended, aborted or, when the cancel came too late, whole.
// As on a card, whose driver holds each frame as it comes off the line, a frame that has reached
// the port before a receive or a cancel is there for it however the worker thread is scheduled:
// the receive completes at once with it, and the cancel finds the request completed with it.
namespace mgsl {

using Handle = std::uint32_t;  // 0 is never a port's handle

constexpr std::uint32_t kSuccess = 0;
constexpr std::uint32_t kPortAbsent = 2;
constexpr std::uint32_t kPortInUse = 5;  // open here or held by another process
constexpr std::uint32_t kInvalidHandle = 6;
constexpr std::uint32_t kInvalidParameter = 87;
constexpr std::uint32_t kBufferTooSmall = 122;
constexpr std::uint32_t kBusy = 170;
constexpr std::uint32_t kPending = 997;
constexpr std::uint32_t kCancelled = 995;     // a cancel stopped the transmit: no whole frame went
constexpr std::uint32_t kDeviceError = 1117;  // transmitter off, interface off, I/O failure

// Receive request status.
constexpr std::uint32_t kRxGood = 0;
constexpr std::uint32_t kRxAborted = 1;
constexpr std::uint32_t kRxCrcError = 2;
constexpr std::uint32_t kRxOverrun = 3;
constexpr std::uint32_t kRxCancelled = 4;
constexpr std::uint32_t kRxTooLong = 5;

// Options of MgslSetOption.
constexpr std::uint32_t kOptionInterface = 6;  // 0 off, 1 RS-232, 3 two-wire RS-422/485
constexpr std::uint32_t kOptionTwenty = 20;    // recorded only
constexpr std::uint32_t kInterfaceOff = 0;
constexpr std::uint32_t kInterfaceRs232 = 1;
constexpr std::uint32_t kInterfaceTwoWire = 3;

constexpr std::size_t kParamsBytes = 32;
constexpr std::size_t kPortEntryBytes = 40;
constexpr std::size_t kMaxTransmitBytes = 4096;
constexpr std::size_t kReceiveFifoFrames = 64;
constexpr std::size_t kRequestBytes = 49296;

// The port parameter record: offsets of the fields the stand-in reads.
constexpr std::size_t kParamMode = 0;             // u32, 2 = HDLC
constexpr std::size_t kParamLoopback = 4;         // u8
constexpr std::size_t kParamFlags = 6;            // u16 clock flags
constexpr std::size_t kParamEncoding = 8;         // u8, 0 NRZ, 3 NRZI
constexpr std::size_t kParamRate = 12;            // u32 bit/s
constexpr std::size_t kParamAddressFilter = 16;   // u8, 0xFF = none
constexpr std::size_t kParamCrcType = 18;         // u16, 1 = 16-bit CCITT
constexpr std::size_t kParamPreambleLength = 20;  // u8
constexpr std::size_t kParamPreamble = 21;        // u8

struct ReceiveRequest {
    std::uint32_t status = 0;
    std::uint32_t dataLength = 0;  // capacity in, received length out
    std::uint8_t data[kRequestBytes - 8];
};

struct Overlapped {
    platform::ManualResetEvent* event = nullptr;
    // The outcome of the transmit it was given to: kPending while under way (the event is reset
    // then), kSuccess once the frame has gone out whole, kCancelled or kDeviceError when it did
    // not. Written before the event is set.
    std::atomic<std::uint32_t> status{kSuccess};
};

class SerialApi {
public:
    // lines: which ports exist and where (copied). io: the seam for SyncLink cards (null: the
    // system's). delivery: how the virtual line delivers (Instant in tests and benchmarks).
    explicit SerialApi(const vline::LinesFile& lines, std::unique_ptr<SyncLinkIo> io = nullptr,
                       vline::Delivery delivery = vline::Delivery::Timed);
    ~SerialApi();  // closes every port still open
    SerialApi(const SerialApi&) = delete;
    SerialApi& operator=(const SerialApi&) = delete;

    std::uint32_t MgslOpen(std::uint32_t port, Handle* handle);
    std::uint32_t MgslClose(Handle handle);
    std::uint32_t MgslGetParams(Handle handle, std::uint8_t* record);
    std::uint32_t MgslSetParams(Handle handle, const std::uint8_t* record);
    std::uint32_t MgslSetOption(Handle handle, std::uint32_t option, std::uint32_t value);
    std::uint32_t MgslSetIdleMode(Handle handle, std::uint32_t mode);
    std::uint32_t MgslSetSerialSignals(Handle handle, std::uint8_t signalBits);
    std::uint32_t MgslEnableReceiver(Handle handle, std::uint32_t enable);
    std::uint32_t MgslEnableTransmitter(Handle handle, std::uint32_t enable);
    std::uint32_t MgslTransmit(Handle handle, const std::uint8_t* data, std::uint32_t length,
                               std::uint32_t flags, Overlapped* overlapped);
    std::uint32_t MgslCancelTransmit(Handle handle);
    std::uint32_t MgslReceive(Handle handle, ReceiveRequest* request, Overlapped* overlapped);
    std::uint32_t MgslCancelReceive(Handle handle);
    std::uint32_t MgslEnumeratePorts(std::uint8_t* buffer, std::uint32_t size,
                                     std::uint32_t* count);

    // Why the last MgslOpen of the port failed with kDeviceError, when its line cannot be used
    // ("the lines folder ... is owned by another user (uid 4242)"); empty otherwise.
    std::string lineProblem(std::uint32_t port) const;

    // What the port last recorded (tests): option 20, idle mode, serial signals, interface.
    struct PortState {
        std::uint32_t optionTwenty = 0;
        std::uint32_t idleMode = 0;
        std::uint8_t serialSignals = 0;
        std::uint32_t interface = 0;
        bool transmitterOn = false;
        bool receiverOn = false;
        std::size_t bufferedFrames = 0;  // received, waiting for a request
        std::uint8_t params[kParamsBytes] = {};
    };
    bool portState(std::uint32_t port, PortState& state) const;
    // The line port of an open port on a virtual line, for fault injection; null otherwise.
    vline::VirtualLinePort* linePort(std::uint32_t port);

    class Port;

private:
    std::shared_ptr<Port> find(Handle handle) const;

    vline::LinesFile m_lines;
    std::shared_ptr<SyncLinkIo> m_io;
    vline::Delivery m_delivery;
    mutable std::mutex m_mutex;
    std::map<Handle, std::shared_ptr<Port>> m_ports;
    std::map<std::uint32_t, std::string> m_lineProblems;  // by port number
    Handle m_nextHandle = 1;
};

}  // namespace mgsl
