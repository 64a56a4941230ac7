#pragma once

#include <cstdint>

#include "Script/ExpressionListStatement.h"

// SEND FRAME (0), SEND MESSAGE (1) and SEND INFO (2) of a byte list. The first list element is
// the address, except in the Engineer's Terminal mode (12), where every element is sent.
class SendMessageStatement : public ExpressionListStatement {
public:
    SendMessageStatement(std::int32_t sendKind, std::uint8_t replyFlag, std::int32_t scriptMode)
        : m_sendKind(sendKind),
          m_replyFlag(replyFlag),
          m_scriptMode(scriptMode)
    {
    }
    ~SendMessageStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    std::int32_t getSendKind() const { return m_sendKind; }
    std::uint8_t getReplyFlag() const { return m_replyFlag; }
    std::int32_t getScriptMode() const { return m_scriptMode; }

private:
    std::int32_t m_sendKind;
    std::uint8_t m_replyFlag;
    std::int32_t m_scriptMode;
};
