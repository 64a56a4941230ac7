#pragma once

#include <cstdint>
#include <string>

#include "Comms/Ip/IpMessageAssembler.h"
#include "MultiThread/Active.h"
#include "MultiThread/CriticalSection.h"
#include "Utility/ByteSequence.h"
#include "Utility/Socket.h"
#include "Utility/Timeout.h"

namespace platform {
class UiEventQueue;
}

// States of one scan; the numbers are part of the scanner's interface.
enum ScanState : std::int32_t {
    ScanIdle = 0,
    ScanStart = 1,
    ScanConnect = 2,
    ScanAwaitConnection = 3,
    ScanSendProbe = 4,
    ScanAwaitGreeting = 5,
    ScanAwaitReply = 6,
    ScanReport = 7,
    ScanNextAddress = 8,
    ScanFinished = 9,
    ScanStopping = 10,
};

// The waits of one combination, in milliseconds of the tick count.
struct ScanTimings {
    std::uint32_t connectMs = 1000;
    std::uint32_t greetingMs = 500;
    std::uint32_t replyMs = 500;
};

// The dotted address in host byte order, with the quirks of the classic conversion (octal and
// short forms); 0xFFFFFFFF when it does not convert, which the broadcast address also gives.
std::uint32_t dottedAddressToHost(const std::string& text);

// The check of the "Configure Scan" fields: empty when the four texts make a scan, else the text
// of the first check that fails. Spaces are ignored.
std::string scanFieldError(std::string ipStart, std::string ipEnd, std::string portStart,
                           std::string portEnd);

// Tries every address and port of a range with TCP, asks whatever accepts for its extended status
// and collects one line per address that accepted. Progress goes to the main window as
// WM_VESK_SCAN_PROGRESS (wParam 0, lParam percent).
class TCPAddressScanner : public Active {
public:
    explicit TCPAddressScanner(platform::UiEventQueue* window, ScanTimings timings = {});
    ~TCPAddressScanner() override;

    void setRange(std::string ipStart, std::string ipEnd, std::string portStart,
                  std::string portEnd);
    void beginScan();
    std::string getResults() const;

    // ScanStopping stays until the thread has ended.
    void setState(std::int32_t state);
    void getState(std::int32_t& state) const;
    std::int32_t getState() const;

    // The range texts to the iteration and end values; false (nothing changed) for a range the
    // dialog would refuse, which would otherwise never reach its end.
    bool parseRange();
    // Every combination of the range (64 bits: the largest range does not fit 32).
    std::int64_t addressCount() const;
    std::string currentIpText() const;
    void nextIp() { ++m_iterationIp; }
    void nextPort() { m_iterationPort = m_iterationPort >= 65535 ? 0 : m_iterationPort + 1; }

protected:
    std::int32_t run(bool flag) override;

private:
    void doState(std::int32_t state);
    void doStart();
    void doConnect();
    void doAwaitConnection();
    void doAwaitGreeting();
    void doSendProbe();
    void doAwaitReply();
    void doReport();
    void doNextAddress();
    // Blocks for readability (and writability with `write`) of the socket for at most the
    // time left of limitMs since startTick; false when it ran out or a stop was requested.
    bool waitForSocket(bool write, std::uint32_t startTick, std::uint32_t limitMs);
    bool connectionMade();
    void checkReply();

    mutable CriticalSection m_lock;
    platform::UiEventQueue* m_window;
    ScanTimings m_timings;
    std::string m_currentAddress = "127.0.0.1:10001";
    std::int32_t m_state = ScanIdle;
    bool m_connected = false;
    bool m_responding = false;
    Socket m_socket;
    bool m_connectFailed = false;  // the connect was refused at once
    std::uint8_t m_receiveBuffer[512] = {};
    ByteSequence m_received;
    std::uint32_t m_failures = 0;
    bool m_finished = false;
    bool m_stopSeen = false;
    bool m_rangeGiven = false;
    std::string m_ipRangeStart = "127.0.0.1";
    std::string m_ipRangeEnd = "127.0.0.1";
    std::string m_portRangeStart = "0";
    std::string m_portRangeEnd = "0";
    std::int64_t m_tried = 0;
    std::int64_t m_total = 0;
    long double m_progress = 0;
    std::string m_results;
    IpMessageAssembler m_assembler;
    Timeout m_replyTimeout;
    std::uint32_t m_targetIp = 0x7F000001;
    std::uint16_t m_targetPort = 10001;
    std::uint32_t m_iterationIp = 0x7F000001;
    std::uint32_t m_endIp = 0x7F000001;
    std::int32_t m_iterationPort = 10001;
    std::int32_t m_startPort = 10001;
    std::int32_t m_endPort = 10001;
};
