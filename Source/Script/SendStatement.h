#pragma once

#include <cstdint>

#include "Script/Expression.h"
#include "Script/MStatement.h"

// SEND of a prepared request (DEVDATA 0 ... DEVPOLL 10) to one device; without an address (the
// Engineer's Terminal) the request goes to address 0.
class SendStatement : public MStatement {
public:
    SendStatement(std::uint32_t requestKind, ExpressionPtr address)
        : m_requestKind(requestKind),
          m_address(std::move(address))
    {
    }
    ~SendStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    std::uint32_t getRequestKind() const { return m_requestKind; }
    const Expression* getAddress() const { return m_address.get(); }

private:
    std::uint32_t m_requestKind;
    ExpressionPtr m_address;
};
