#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "MultiThread/CriticalSection.h"

// Display kinds of the statistics window and the script's statistics text.
enum StatisticKind : int {
    StatBroadcasts = 0,
    StatPacketsTxOk = 1,
    StatPacketsRxOk = 2,
    StatRepliesOk = 3,
    StatReplyFailures = 4,
    StatInvalidAddress = 5,
    StatInvalidControl = 6,
    StatInvalidData = 7,
    StatBadCrc = 8,
    StatFramingErrors = 9,
    StatHwTxFailures = 10,
    StatHwTxErrors = 11,
    StatHwRxFailure = 12,
    StatNone = 13,
};

class Signaller;

// The link counters of the program, fed by every adapter, link driver and IP station (one object,
// handed to them with the services). Counting runs on several threads at once without a lock, so
// every counter is an atomic; the object's lock guards clearing and reading.
class CommsStatistics {
public:
    // The counter arrays, each of 256 counters by device address (element 0 is the total,
    // 255 the broadcast address).
    enum Array : int {
        Received = 0,
        Transmitted = 1,
        Errors = 2,
        TxFailures = 3,
        TxErrors = 4,
        ReplyFailures = 5,
        RxFailures = 6,
        RxTimeouts = 7,
        FramingErrors = 8,
        RepliesOk = 9,
        ArrayCount = 10,
    };

    // Starts paused with every counter 0. The indicator flashes go to the signaller, which is not
    // owned and outlives the statistics.
    explicit CommsStatistics(Signaller& signaller);
    virtual ~CommsStatistics();
    CommsStatistics(const CommsStatistics&) = delete;
    CommsStatistics& operator=(const CommsStatistics&) = delete;

    // Good frame or packet received / transmitted: flashes the indicator and adds to the total.
    void signalReceive();
    void signalTransmit();

    void countReceived(std::uint8_t address);
    void countTransmitted(std::uint8_t address);
    void countError(std::uint8_t address);
    void countTxFailure(std::uint8_t address);
    void countTxError(std::uint8_t address);
    void countReplyFailure(std::uint8_t address);
    void countRxFailure(std::uint8_t address);
    void countRxTimeout(std::uint8_t address);
    void countFramingError(std::uint8_t address);
    // Counted always, also while paused and for address 0.
    void countReplyOk(std::uint8_t address);

    // The counter of a display kind for an address (taken modulo 256).
    std::uint64_t getCount(int address, int kind) const;
    static std::string kindName(int kind);
    static int kindFromIndex(int index);

    // Clears every counter; the paused flag stays.
    void reset();

    void setPaused(bool paused) { m_paused.store(paused, std::memory_order_relaxed); }
    bool isPaused() const { return m_paused.load(std::memory_order_relaxed); }

    std::uint32_t getRxCount() const { return m_rxCount.load(std::memory_order_relaxed); }
    std::uint32_t getTxCount() const { return m_txCount.load(std::memory_order_relaxed); }
    void setRxCount(std::uint32_t value) { m_rxCount.store(value, std::memory_order_relaxed); }
    void setTxCount(std::uint32_t value) { m_txCount.store(value, std::memory_order_relaxed); }
    // One element of a counter array; out-of-range arrays read 0 and are not written.
    std::uint32_t getArrayCount(int array, int address) const;
    void setArrayCount(int array, int address, std::uint32_t value);

private:
    bool counting() const { return !m_paused.load(std::memory_order_relaxed); }
    void add(int array, std::uint8_t address);
    void addTotalAndAddress(int array, std::uint8_t address);
    void flashReceive(bool bad);
    void flashTransmit(bool bad);
    void clearCounters();

    Signaller& m_signaller;
    mutable CriticalSection m_lock;
    std::atomic<std::uint32_t> m_rxCount{0};
    std::atomic<std::uint32_t> m_txCount{0};
    std::array<std::array<std::atomic<std::uint32_t>, 256>, ArrayCount> m_counts{};
    std::atomic<bool> m_paused{true};
};
