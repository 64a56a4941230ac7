/*
 * Runs SEND FRAME, SEND MESSAGE and SEND INFO. It evaluates the first list element as the address
 * and, outside mode 12, checks that device. It then collects the byte list and hands it to the
 * processor call that the send kind selects.
 */
#include "Script/SendMessageStatement.h"

#include "Script/DeviceCheck.h"
#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

namespace {
constexpr std::int32_t kEngineersTerminal = 12;
}

SendMessageStatement::~SendMessageStatement() = default;

std::int32_t SendMessageStatement::execute(ProcessorInterface& processor)
{
    const std::int32_t address = evaluateAt(processor, 0);
    if (m_scriptMode != kEngineersTerminal)
        requireDevice(processor, address);
    ByteSequence bytes;
    // In mode 12 the bytes start at element 0, so the address element is sent as well; in other
    // modes they start after it.
    evaluateBytes(processor, bytes, m_scriptMode == kEngineersTerminal ? 0 : 1);
    switch (m_sendKind) {
    case 0:
        processor.sendFrame(address, bytes);
        break;
    case 1:
        if (m_replyFlag != 0)
            processor.sendReplyMessage(address, bytes);
        else
            processor.sendMessage(static_cast<std::uint8_t>(static_cast<std::uint32_t>(address)),
                                  bytes);
        break;
    case 2:
        processor.sendInfo(address, bytes);
        break;
    default:
        throw RuntimeException("Bad Send Type");
    }
    return 0;
}
