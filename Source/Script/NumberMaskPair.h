#pragma once

#include <string>

#include "Script/NumberMask.h"

// A number-mask literal ("3?h") as a CHECKRECV element: value, care mask and text as the lexer
// made them.
class NumberMaskPair : public NumberMask {
public:
    NumberMaskPair(std::int32_t value, std::uint32_t mask, std::string text)
        : m_value(value),
          m_mask(mask),
          m_text(std::move(text))
    {
    }
    ~NumberMaskPair() override;
    std::int32_t value(ProcessorInterface&) const override { return m_value; }
    std::uint32_t mask() const override { return m_mask; }
    std::string text(ProcessorInterface&) const override { return m_text; }

private:
    std::int32_t m_value;
    std::uint32_t m_mask;
    std::string m_text;
};
