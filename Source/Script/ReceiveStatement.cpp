/*
 * Turns a RECEIVE into the device address and message code byte the processor waits for. The
 * address comes from the optional expression, masked to a byte and checked against the known
 * devices unless it is 255. The code comes from the fixed-code switch or, for kinds that vary,
 * from the per-MODE table. Kind 0 takes any code except on MODE 8, where it echoes the first byte
 * sent. A kind with no code in the current MODE arms nothing.
 */
#include "Script/ReceiveStatement.h"

#include "Script/DeviceCheck.h"
#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

namespace {

// Cast to a byte in the receive call, -1 becomes 255, the same value as an explicit address of
// 255.
constexpr std::int32_t kAnyDevice = -1;
constexpr std::int32_t kAnyCode = 0xFF;
// Marks a kind with no code in a MODE; execute then returns without arming a receive.
constexpr std::int32_t kNone = -1;

// Codes of the kinds that depend on the MODE, by MODE group: 1/3/6/9, 2/4, 8, 12.
struct ModeCodes {
    std::uint32_t kind;
    std::int32_t master;
    std::int32_t lcc;
    std::int32_t ipLcc;
    std::int32_t engineersTerminal;
};

// A kind found neither here nor in fixedCode has no code in any MODE; e.g. kind 4 gives 0xB2 in
// MODE 2 and 0x21 in MODE 6.
const ModeCodes kModeCodes[] = {
    {1, 0x13, 0x4A, kNone, kNone},  {2, 0x20, 0x25, 0x25, 0x20},    {3, 0x10, 0x23, kNone, kNone},
    {4, 0x21, 0xB2, 0xB2, 0x21},    {5, 0x11, 0xB0, kNone, kNone},  {10, 0x30, 0xB8, 0x30, 0x30},
    {11, 0x34, 0xBA, 0x34, kNone},  {12, 0x12, 0xB4, kNone, kNone}, {19, 0x31, 0xB6, kNone, kNone},
    {21, 0x01, 0x10, kNone, kNone},
};

// Kinds whose code is the same in every MODE; kind 17 alone depends on whether the statement named
// an address.
std::int32_t fixedCode(std::uint32_t kind, bool hasAddress)
{
    switch (kind) {
    case 6:
        return 0x1D;
    case 7:
        return 0x24;
    case 8:
        return 0xBF;
    case 9:
        return 0x32;
    case 13:
        return 0x3F;
    case 14:
        return 0x1B;
    case 15:
        return 0x36;
    case 16:
        return 0x39;
    case 17:
        return hasAddress ? 0x21 : 0x25;
    case 18:
        return 0x20;
    case 20:
        return 0x33;
    default:
        return kNone;
    }
}

// Picks the kind's column by MODE group; a MODE outside 1, 2, 3, 4, 6, 8, 9 and 12, or a kind with
// no row, gives kNone.
std::int32_t modeCode(std::uint32_t kind, std::int32_t mode)
{
    for (const ModeCodes& codes : kModeCodes) {
        if (codes.kind != kind)
            continue;
        switch (mode) {
        case 1:
        case 3:
        case 6:
        case 9:
            return codes.master;
        case 2:
        case 4:
            return codes.lcc;
        case 8:
            return codes.ipLcc;
        case 12:
            return codes.engineersTerminal;
        default:
            return kNone;
        }
    }
    return kNone;
}

}  // namespace

ReceiveStatement::~ReceiveStatement() = default;

std::int32_t ReceiveStatement::execute(ProcessorInterface& processor)
{
    std::int32_t address = kAnyDevice;
    if (m_address) {
        // Only the low byte counts: 0x1FF becomes 0xFF, which skips the device check like
        // any-device.
        address = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(m_address->evaluate(processor)) & 0xFFu);
        if (address != 0xFF)
            requireDevice(processor, address);
    }
    if (m_receiveKind > 21)
        throw RuntimeException("Bad Receive Message Type");

    const std::int32_t mode = processor.getMode();
    std::int32_t code = kNone;
    if (m_receiveKind == 0) {
        // An acknowledgement on the IP LCC link answers the last message sent, from the
        // transponder SETTPR named when there is one.
        if (mode == 8) {
            // With nothing sent yet the runtime answers -1, which as a byte is any code.
            code = static_cast<std::int32_t>(
                static_cast<std::uint32_t>(processor.transmittedByteAt(0)) & 0xFFu);
            const std::uint8_t transponder = processor.getTransponderAddress();
            if (transponder != 0)
                address = transponder;
        } else {
            code = kAnyCode;
        }
    } else {
        code = fixedCode(m_receiveKind, static_cast<bool>(m_address));
        if (code == kNone)
            code = modeCode(m_receiveKind, mode);
        // On MODE 8 the transponder's address replaces the script's for kinds 2 and 4, even when
        // it is 0.
        if (mode == 8 && (m_receiveKind == 2 || m_receiveKind == 4))
            address = processor.getTransponderAddress();
    }
    // E.g. kind 11 in MODE 12 or kind 1 in MODE 8 has no code, so nothing is armed.
    if (code == kNone)
        return 0;
    processor.receive(static_cast<std::uint8_t>(static_cast<std::uint32_t>(address)),
                      static_cast<std::uint8_t>(static_cast<std::uint32_t>(code)));
    return 0;
}
