/*
 * Turns one script line into tokens with a table-driven state machine. stateRules() lists each
 * state's rules as character sets and what a match leads to, and table() compiles them once into a
 * lookup from byte, or end of line, to rule. scan() walks the line byte by byte, collecting token
 * text and raw source, and emits tokens through appendToken(), which attaches the source consumed
 * since the previous token. tokenise() and tokeniseContinuation() wrap scan(), append End of Line
 * and rewind, after which the cursor methods and expect() read the tokens in order.
 */
#include "Script/ScriptLexer.h"

#include <array>
#include <cctype>

#include "Script/KeywordsInfo.h"
#include "Script/ScriptException.h"

namespace {

// What a rule leads to: another working state, or an outcome that makes a token or ends the scan.
enum class Outcome : std::uint8_t {
    Go,        // to the working state arg
    Operator,  // the operator or separator token of kind arg
    Number,    // a Number in base arg
    Mask,      // a Number Mask in base arg
    Variable,
    Field,
    Label,
    Word,  // keyword lookup, else Label
    String,
    OldStyle,  // the text after LOG
    Comment,
    Continuation,
    End,
    Error,
};

// What a rule does with the character it matched.
enum class Take : std::uint8_t {
    Text,    // consume and collect
    NoText,  // consume only
    Kept,    // read again in the next state
    // Consumed, but collected only once the text already holds something; state 12 uses it so
    // blanks right after LOG stay out of the string text while still counting as source.
    TextUnlessEmpty,
};

// Character sets are strings of characters and "x-y" ranges; these two stand for the end of the
// line and for every character no earlier rule of the state names.
const char kEol[] = "<end of line>";
// The table compiler compares these by address, not content, so rules must pass these very arrays;
// a literal with the same spelling would be read as an ordinary character set.
const char kOther[] = "<other>";
const char kBlank[] = " \t";

// What arg means depends on the outcome: the next state for Go, the token kind for Operator, the
// base for Number and Mask; other outcomes ignore it.
struct Rule {
    const char* chars;
    Outcome outcome;
    std::int32_t arg;
    Take take;
};

Rule go(const char* chars, std::int32_t state, Take take = Take::Text)
{
    return {chars, Outcome::Go, state, take};
}
Rule op(const char* chars, std::int32_t kind, Take take = Take::Text)
{
    return {chars, Outcome::Operator, kind, take};
}
Rule to(const char* chars, Outcome outcome, std::int32_t arg = 0, Take take = Take::Text)
{
    return {chars, outcome, arg, take};
}

constexpr std::int32_t kStateCount = 40;
constexpr Take N = Take::NoText;
constexpr Take K = Take::Kept;

// The scanner, state by state, each state's rules in the order they are tried.
std::vector<std::vector<Rule>> stateRules()
{
    using O = Outcome;
    std::vector<std::vector<Rule>> s(kStateCount);
    // Start state. A first digit picks the widest base it can still belong to: 1 keeps binary
    // open, 2-7 octal, 8-9 decimal; A-F may start a hex number or a word, G-Z a word, lower case a
    // label. A leading 0 goes to state 30 without being collected.
    s[0] = {go(kBlank, 0, N),
            go("0", 30, N),
            go("1", 3),
            go("2-7", 21),
            go("89", 5),
            go("A-F", 8),
            go("G-Z", 23),
            go("a-z_", 10),
            go("@", 2),
            go(":", 4),
            go("<", 16),
            go(">", 7),
            go("!", 17),
            go("|", 22),
            go("&", 1),
            go("\"", 24, N),
            go("?", 18),
            go("/", 6),
            go(".", 35),
            to(";", O::Comment, 0, N),
            op(",", TokenComma),
            op("~", TokenTilde),
            op("+", TokenPlus),
            op("-", TokenMinus),
            op("=", TokenEqual),
            op("*", TokenStar),
            op("%", TokenPercent),
            op("^", TokenXor),
            op("(", TokenOpenParen),
            op(")", TokenCloseParen),
            op("[", TokenOpenBracket),
            op("]", TokenCloseBracket),
            to(kEol, O::End, 0, K),
            to(kOther, O::Error)};
    // A two-character operator reads one more byte; a lone '&' is emitted with that byte Kept, so
    // state 0 reads it again. ':', '/', '>', '<', '!' and '|' follow the same pattern.
    s[1] = {op("&", TokenLogicalAnd), op(kOther, TokenAnd, K)};
    // The capital letter's index from 'A' becomes the Variable's value, e.g. @C gives 2.
    s[2] = {to("A-Z", O::Variable), to(kOther, O::Error)};
    // Only 0 and 1 seen so far. A suffix letter names the base and is consumed without text, e.g.
    // 1010b gives 10; with no suffix the digits are decimal.
    s[3] = {go("01", 3),
            go("2-7", 21),
            go("89", 5),
            go("A-F", 9),
            to("b", O::Number, 2, N),
            to("d", O::Number, 10, N),
            to("h", O::Number, 16, N),
            to("o", O::Number, 8, N),
            go("?", 18),
            to(kOther, O::Number, 10, K)};
    s[4] = {op("=", TokenAssign), op(kOther, TokenColon, K)};
    s[5] = {
        go("0-9", 5), go("A-F", 9),       to("d", O::Number, 10, N),   to("h", O::Number, 16, N),
        go("?", 19),  to("bo", O::Error), to(kOther, O::Number, 10, K)};
    s[6] = {to("/", O::Comment), op(kOther, TokenSlash, K)};
    s[7] = {op("=", TokenGreaterEqual), op(">", TokenShiftRight), op(kOther, TokenGreater, K)};
    // Leading A-F: ending in h makes a hex number (ABh gives 171); other capitals or lower case
    // letters make it a word or label.
    s[8] = {go("0-9", 9),
            go("A-F", 8),
            go("G-Z", 23),
            to("h", O::Number, 16, N),
            go("a-gi-z_", 10),
            go("?", 19),
            to(kOther, O::Word, 0, K)};
    // After a digit, a hex letter commits to a number that must end in h (1Fh gives 31), so b, d
    // and o are errors, and any other letter turns the run into a label.
    s[9] = {go("0-9A-F", 9),     to("h", O::Number, 16, N), go("?", 19),
            to("bdo", O::Error), go("G-Zacefgi-np-z_", 10), to(kOther, O::Error)};
    s[10] = {go("0-9A-Za-z_", 10), to(kOther, O::Label, 0, K)};
    s[11] = {go("0-9A-Fa-f", 11), to(kOther, O::Number, 16, K)};
    s[12] = {go(kBlank, 12, Take::TextUnlessEmpty), go("@", 13), to(kEol, O::OldStyle, 0, K),
             go(kOther, 12)};
    // After '@' the escape must be another '@', a capital, one of b c d o h x then a capital, or
    // digits followed by a capital or by one of b d o h x and a capital.
    s[13] = {go("@", 12), go("0-9", 15), go("bcdohx", 14), go("A-Z", 12), to(kOther, O::Error)};
    s[14] = {go("A-Z", 12), to(kOther, O::Error)};
    s[15] = {go("0-9", 15), go("bdohx", 14), go("A-Z", 12), to(kOther, O::Error)};
    s[16] = {op("=", TokenLessEqual), op("<", TokenShiftLeft), op(kOther, TokenLess, K)};
    s[17] = {op("=", TokenNotEqual), op(kOther, TokenNot, K)};
    s[18] = {go("01?", 18),          go("2-7", 20),           go("89A-F", 19),
             to("b", O::Mask, 2, N), to("h", O::Mask, 16, N), to("o", O::Mask, 8, N),
             to(kOther, O::Error)};
    s[19] = {go("0-9A-F?", 19), to("h", O::Mask, 16, N), to(kOther, O::Error)};
    s[20] = {go("0-7?", 20), go("89A-F", 19), to("h", O::Mask, 16, N), to("o", O::Mask, 8, N),
             to(kOther, O::Error)};
    s[21] = {go("0-7", 21),
             go("89", 5),
             go("A-F", 9),
             to("b", O::Error),
             to("d", O::Number, 10, N),
             to("h", O::Number, 16, N),
             to("o", O::Number, 8, N),
             go("?", 20),
             to(kOther, O::Number, 10, K)};
    s[22] = {op("|", TokenLogicalOr), op(kOther, TokenBar, K)};
    // A run of capitals is looked up as a keyword; a digit, lower case letter or '_' makes it a
    // label.
    s[23] = {go("A-Z", 23), go("0-9a-z_", 10), to(kOther, O::Word, 0, K)};
    // The opening quote is not collected; '#' needs two hex digits, '@' starts the same escapes as
    // LOG text, and the end of line is consumed without closing the string, the only way scan()
    // can pass the line's end.
    s[24] = {go("#", 28), go("@", 25), to("\"", O::String, 0, N), go(kEol, 24), go(kOther, 24)};
    s[25] = {go("@", 24), go("0-9", 27), go("bcdohx", 26), go("A-Z", 24), to(kOther, O::Error)};
    s[26] = {go("A-Z", 24), to(kOther, O::Error)};
    s[27] = {go("0-9", 27), go("bdohx", 26), go("A-Z", 24), to(kOther, O::Error)};
    s[28] = {go("0-9A-F", 29), to(kOther, O::Error)};
    s[29] = {go("0-9A-F", 24), to(kOther, O::Error)};
    // After a leading 0, x starts a hex number of either letter case (0x1F gives 31); digits
    // without a suffix default to octal, e.g. 017 gives 15, and a bare suffix letter gives 0.
    s[30] = {go("Xx", 11, N), go("01", 31),
             go("2-7", 34),   go("89", 32),
             go("A-F", 33),   to("bdho", O::Number, 10, N),
             go("?", 18),     to(kOther, O::Number, 8, K)};
    s[31] = {go("01", 31),
             go("2-7", 34),
             go("89", 32),
             go("A-F", 33),
             to("b", O::Number, 2, N),
             to("d", O::Number, 10, N),
             to("h", O::Number, 16, N),
             to("o", O::Number, 8, N),
             go("?", 18),
             to(kOther, O::Number, 8, K)};
    // An 8 or 9 after a leading 0 needs a d or h suffix, so 019 fails while 019d gives 19.
    s[32] = {
        go("0-9", 32), go("A-F", 33),       to("d", O::Number, 10, N), to("h", O::Number, 16, N),
        go("?", 19),   to(kOther, O::Error)};
    s[33] = {go("0-9A-F", 33), to("h", O::Number, 16, N), to(kOther, O::Error)};
    s[34] = {go("0-7", 34),
             go("89", 32),
             go("A-F", 33),
             to("d", O::Number, 10, N),
             to("h", O::Number, 16, N),
             to("o", O::Number, 8, N),
             go("?", 20),
             to(kOther, O::Number, 8, K)};
    // Three dots followed only by blanks to the end of line make a Line Continuation; otherwise a
    // dotted lower case name such as .name.part makes a Field whose text keeps the dots.
    s[35] = {go(".", 36), go("a-z", 39), to(kOther, O::Error)};
    s[36] = {go(".", 37), to(kOther, O::Error)};
    s[37] = {go(kBlank, 37, N), to(kEol, O::Continuation, 0, K), to(kOther, O::Error)};
    s[38] = {go("a-z", 39), to(kOther, O::Error)};
    s[39] = {go("a-z", 39), go(".", 38), to(kOther, O::Field, 0, K)};
    return s;
}

// The table compiled for lookup: for each state and each byte (column 256 is the end of the
// line) the rule that applies, the first of the state that names it.
constexpr std::size_t kEolColumn = 256;

// Rule numbers are stored in a byte, so a state can hold at most 256 rules.
struct CompiledTable {
    std::vector<std::vector<Rule>> rules;
    std::array<std::array<std::uint8_t, 257>, kStateCount> index{};
};

void mark(std::array<std::uint8_t, 257>& row, std::array<bool, 257>& named, std::size_t column,
          std::uint8_t rule)
{
    // The first rule that names a column keeps it, which gives rules their listed priority.
    if (!named[column]) {
        named[column] = true;
        row[column] = rule;
    }
}

const CompiledTable& table()
{
    static const CompiledTable compiled = [] {
        CompiledTable t;
        t.rules = stateRules();
        for (std::int32_t state = 0; state < kStateCount; ++state) {
            // Every state here ends with an <other> rule, which fills each column still unnamed,
            // end of line included; an unnamed column would fall back to rule 0 since the index
            // starts zeroed.
            std::array<bool, 257> named{};
            auto& row = t.index[static_cast<std::size_t>(state)];
            const auto& rules = t.rules[static_cast<std::size_t>(state)];
            for (std::size_t r = 0; r < rules.size(); ++r) {
                const std::uint8_t n = static_cast<std::uint8_t>(r);
                const char* chars = rules[r].chars;
                if (chars == kEol) {
                    mark(row, named, kEolColumn, n);
                } else if (chars == kOther) {
                    for (std::size_t c = 0; c < 257; ++c)
                        mark(row, named, c, n);
                } else {
                    const std::string set(chars);
                    for (std::size_t i = 0; i < set.size(); ++i) {
                        const unsigned char first = static_cast<unsigned char>(set[i]);
                        // 'x-y' is a range only when the first character is a letter or digit, so
                        // a lone '-' stays literal; e.g. "a-gi-z_" marks a to g, i to z and '_'.
                        if (i + 2 < set.size() && set[i + 1] == '-' && std::isalnum(first)) {
                            const unsigned char last = static_cast<unsigned char>(set[i + 2]);
                            for (unsigned c = first; c <= last; ++c)
                                mark(row, named, c, n);
                            i += 2;
                        } else {
                            mark(row, named, first, n);
                        }
                    }
                }
            }
        }
        return t;
    }();
    return compiled;
}

std::uint32_t digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<std::uint32_t>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint32_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint32_t>(c - 'a' + 10);
    return 0;
}

}  // namespace

