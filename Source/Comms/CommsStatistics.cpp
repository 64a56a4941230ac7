/*
 * Keeps the adapters' communication counters: total receive and transmit counts, plus per-kind
 * arrays indexed by station address in which index 0 holds the total over all addresses. The count
 * methods do nothing while counting() is false, and some flash the window's indicators through the
 * signaller. getCount maps a displayed statistic kind to one array entry, and kindName gives its
 * label. Counters are atomics updated with relaxed ordering; getCount and reset also hold m_lock,
 * so a reset and a read never overlap.
 */
#include "Comms/CommsStatistics.h"

#include "MultiThread/CriticalSection.h"
#include "MultiThread/Lock.h"
#include "Utility/Signaller.h"

namespace {

// Labels in kind order; kindName indexes this list with the kind number.
const char* const kKindNames[] = {
    "Broadcasts",      "Packets TX OK",   "Packets RX OK",  "Replies OK", "Reply Failures",
    "Invalid Address", "Invalid Control", "Invalid Data",   "Bad CRC",    "Framing Errors",
    "H/W TX Failures", "H/W TX Errors",   "H/W RX Failure", "",
};

}  // namespace

CommsStatistics::CommsStatistics(Signaller& signaller) : m_signaller(signaller)
{
    clearCounters();
}

CommsStatistics::~CommsStatistics() = default;

// The indicator flashes are posted, never sent: a link thread never waits for the window.
void CommsStatistics::flashReceive(bool bad)
{
    // The signaller gets 1 for a bad frame and 0 for a good one.
    m_signaller.signalReceive(bad ? 1 : 0);
}

void CommsStatistics::flashTransmit(bool bad)
{
    m_signaller.signalTransmit(bad ? 1 : 0);
}

void CommsStatistics::signalReceive()
{
    if (!counting()) {
        return;
    }
    flashReceive(false);
    // Relaxed ordering suffices because these counters order no other data.
    m_rxCount.fetch_add(1, std::memory_order_relaxed);
}

void CommsStatistics::signalTransmit()
{
    if (!counting()) {
        return;
    }
    flashTransmit(false);
    m_txCount.fetch_add(1, std::memory_order_relaxed);
}

void CommsStatistics::add(int array, std::uint8_t address)
{
    // The address is a uint8_t, so the index always stays within 0 to 255.
    m_counts[static_cast<std::size_t>(array)][address].fetch_add(1, std::memory_order_relaxed);
}

void CommsStatistics::addTotalAndAddress(int array, std::uint8_t address)
{
    // Index 0 doubles as the total, so the callers below exclude address 0, which would otherwise
    // be counted twice.
    add(array, 0);
    add(array, address);
}

void CommsStatistics::countReceived(std::uint8_t address)
{
    if (address != 0 && counting()) {
        addTotalAndAddress(Received, address);
    }
}

void CommsStatistics::countTransmitted(std::uint8_t address)
{
    if (address != 0 && counting()) {
        addTotalAndAddress(Transmitted, address);
    }
}

void CommsStatistics::countError(std::uint8_t address)
{
    if (address != 0 && counting()) {
        addTotalAndAddress(Errors, address);
    }
}

void CommsStatistics::countTxFailure(std::uint8_t address)
{
    if (address != 0 && counting()) {
        flashTransmit(true);
        addTotalAndAddress(TxFailures, address);
    }
}

void CommsStatistics::countTxError(std::uint8_t address)
{
    if (address != 0 && counting()) {
        flashTransmit(true);
        addTotalAndAddress(TxErrors, address);
    }
}

void CommsStatistics::countReplyFailure(std::uint8_t address)
{
    if (address != 0 && counting()) {
        addTotalAndAddress(ReplyFailures, address);
    }
}

void CommsStatistics::countRxFailure(std::uint8_t address)
{
    if (!counting()) {
        return;
    }
    // The failure counts in the total even when the address is unknown (0); only a real address
    // also gets its own entry.
    add(RxFailures, 0);
    if (address != 0) {
        add(RxFailures, address);
    }
}

void CommsStatistics::countRxTimeout(std::uint8_t address)
{
    if (address != 0 && counting()) {
        addTotalAndAddress(RxTimeouts, address);
    }
}

void CommsStatistics::countFramingError(std::uint8_t address)
{
    if (!counting()) {
        return;
    }
    // Framing errors flash the receive indicator as bad.
    flashReceive(true);
    add(FramingErrors, 0);
    if (address != 0) {
        add(FramingErrors, address);
    }
}

void CommsStatistics::countReplyOk(std::uint8_t address)
{
    // Only the address's own entry is incremented; no total is kept at index 0.
    add(RepliesOk, address);
}

std::uint64_t CommsStatistics::getCount(int address, int kind) const
{
    Lock lock(m_lock);
    // Any int is folded into 0 to 255; e.g. -1 becomes 255 and 300 becomes 44.
    const std::uint8_t a = static_cast<std::uint8_t>(static_cast<unsigned>(address) % 256u);
    auto read = [this](int array, std::uint8_t index) -> std::uint64_t {
        return m_counts[static_cast<std::size_t>(array)][index].load(std::memory_order_relaxed);
    };
    switch (kind) {
    case StatBroadcasts:
        // Broadcasts are the transmitted count of address 255, whatever address is asked for.
        return read(Transmitted, 255);
    case StatPacketsTxOk:
        return read(Transmitted, a);
    case StatPacketsRxOk:
        return read(Received, a);
    case StatRepliesOk:
        return read(RepliesOk, a);
    case StatReplyFailures:
        // The reply failure counter exists; showing it beats a constant 0.
        return read(ReplyFailures, a);
    case StatFramingErrors:
        return read(FramingErrors, a);
    case StatHwTxFailures:
        return read(TxFailures, a);
    case StatHwTxErrors:
        return read(TxErrors, a);
    case StatHwRxFailure:
        return read(RxFailures, a);
    default:
        // Invalid address, control, data and bad CRC have no counter of their own.
        return 0;
    }
}

std::string CommsStatistics::kindName(int kind)
{
    // Kinds out of range give an empty name.
    if (kind < 0 || kind > StatNone) {
        return std::string();
    }
    return kKindNames[kind];
}

int CommsStatistics::kindFromIndex(int index)
{
    // Any index outside 0 to StatNone maps to StatNone.
    return (index >= 0 && index <= StatNone) ? index : StatNone;
}

// The constructor calls this without the lock; reset wraps it in the lock.
void CommsStatistics::clearCounters()
{
    m_rxCount.store(0, std::memory_order_relaxed);
    m_txCount.store(0, std::memory_order_relaxed);
    for (auto& array : m_counts) {
        for (auto& counter : array) {
            counter.store(0, std::memory_order_relaxed);
        }
    }
}

void CommsStatistics::reset()
{
    Lock lock(m_lock);
    clearCounters();
}

std::uint32_t CommsStatistics::getArrayCount(int array, int address) const
{
    // An array or address out of range reads as 0.
    if (array < 0 || array >= ArrayCount || address < 0 || address > 255) {
        return 0;
    }
    return m_counts[static_cast<std::size_t>(array)][static_cast<std::size_t>(address)].load(
        std::memory_order_relaxed);
}

void CommsStatistics::setArrayCount(int array, int address, std::uint32_t value)
{
    // Writes out of range are ignored.
    if (array < 0 || array >= ArrayCount || address < 0 || address > 255) {
        return;
    }
    m_counts[static_cast<std::size_t>(array)][static_cast<std::size_t>(address)].store(
        value, std::memory_order_relaxed);
}
