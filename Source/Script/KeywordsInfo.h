#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The viewer's font classes, one per kind of token.
enum DisplayClass : std::int32_t {
    DisplayUndefined = 0,
    DisplayAssignment = 1,
    DisplayComment = 2,
    DisplayField = 3,
    DisplayKeyword = 4,
    DisplayLabel = 5,
    DisplayOldStyleString = 6,
    DisplayContinuation = 7,
    DisplayNumber = 8,
    DisplayNumberMask = 9,
    DisplayOperator = 10,
    DisplaySeparator = 11,
    DisplayString = 12,
    DisplayVariable = 13,
};

// One row of the keyword table: the text the lexer matches (empty in rows that are no keyword),
// the kind it stands for, and the name, description and font class used for that kind. The
// table has 146 rows: kinds 0 to 139, five second spellings, and End of Line last. Built once on
// first use and only read afterwards, so any thread may look up.
class KeywordsInfo {
public:
    static constexpr std::size_t kRowCount = 146;

    std::string keyword;
    std::int32_t kind = 0;
    std::string name;
    std::string description;
    std::int32_t displayClass = 0;

    // The filled table.
    static const std::vector<KeywordsInfo>& build();
    // The kind of the keyword spelled exactly (case included) as the text; 0 when none.
    static std::int32_t findKeyword(const std::string& text);
    // The first row of the kind decides; an unknown kind gives row 0's empty name,
    // "Undefined Token" and class 0.
    static const std::string& kindName(std::int32_t kind);
    static const std::string& kindDescription(std::int32_t kind);
    static std::int32_t kindDisplayClass(std::int32_t kind);
};
