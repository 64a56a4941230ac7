#pragma once

#include <cstdint>
#include <string>

#include "Script/Expression.h"
#include "Script/MStatement.h"

// CONNECT: opens the IP connection of a device; without an address (the terminal) 0.
class ConnectStatement : public MStatement {
public:
    explicit ConnectStatement(ExpressionPtr address) : m_address(std::move(address)) {}
    ~ConnectStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    const Expression* getAddress() const { return m_address.get(); }

private:
    ExpressionPtr m_address;
};
