/*
 * Declares SETOS, which owns one address expression and evaluates it only when the statement is
 * executed.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Script/Expression.h"
#include "Script/MStatement.h"

// SETOS: the outstation a script without configuration works on.
class SetOutstationStatement : public MStatement {
public:
    explicit SetOutstationStatement(ExpressionPtr address) : m_address(std::move(address)) {}
    ~SetOutstationStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    const Expression* getAddress() const { return m_address.get(); }

private:
    // May be null; execute then raises an error instead of evaluating.
    ExpressionPtr m_address;
};
