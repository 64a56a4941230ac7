#pragma once

#include <cstdint>
#include <string>

#include "Script/Expression.h"
#include "Script/MStatement.h"

// CLEARBUFFER: empties the received-message queue of one device, or of all without an address.
class ClearBufferStatement : public MStatement {
public:
    explicit ClearBufferStatement(ExpressionPtr address) : m_address(std::move(address)) {}
    ~ClearBufferStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    const Expression* getAddress() const { return m_address.get(); }

private:
    ExpressionPtr m_address;
};
