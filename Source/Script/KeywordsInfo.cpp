/*
 * Builds the token table once and answers lookups from it. fill appends the 37 fixed non-keyword
 * kinds, then the keywords numbered upward from KwACK, then the second spellings copying their
 * main row, and End of Line last. rowOfKind indexes the rows by kind, so each row's position must
 * equal its kind up to KwWAITUSER. findKeyword maps text to kind through a hash map built from the
 * table on its first call. Both the table and the map are function-local statics, so each is built
 * once.
 */
#include "Script/KeywordsInfo.h"

#include <string_view>
#include <unordered_map>

#include "Script/Token.h"

namespace {

// One non-keyword kind: its printed name, its description and its font class. Rows built from it
// leave the keyword column empty.
struct Fixed {
    std::int32_t kind;
    const char* name;
    const char* description;
    std::int32_t displayClass;
};

// The kinds that are no keywords, as the syntax messages print them (the leading blanks of
// " (" and " (Old-Style) String" and the missing comma after "Separator" belong to the texts).
const Fixed kFixed[] = {
    {TokenUndefined, "", "Undefined Token", DisplayUndefined},
    {TokenError, "Error", "Error", DisplayUndefined},
    {TokenField, "Field", "Field", DisplayField},
    {TokenLabel, "Label", "Label", DisplayLabel},
    {TokenOldStyleString, " (Old-Style) String", "String", DisplayOldStyleString},
    {TokenNumber, "Number", "Number", DisplayNumber},
    {TokenNumberMask, "Number Mask", "Number Mask", DisplayNumberMask},
    {TokenString, "String", "String", DisplayString},
    {TokenVariable, "Variable", "Variable", DisplayVariable},
    {TokenAssign, ":=", "Operator :=", DisplayAssignment},
    {TokenAnd, "&", "Operator &", DisplayOperator},
    {TokenBar, "|", "Operator |", DisplayOperator},
    {TokenXor, "^", "Operator ^", DisplayOperator},
    {TokenCloseParen, ")", "Operator )", DisplayOperator},
    {TokenCloseBracket, "]", "Operator ]", DisplayOperator},
    {TokenTilde, "~", "Operator ~", DisplayOperator},
    {TokenSlash, "/", "Operator /", DisplayOperator},
    {TokenEqual, "=", "Operator =", DisplayOperator},
    {TokenGreaterEqual, ">=", "Operator >=", DisplayOperator},
    {TokenGreater, ">", "Operator >", DisplayOperator},
    {TokenLessEqual, "<=", "Operator <=", DisplayOperator},
    {TokenLess, "<", "Operator <", DisplayOperator},
    {TokenLogicalAnd, "&&", "Operator &&", DisplayOperator},
    {TokenLogicalOr, "||", "Operator ||", DisplayOperator},
    {TokenMinus, "-", "Operator -", DisplayOperator},
    {TokenPercent, "%", "Operator %", DisplayOperator},
    {TokenStar, "*", "Operator *", DisplayOperator},
    {TokenNot, "!", "Operator !", DisplayOperator},
    {TokenNotEqual, "!=", "Operator !=", DisplayOperator},
    {TokenOpenParen, " (", "Operator (", DisplayOperator},
    {TokenOpenBracket, "[", "Operator [", DisplayOperator},
    {TokenPlus, "+", "Operator +", DisplayOperator},
    {TokenShiftLeft, "<<", "Operator <<", DisplayOperator},
    {TokenShiftRight, ">>", "Operator >>", DisplayOperator},
    {TokenColon, ":", "Separator :", DisplaySeparator},
    {TokenComma, ",", "Separator", DisplaySeparator},
    {TokenContinuation, "...", "Line Continuation ...", DisplayContinuation},
};

// Keywords in kind order from 37.
const char* const kKeywords[] = {
    "ACK",
    "ADD",
    "ALERT",
    "ALL",
    "ANY",
    "ASK",
    "AUTO",
    "BAUD",
    "BROADCAST",
    "CHECKFAILED",
    "CHECKPASSED",
    "CHECKRECV",
    "CHECKSTATS",
    "CHECKTIMEDOUT",
    "CLEARBUFFER",
    "COMMSTATS",
    "CONNECT",
    "COUNT",
    "CTS",
    "DELAY",
    "DEVDATA",
    "DEVMOD",
    "DEVPOLL",
    "DISCONNECT",
    "DISPLAY",
    "DSR",
    "ELAPSED",
    "ENGTERM",
    "EXISTS",
    "EXISTSTPR",
    "EXISTSOS",
    "EXTSTATUS",
    "FAULTREPORT",
    "FRAME",
    "GETIP",
    "GETPORT",
    "HDLCLOG",
    "HOSTSTATUS",
    "IF",
    "IGNORE",
    "INFO",
    "INFORESPONSE",
    "INPUT",
    "INSTATION",
    "IPINSTLCC",
    "ISCONNECTED",
    "JUMP",
    "LABEL",
    "LCCMODE",
    "LCCPOLL",
    "LCCTPR",
    "LINKREPORT",
    "LOG",
    "LOGCONTROL",
    "LOGFILE",
    "LOGSTATS",
    "LOGSTRING",
    "MESSAGE",
    "MODE",
    "NOCONFIG",
    "OFF",
    "ON",
    "OSCONTROL",
    "OSTPR",
    "OUTSTATION",
    "OVERRIDE",
    "PAUSE",
    "POLL",
    "PROMPT",
    "RECEIVE",
    "REJECT",
    "REM",
    "REMOVE",
    "REPLY",
    "REPLYDELAY",
    "RETRY",
    "RESET",
    "RESUME",
    "RR",
    "RTS",
    "RUNSCRIPT",
    "RX",
    "SEND",
    "SETTPR",
    "SETOS",
    "SITEDATA",
    "SNRM",
    "STATIONSTATUS",
    "SUSPEND",
    "THEN",
    "TIME",
    "TIMEOUT",
    "TPRLCC",
    "TPROS",
    "TRAFFIC",
    "TX",
    "VEHICLE",
    "WAITMILLI",
    "WAITMIN",
    "WAITONCONNECT",
    "WAITONDISCONNECT",
    "WAITSEC",
    "WAITUSER",
};
// 37 fixed rows plus these 103 cover kinds 0 to 139. Adding or dropping a word here shifts the row
// of every later keyword, so the kind enum must move with it.
static_assert(sizeof(kKeywords) / sizeof(kKeywords[0]) == 103, "103 keywords, kinds 37 to 139");

// A second spelling of a keyword and the kind it maps to.
struct Alias {
    const char* keyword;
    std::int32_t kind;
};

// Each alias kind must already have its keyword row, because fill reads rows[kind] for the alias's
// name, description and class.
const Alias kAliases[] = {
    {"GOTO", KwJUMP},        {"RECV", KwRECEIVE},     {"WAITMILLIS", KwWAITMILLI},
    {"WAITMINS", KwWAITMIN}, {"WAITSECS", KwWAITSEC},
};

std::vector<KeywordsInfo> fill()
{
    std::vector<KeywordsInfo> rows;
    // 37 fixed rows, 103 keywords, 5 aliases and End of Line make 146 rows, so the vector never
    // reallocates while it is filled.
    rows.reserve(KeywordsInfo::kRowCount);
    for (const Fixed& f : kFixed)
        rows.push_back({"", f.kind, f.name, f.description, f.displayClass});
    // The nth keyword, counting from 0, gets kind KwACK + n; for example ACK gets the description
    // "Keyword ACK". Only REM gets the comment class.
    std::int32_t kind = KwACK;
    for (const char* word : kKeywords) {
        rows.push_back({word, kind, word, std::string("Keyword ") + word,
                        kind == KwREM ? DisplayComment : DisplayKeyword});
        ++kind;
    }
    // Second spellings: only the keyword column is read; the kind's first row gives the rest.
    for (const Alias& a : kAliases) {
        // Its position equals its kind, so this is the keyword's first row.
        const KeywordsInfo& main = rows[static_cast<std::size_t>(a.kind)];
        rows.push_back({a.keyword, a.kind, main.name, main.description, main.displayClass});
    }
    // Placed after the aliases, so rowOfKind reaches it through back() and not through its kind.
    rows.push_back({"", TokenEndOfLine, "End of Line", "End of Line", DisplayComment});
    return rows;
}

// The row of each kind, the first one holding it.
const KeywordsInfo* rowOfKind(std::int32_t kind)
{
    const std::vector<KeywordsInfo>& rows = KeywordsInfo::build();
    // Kinds 0 to KwWAITUSER are the first 140 rows, each at its own index; aliases never match
    // here because they come after those rows.
    if (kind >= 0 && kind <= KwWAITUSER)
        return &rows[static_cast<std::size_t>(kind)];
    if (kind == TokenEndOfLine)
        return &rows.back();
    return nullptr;
}

}  // namespace

