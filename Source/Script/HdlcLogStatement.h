/*
 * Declares HDLCLOG, a statement holding only the on or off flag fixed when it is built, with no
 * expressions to evaluate.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Script/Expression.h"
#include "Script/MStatement.h"

// HDLCLOG: frame trace recording on (1) or off (0).
class HdlcLogStatement : public MStatement {
public:
    explicit HdlcLogStatement(std::uint8_t onFlag) : m_onFlag(onFlag) {}
    ~HdlcLogStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    std::uint8_t getOnFlag() const { return m_onFlag; }

private:
    std::uint8_t m_onFlag;
};
