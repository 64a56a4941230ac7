#pragma once

#include <cstdint>
#include <string>

#include "Script/Expression.h"
#include "Script/MStatement.h"

// DISCONNECT: closes the IP connection of a device; without an address (the terminal) 0.
class DisConnectStatement : public MStatement {
public:
    explicit DisConnectStatement(ExpressionPtr address) : m_address(std::move(address)) {}
    ~DisConnectStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    const Expression* getAddress() const { return m_address.get(); }

private:
    ExpressionPtr m_address;
};
