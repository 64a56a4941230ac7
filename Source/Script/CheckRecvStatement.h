#pragma once

#include <cstdint>
#include <vector>

#include "Script/Expression.h"
#include "Script/MStatement.h"
#include "Script/NumberMask.h"

class CheckSequence;

// CHECKRECV: builds the expected sequence from its elements and hands it to the runtime, which
// compares it with the next message (kind 0) or frame (1, or 2 in the IP outstation mode).
class CheckRecvStatement : public MStatement {
public:
    CheckRecvStatement(std::int32_t checkKind, ExpressionPtr address)
        : m_checkKind(checkKind),
          m_address(std::move(address))
    {
    }
    ~CheckRecvStatement() override;
    // The statement owns the element from now on.
    void addMask(NumberMaskPtr mask);
    std::int32_t execute(ProcessorInterface& processor) override;
    // Appends one unit per element, in order.
    void addUnits(ProcessorInterface& processor, CheckSequence& sequence) const;
    std::int32_t getCheckKind() const { return m_checkKind; }
    const Expression* getAddress() const { return m_address.get(); }
    const std::vector<NumberMaskPtr>& getMasks() const { return m_masks; }

private:
    std::int32_t m_checkKind;
    ExpressionPtr m_address;
    std::vector<NumberMaskPtr> m_masks;
};
