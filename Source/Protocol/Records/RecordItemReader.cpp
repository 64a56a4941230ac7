#include "Protocol/Records/RecordItemReader.h"

#include "Utility/FileTokenizer.h"
#include "Utility/TextHelpers.h"

// Each item consumes exactly one token, so a failure message names the item whose token was
// missing or bad; the first failure overwrites the caller's error text.
bool RecordItemReader::take(std::string& token, const std::string& endOfFileMessage)
{
    if (!m_tokenizer.hasMoreTokens()) {
        return fail(endOfFileMessage);
    }
    token.clear();
    m_tokenizer.nextToken(token);
    return true;
}

bool RecordItemReader::number(std::int32_t& value, std::int32_t minimum, std::int32_t maximum,
                              const std::string& notFoundMessage,
                              const std::string& outOfRangeMessage,
                              const std::string& endOfFileMessage)
{
    std::string token;
    if (!take(token, endOfFileMessage)) {
        return false;
    }
    // An empty token still counts as taken, so the reader has already moved past it when it
    // reports not found.
    if (token.empty()) {
        return fail(notFoundMessage);
    }
    std::int32_t parsed = 0;
    if (!parseNumber(token, parsed, minimum, maximum)) {
        return fail(outOfRangeMessage);
    }
    value = parsed;
    return true;
}
