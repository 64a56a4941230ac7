#pragma once

#include <cstdint>
#include <string>

#include "Script/Expression.h"
#include "Script/MStatement.h"

// RTS of the Engineer's Terminal port: 0 ON, 1 OFF, 2 AUTO.
class RtsStatement : public MStatement {
public:
    explicit RtsStatement(std::int32_t rtsMode) : m_rtsMode(rtsMode) {}
    ~RtsStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    std::int32_t getRtsMode() const { return m_rtsMode; }

private:
    std::int32_t m_rtsMode;
};
