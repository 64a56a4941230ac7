#pragma once

#include <cstdint>
#include <string>

class FileTokenizer;

// Takes the items of one configuration record from the configuration file, one token each, and
// writes the first failure into the caller's error text. Before each item it looks whether the
// tokenizer said more tokens follow the last one delivered: when not, the item's end-of-file
// message is the failure.
class RecordItemReader {
public:
    RecordItemReader(FileTokenizer& tokenizer, std::string& errorText)
        : m_tokenizer(tokenizer),
          m_errorText(errorText)
    {
    }

    // The next token, trimmed; false with endOfFileMessage when the file has no more.
    bool take(std::string& token, const std::string& endOfFileMessage);

    // A number item (decimal, or hexadecimal with a trailing "H") within minimum..maximum. An
    // empty token gives notFoundMessage, a malformed or out-of-range one outOfRangeMessage; the
    // value is written only on success.
    bool number(std::int32_t& value, std::int32_t minimum, std::int32_t maximum,
                const std::string& notFoundMessage, const std::string& outOfRangeMessage,
                const std::string& endOfFileMessage);
    // The same, with the not-found message also for the end of the file.
    bool number(std::int32_t& value, std::int32_t minimum, std::int32_t maximum,
                const std::string& notFoundMessage, const std::string& outOfRangeMessage)
    {
        return number(value, minimum, maximum, notFoundMessage, outOfRangeMessage, notFoundMessage);
    }

    bool fail(const std::string& message)
    {
        m_errorText = message;
        return false;
    }

private:
    FileTokenizer& m_tokenizer;
    std::string& m_errorText;
};
