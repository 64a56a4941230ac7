/*
 * Holds one POLL RESUME or SUSPEND statement: the constructor stores the flag, and execute passes
 * it unchanged to the processor's setPolling.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Script/Expression.h"
#include "Script/MStatement.h"

// POLL RESUME (1) and POLL SUSPEND (0).
class PollStatement : public MStatement {
public:
    explicit PollStatement(std::uint8_t onFlag) : m_onFlag(onFlag) {}
    ~PollStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    std::uint8_t getOnFlag() const { return m_onFlag; }

private:
    std::uint8_t m_onFlag;
};