ScriptLexer::ScriptLexer() = default;

ScriptLexer::~ScriptLexer() = default;

void ScriptLexer::appendToken(std::int32_t kind, std::string text, std::int32_t value,
                              std::int32_t mask)
{
    // The token takes the source gathered since the last token; clearing afterwards is needed
    // because a moved-from string has no specified content.
    m_tokens.emplace_back(kind, std::move(text), std::move(m_pendingSource), value, mask);
    m_pendingSource.clear();
}

void ScriptLexer::restOfLine(const std::string& line, std::size_t position)
{
    if (position < line.size())
        m_pendingSource.append(line, position, std::string::npos);
}

bool ScriptLexer::scan(const std::string& line)
{
    const CompiledTable& t = table();
    const std::size_t length = line.size();
    std::size_t position = 0;
    std::int32_t state = 0;
    std::string text;

    // Using <= visits the end-of-line column once after the last byte, so a token ending at the
    // line's end is finished by that column's rule.
    while (position <= length) {
        const std::size_t column =
            position == length ? kEolColumn : static_cast<unsigned char>(line[position]);
        const std::size_t s = static_cast<std::size_t>(state);
        const Rule& rule = t.rules[s][t.index[s][column]];

        // An error stops the scan before the byte is consumed, so the bad byte starts the Error
        // token's source.
        if (rule.outcome == Outcome::Error)
            break;
        // A Kept byte is not consumed and is read again by the next state, usually state 0 after
        // the token is emitted.
        if (rule.take != Take::Kept) {
            if (column != kEolColumn) {
                const char c = line[position];
                if (rule.take == Take::Text ||
                    (rule.take == Take::TextUnlessEmpty && !text.empty()))
                    text.push_back(c);
                // Blanks skipped between tokens belong to no token.
                if (!(rule.outcome == Outcome::Go && rule.arg == 0))
                    m_pendingSource.push_back(c);
            }
            ++position;
        }

        switch (rule.outcome) {
        case Outcome::Go:
            state = rule.arg;
            continue;
        case Outcome::Operator:
            appendToken(rule.arg);
            break;
        case Outcome::Number: {
            std::uint32_t value = 0;
            // The suffix is not in the text. The value accumulates in 32 unsigned bits, wrapping
            // on overflow, and the base is stored as the token's mask.
            for (char c : text)
                value = value * static_cast<std::uint32_t>(rule.arg) + digitValue(c);
            appendToken(TokenNumber, text, static_cast<std::int32_t>(value), rule.arg);
            break;
        }
        case Outcome::Mask: {
            // Each digit covers 1, 3 or 4 bits. mask starts all ones and gets zeros where a '?'
            // stands: for 1?0b, value ends at 4 and mask at 0xFFFFFFFD, only the '?' bit clear.
            const std::uint32_t bits = rule.arg == 2 ? 1 : (rule.arg == 8 ? 3 : 4);
            const std::uint32_t digitMask = (1u << bits) - 1;
            std::uint32_t value = 0;
            std::uint32_t mask = 0xFFFFFFFFu;
            for (char c : text) {
                value <<= bits;
                mask <<= bits;
                if (c != '?') {
                    value |= digitValue(c);
                    mask |= digitMask;
                }
            }
            const char letter = rule.arg == 2 ? 'b' : (rule.arg == 8 ? 'o' : 'h');
            appendToken(TokenNumberMask, text + letter, static_cast<std::int32_t>(value),
                        static_cast<std::int32_t>(mask));
            break;
        }
        case Outcome::Variable:
            appendToken(TokenVariable, std::string(), line[position - 1] - 'A');
            break;
        case Outcome::Field:
            appendToken(TokenField, text);
            break;
        case Outcome::Label:
            appendToken(TokenLabel, text);
            break;
        case Outcome::Word: {
            const std::int32_t kind = KeywordsInfo::findKeyword(text);
            if (kind == 0) {
                appendToken(TokenLabel, text);
                break;
            }
            appendToken(kind);
            // After REM the rest of the line becomes the source of an End of Line token and
            // scanning ends.
            if (kind == KwREM) {
                restOfLine(line, position);
                appendToken(TokenEndOfLine);
                return true;
            }
            text.clear();
            // After LOG the scan continues in state 12, so the rest of the line becomes one Old
            // Style String.
            state = kind == KwLOG ? 12 : 0;
            continue;
        }
        case Outcome::String:
            appendToken(TokenString, text);
            break;
        case Outcome::OldStyle:
            appendToken(TokenOldStyleString, text);
            return true;
        case Outcome::Comment:
            restOfLine(line, position);
            appendToken(TokenEndOfLine);
            return true;
        case Outcome::Continuation:
            // The marker was Kept at the end of line, so state 0 then reads that column and ends
            // the scan.
            appendToken(TokenContinuation);
            break;
        case Outcome::End:
            return true;
        case Outcome::Error:
            break;
        }
        text.clear();
        state = 0;
    }

    // Stopped at the error state, or ran out of line inside a token (only an unclosed string can).
    const bool bad = position <= length;
    // The Error token's source takes everything from the stopping point to the line's end.
    restOfLine(line, position);
    appendToken(TokenError);
    return !bad;
}

