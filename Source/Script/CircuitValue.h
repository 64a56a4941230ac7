#pragma once

#include "Script/Expression.h"

// CTS (0) and DSR (1): a modem line of the Engineer's Terminal port.
class CircuitValue : public Expression {
public:
    explicit CircuitValue(std::int32_t circuit) : m_circuit(circuit) {}
    ~CircuitValue() override;
    std::int32_t evaluate(ProcessorInterface& processor) const override;
    std::int32_t getCircuit() const { return m_circuit; }

private:
    std::int32_t m_circuit;
};
