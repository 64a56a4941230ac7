/*
 * Counts parser nesting levels on a counter the caller owns and refuses a level once the count
 * reaches kMaxDepth.
 */
#include "Script/ParserProtector.h"

#include "Script/ScriptException.h"

ParserProtector::ParserProtector(std::int32_t& depth) : m_depth(depth)
{
    ++m_depth;
    try {
        checkDepth(m_depth);
    } catch (...) {
        // A constructor that throws gets no destructor call, so the level is counted off here;
        // otherwise the count would stay one too high.
        --m_depth;
        throw;
    }
}

ParserProtector::~ParserProtector()
{
    --m_depth;
}

void ParserProtector::checkDepth(std::int32_t depth)
{
    if (depth >= kMaxDepth)
        throw SyntaxException("Expression Parser Stack Overflow");
}
