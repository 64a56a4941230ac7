#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Script/Token.h"

// Cuts one script line into tokens and offers a read cursor over them. The scanner is a state
// machine held as one data table (ScriptLexer.cpp). Lines arrive trimmed; bytes are unsigned and
// a byte no rule names counts as "other". Only expect() throws (SyntaxException). One thread at a
// time.
class ScriptLexer {
public:
    ScriptLexer();
    virtual ~ScriptLexer();

    // Empties the list, scans the line, appends End of Line and rewinds. False when the line holds
    // a bad token (the list then ends with an Error token and End of Line).
    bool tokenise(const std::string& line);
    // As tokenise, except that a list ending in a Line Continuation is continued: that token is
    // dropped and the line's tokens follow the others. End of Line is appended unless the line
    // ends in a continuation again.
    bool tokeniseContinuation(const std::string& line);
    // True when the last token appended was End of Line.
    bool isLineComplete() const
    {
        return !m_tokens.empty() && m_tokens.back().getKind() == TokenEndOfLine;
    }

    void rewind() { m_cursor = 0; }
    void advance()
    {
        if (m_cursor < m_tokens.size())
            ++m_cursor;
    }
    // The token at the cursor; a default token (kind 0) at the end.
    Token peek() const;
    std::int32_t peekKind() const;
    std::string currentText() const;
    std::int32_t currentValue() const;
    std::int32_t currentMask() const;
    std::string currentDescription() const;
    // Advances over a token of the kind, or throws SyntaxException
    // "Expected '<name>' - found '<description>'".
    void expect(std::int32_t kind);

    const std::vector<Token>& getTokens() const { return m_tokens; }

private:
    bool scan(const std::string& line);
    void appendToken(std::int32_t kind, std::string text = std::string(), std::int32_t value = 0,
                     std::int32_t mask = 0);
    void restOfLine(const std::string& line, std::size_t position);

    std::vector<Token> m_tokens;
    std::size_t m_cursor = 0;
    std::string m_pendingSource;
};
