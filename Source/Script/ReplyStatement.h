#pragma once

#include <cstdint>
#include <string>

#include "Script/Expression.h"
#include "Script/MStatement.h"

// REPLY: turns the automatic reply of a kind on or off for one address or, without one, for all.
class ReplyStatement : public MStatement {
public:
    ReplyStatement(ExpressionPtr address, std::int32_t replyKind, std::uint8_t enableFlag)
        : m_address(std::move(address)),
          m_replyKind(replyKind),
          m_enableFlag(enableFlag)
    {
    }
    ~ReplyStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    const Expression* getAddress() const { return m_address.get(); }
    std::int32_t getReplyKind() const { return m_replyKind; }
    std::uint8_t getEnableFlag() const { return m_enableFlag; }

private:
    ExpressionPtr m_address;
    std::int32_t m_replyKind;
    std::uint8_t m_enableFlag;
};
