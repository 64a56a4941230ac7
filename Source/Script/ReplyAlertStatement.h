/*
 * Declares REPLY ALERT as a statement owning an optional address expression and an optional alert
 * kind expression, both evaluated only when it runs, plus an enable flag fixed at construction.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Script/Expression.h"
#include "Script/MStatement.h"

// REPLY ALERT: turns the automatic acknowledgement of an alert kind on or off.
class ReplyAlertStatement : public MStatement {
public:
    // Takes ownership of both expressions; either may be null, and execute falls back to -1 or 0
    // for them.
    ReplyAlertStatement(ExpressionPtr address, ExpressionPtr alertKind, std::uint8_t enableFlag)
        : m_address(std::move(address)),
          m_alertKind(std::move(alertKind)),
          m_enableFlag(enableFlag)
    {
    }
    ~ReplyAlertStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    const Expression* getAddress() const { return m_address.get(); }
    const Expression* getAlertKind() const { return m_alertKind.get(); }
    std::uint8_t getEnableFlag() const { return m_enableFlag; }

private:
    ExpressionPtr m_address;
    ExpressionPtr m_alertKind;
    std::uint8_t m_enableFlag;
};
