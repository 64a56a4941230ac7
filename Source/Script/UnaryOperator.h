/*
 * Declares the unary operator codes and the expression node that applies one of them to its
 * operand.
 */
#pragma once

#include <cstdint>

#include "Script/Expression.h"

// These are the values m_code may hold; evaluate raises a runtime error for any other.
enum UnaryOperatorCode : std::uint32_t {
    UnaryNot = 0,  // ~
    UnaryExists = 1,
    UnaryExistsTransponder = 2,
    UnaryExistsOutstation = 3,
    UnaryMinus = 4,
    UnaryLogicalNot = 5,  // !
    UnaryPlus = 6,
    UnaryReceived = 7,     // RX[ ]
    UnaryTransmitted = 8,  // TX[ ]
};

// A unary operator, EXISTS, EXISTSTPR, EXISTSOS, RX[ ] and TX[ ] over one owned operand.
class UnaryOperator : public Expression {
public:
    UnaryOperator(std::uint32_t code, ExpressionPtr operand);
    ~UnaryOperator() override;
    std::int32_t evaluate(ProcessorInterface& processor) const override;

    std::uint32_t getCode() const { return m_code; }
    const Expression* getOperand() const { return m_operand.get(); }

private:
    std::uint32_t m_code;
    // Owned by the node. A null operand is caught only when the node is evaluated.
    ExpressionPtr m_operand;
};
