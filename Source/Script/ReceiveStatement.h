#pragma once

#include <cstdint>

#include "Script/Expression.h"
#include "Script/MStatement.h"

// RECEIVE: arms a wait for the next message of a kind (0 to 21, from the keyword and the MODE)
// from one device, or from any device without an address or with address 255.
class ReceiveStatement : public MStatement {
public:
    ReceiveStatement(std::uint32_t receiveKind, ExpressionPtr address)
        : m_receiveKind(receiveKind),
          m_address(std::move(address))
    {
    }
    ~ReceiveStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    std::uint32_t getReceiveKind() const { return m_receiveKind; }
    const Expression* getAddress() const { return m_address.get(); }

private:
    std::uint32_t m_receiveKind;
    ExpressionPtr m_address;
};
