/*
 * Evaluates CHECKPASSED, CHECKFAILED or CHECKTIMEDOUT by asking the runtime about the last check;
 * an unknown kind throws only when evaluated.
 */
#include "Script/CheckResultNode.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"

CheckResultNode::~CheckResultNode() = default;

std::int32_t CheckResultNode::evaluate(ProcessorInterface& processor) const
{
    switch (m_kind) {
    case 0:
        return processor.checkPassed();
    case 1:
        return processor.checkFailed();
    case 2:
        return processor.checkTimedOut();
    default:
        throw RuntimeException("Unrecognized CheckResult type");
    }
}