const std::vector<KeywordsInfo>& KeywordsInfo::build()
{
    // Under C++11 rules a static local is initialised once even with concurrent callers; every
    // later call returns the same table.
    static const std::vector<KeywordsInfo> rows = fill();
    return rows;
}

std::int32_t KeywordsInfo::findKeyword(const std::string& text)
{
    // Keyword texts are unique, so a map gives what the first matching row would.
    static const std::unordered_map<std::string_view, std::int32_t> byText = [] {
        std::unordered_map<std::string_view, std::int32_t> map;
        // The keys view the strings of the static table, which outlives the map, so no key
        // dangles. emplace keeps the first row for a text.
        for (const KeywordsInfo& row : build()) {
            if (!row.keyword.empty())
                map.emplace(row.keyword, row.kind);
        }
        return map;
    }();
    // The std::string converts to a string_view for the lookup. A miss gives 0, meaning no
    // keyword.
    const auto found = byText.find(text);
    return found == byText.end() ? 0 : found->second;
}

const std::string& KeywordsInfo::kindName(std::int32_t kind)
{
    const KeywordsInfo* row = rowOfKind(kind);
    return row != nullptr ? row->name : build()[0].name;
}

const std::string& KeywordsInfo::kindDescription(std::int32_t kind)
{
    const KeywordsInfo* row = rowOfKind(kind);
    return row != nullptr ? row->description : build()[0].description;
}

std::int32_t KeywordsInfo::kindDisplayClass(std::int32_t kind)
{
    const KeywordsInfo* row = rowOfKind(kind);
    return row != nullptr ? row->displayClass : DisplayUndefined;
}
