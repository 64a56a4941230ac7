#pragma once

#include <cstdint>

// The depth guard of the expression parser: each parsing level holds one while it runs. The
// counter belongs to the parser that passes it in, so parsers never disturb each other.
class ParserProtector {
public:
    static constexpr std::int32_t kMaxDepth = 500;

    // Counts one more level, then throws SyntaxException "Expression Parser Stack Overflow" when
    // the count has reached the limit (the level is counted off again as the exception passes).
    explicit ParserProtector(std::int32_t& depth);
    virtual ~ParserProtector();
    ParserProtector(const ParserProtector&) = delete;
    ParserProtector& operator=(const ParserProtector&) = delete;

    static void checkDepth(std::int32_t depth);
    static void resetDepth(std::int32_t& depth) { depth = 0; }

private:
    std::int32_t& m_depth;
};