bool ScriptLexer::tokenise(const std::string& line)
{
    m_tokens.clear();
    m_pendingSource.clear();
    const bool result = scan(line);
    appendToken(TokenEndOfLine);
    rewind();
    return result;
}

bool ScriptLexer::tokeniseContinuation(const std::string& line)
{
    // Only a list ending in Line Continuation is extended; anything else starts afresh as tokenise
    // does.
    if (!m_tokens.empty() && m_tokens.back().getKind() == TokenContinuation)
        m_tokens.pop_back();
    else
        m_tokens.clear();
    m_pendingSource.clear();
    const bool result = scan(line);
    if (m_tokens.empty() || m_tokens.back().getKind() != TokenContinuation)
        appendToken(TokenEndOfLine);
    rewind();
    return result;
}

Token ScriptLexer::peek() const
{
    // Past the end, peek and the current getters return defaults: a default Token, TokenUndefined,
    // empty text or 0.
    return m_cursor < m_tokens.size() ? m_tokens[m_cursor] : Token();
}

std::int32_t ScriptLexer::peekKind() const
{
    return m_cursor < m_tokens.size() ? m_tokens[m_cursor].getKind() : TokenUndefined;
}

std::string ScriptLexer::currentText() const
{
    return m_cursor < m_tokens.size() ? m_tokens[m_cursor].getText() : std::string();
}

std::int32_t ScriptLexer::currentValue() const
{
    return m_cursor < m_tokens.size() ? m_tokens[m_cursor].getValue() : 0;
}

std::int32_t ScriptLexer::currentMask() const
{
    return m_cursor < m_tokens.size() ? m_tokens[m_cursor].getMask() : 0;
}

std::string ScriptLexer::currentDescription() const
{
    return KeywordsInfo::kindDescription(peekKind());
}

void ScriptLexer::expect(std::int32_t kind)
{
    // On a mismatch the cursor stays where it is.
    if (peekKind() == kind && m_cursor < m_tokens.size()) {
        advance();
        return;
    }
    throw SyntaxException("Expected '" + KeywordsInfo::kindName(kind) + "' - found '" +
                          currentDescription() + "'");
}
