#pragma once

#include <cstdint>
#include <memory>
#include <string>

class ProcessorInterface;

// One element of a CHECKRECV list: an expected value, a care mask (1 bits compared) and the text
// shown for it when a check fails.
class NumberMask {
public:
    NumberMask() = default;
    virtual ~NumberMask();
    NumberMask(const NumberMask&) = delete;
    NumberMask& operator=(const NumberMask&) = delete;

    virtual std::int32_t value(ProcessorInterface& processor) const = 0;
    virtual std::uint32_t mask() const = 0;
    virtual std::string text(ProcessorInterface& processor) const = 0;
};

using NumberMaskPtr = std::unique_ptr<NumberMask>;
