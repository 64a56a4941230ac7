#pragma once

#include <cstdint>

class ProcessorInterface;

// The base of every compiled statement. execute runs it on the script driver thread; its result
// is always 0. resolveLabels runs once at load time and checks the labels the statement jumps to.
class MStatement {
public:
    MStatement() = default;
    virtual ~MStatement();
    MStatement(const MStatement&) = delete;
    MStatement& operator=(const MStatement&) = delete;

    virtual std::int32_t execute(ProcessorInterface& processor) = 0;
    virtual void resolveLabels(ProcessorInterface& processor);
};
