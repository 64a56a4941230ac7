/*
 * Formats integers and byte sequences as text and reads them back, edits text in place, and checks
 * three field formats. Numbers are read through readNumber, which accepts either decimal digits or
 * hex digits ending in 'H'. It proves the text well formed by formatting the value back at the
 * same width and comparing, which catches overflow and stray forms. The validators check a road
 * location string with a small state machine, an octal electronic address with a range rule for
 * each field, and a dotted version against a list the caller supplies. The parsers work on copies
 * taken by value, so the caller's text is never changed.
 */
#include "Utility/TextHelpers.h"

#include <climits>

namespace {

// Digit characters for every base formatUnsigned allows, indexed by digit value, so bases above 10
// produce upper-case letters.
constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

bool isBlank(char c)
{
    // Only space and tab count as blank, so trimming leaves other whitespace, such as newlines, in
    // place.
    return c == ' ' || c == '\t';
}

bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isOctalDigit(char c)
{
    return c >= '0' && c <= '7';
}

// The value of a hex digit of either case, or -1.
int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

bool allDecimalDigits(const std::string& text)
{
    for (char c : text) {
        if (!isDecimalDigit(c)) {
            return false;
        }
    }
    return true;
}

// The number of three octal digits at position; the caller has checked they are octal digits.
std::uint8_t octalField(const std::string& text, std::size_t position)
{
    // Three octal digits can reach 511, which the byte cast wraps. The caller limits the first
    // digit to 0 to 3, so the result stays within 255.
    return static_cast<std::uint8_t>((text[position] - '0') * 64 + (text[position + 1] - '0') * 8 +
                                     (text[position + 2] - '0'));
}

// Reads the number syntax shared by both forms of parseNumber. False for a malformed text.
bool readNumber(std::string& text, std::uint32_t& value)
{
    // Trimming and upper-casing work on the copy each parseNumber took by value. Upper-casing lets
    // a lower-case "h" suffix and lower-case hex letters through.
    trim(text);
    toUpperCase(text);
    std::uint32_t decimalValue = 0;
    std::uint32_t hexValue = 0;
    bool hasHexLetters = false;
    bool isHex = false;
    // The decimal and hex values are both built in one pass, because whether the text is hex is
    // known only from a final H.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isDecimalDigit(c)) {
            decimalValue = decimalValue * 10 + static_cast<std::uint32_t>(c - '0');
            hexValue = hexValue * 16 + static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            hexValue = hexValue * 16 + static_cast<std::uint32_t>(c - 'A' + 10);
            hasHexLetters = true;
        } else if (c == 'H' && i + 1 == text.size()) {
            isHex = true;
        } else {
            return false;
        }
    }
    // Hex letters need the final H, so "1F" fails while "1FH" reads as 31.
    if (hasHexLetters && !isHex) {
        return false;
    }
    // Formatting back rejects the empty text, a lone "H" and every value that overflowed.
    if (isHex) {
        // The width is the digit count, so leading zeros survive the comparison: "0FFH" formats
        // 255 back to "0FF" plus H.
        const int digits = static_cast<int>(text.size()) - 1;
        if (formatUnsigned(hexValue, 16, digits) + "H" != text) {
            return false;
        }
        value = hexValue;
    } else {
        // A decimal that wrapped past 32 bits changes when formatted back. For example,
        // "4294967296" wraps to 0, formats as ten zeros and fails.
        if (formatUnsigned(decimalValue, 10, static_cast<int>(text.size())) != text) {
            return false;
        }
        value = decimalValue;
    }
    return true;
}

}  // namespace

// ---- Formatting

std::string formatUnsigned(std::uint32_t value, int base, int width)
{
    // A base outside 2 to 36 falls back to decimal instead of failing.
    if (base < 2 || base > 36) {
        base = 10;
    }
    // 32 slots hold any 32-bit value in base 2, which is the longest case.
    char digits[32];
    int count = 0;
    const auto divisor = static_cast<std::uint32_t>(base);
    // Digits come out least significant first and are reversed below. The do loop gives zero its
    // single "0".
    do {
        digits[count++] = kDigits[value % divisor];
        value /= divisor;
    } while (value != 0);

    std::string text;
    // Width only pads with zeros on the left and never cuts: 255 in base 16 gives "00FF" at width
    // 4 and still "FF" at width 1.
    if (width > count) {
        text.assign(static_cast<std::size_t>(width - count), '0');
    }
    while (count > 0) {
        text += digits[--count];
    }
    return text;
}

std::string formatSigned(std::int32_t value, int base, int width)
{
    if (value >= 0) {
        return formatUnsigned(static_cast<std::uint32_t>(value), base, width);
    }
    // Negated in 64 bits because the negation of INT32_MIN does not fit in 32; its magnitude
    // 2147483648 then fits the unsigned cast. The width pads the digits after the sign, so -5 at
    // width 3 gives "-005".
    const std::int64_t magnitude = -static_cast<std::int64_t>(value);
    return "-" + formatUnsigned(static_cast<std::uint32_t>(magnitude), base, width);
}

std::string byteToString(std::uint8_t value, int base, int width)
{
    return formatUnsigned(value, base, width);
}

std::string shortToString(std::uint16_t value, int base, int width)
{
    return formatUnsigned(value, base, width);
}

std::string intToString(std::int32_t value, int base, int width)
{
    return formatSigned(value, base, width);
}

std::string unsignedToString(std::uint32_t value, int base, int width)
{
    return formatUnsigned(value, base, width);
}

std::string byteToHex(std::uint8_t value)
{
    // Always two upper-case digits, high nibble first.
    return std::string{kDigits[value >> 4], kDigits[value & 0x0F]};
}

std::string byteToHexDigits(std::uint8_t value)
{
    return byteToHex(value);
}

std::string wordToHex(std::uint16_t value)
{
    return formatUnsigned(value, 16, 4);
}

std::string byteToOctal(std::uint8_t value)
{
    // Three octal digits, the first 0 to 3 because it comes from a byte's top two bits; 255 gives
    // "377".
    return std::string{kDigits[value >> 6], kDigits[(value >> 3) & 7], kDigits[value & 7]};
}

std::string bytesToHex(const ByteSequence& bytes)
{
    std::string text;
    if (bytes.empty()) {
        return text;
    }
    // Two digits per byte plus one space between bytes, so 3 bytes need 8 characters.
    text.reserve(bytes.size() * 3 - 1);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0) {
            text += ' ';
        }
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

// ---- Reading back

bool octalToNumber(const std::string& text, std::uint32_t& value)
{
    // Set to zero first, so a failed read leaves value at 0.
    value = 0;
    // Only the first three characters are read and the rest is ignored, so "0129" reads "012" as
    // 10.
    if (text.size() < 3 || !isOctalDigit(text[0]) || !isOctalDigit(text[1]) ||
        !isOctalDigit(text[2])) {
        return false;
    }
    value =
        static_cast<std::uint32_t>((text[0] - '0') * 64 + (text[1] - '0') * 8 + (text[2] - '0'));
    return true;
}

int octalToNumber(const std::string& text)
{
    std::uint32_t value = 0;
    // -1 marks failure; no three-digit octal value can be -1, since all lie between 0 and 511.
    return octalToNumber(text, value) ? static_cast<int>(value) : -1;
}

bool hexToBytes(const std::string& text, ByteSequence& bytes)
{
    // Cleared at once, so any failure leaves bytes empty.
    bytes.clear();
    // An odd length cannot form digit pairs. No separators are allowed between pairs, unlike the
    // spaced text bytesToHex produces.
    if (text.size() % 2 != 0) {
        return false;
    }
    // Built in a local sequence and assigned only once every pair is valid.
    ByteSequence result;
    result.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigitValue(text[i]);
        const int low = hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        result.append(static_cast<std::uint8_t>(high * 16 + low));
    }
    bytes = result;
    return true;
}

ByteSequence hexToBytes(const std::string& text)
{
    ByteSequence bytes;
    // The result flag is discarded, so malformed text gives an empty sequence, the same as empty
    // text.
    hexToBytes(text, bytes);
    return bytes;
}

bool parseNumber(std::string text, std::uint32_t& value, std::uint32_t minimum,
                 std::uint32_t maximum)
{
    std::uint32_t parsed = 0;
    // Malformed text sets value to 0 and returns false. A well-formed number outside the range
    // still lands in value, but false is returned.
    if (!readNumber(text, parsed)) {
        value = 0;
        return false;
    }
    value = parsed;
    return minimum <= parsed && parsed <= maximum;
}

bool parseNumber(std::string text, std::int32_t& value, std::int32_t minimum, std::int32_t maximum)
{
    std::uint32_t parsed = 0;
    if (!readNumber(text, parsed)) {
        value = 0;
        return false;
    }
    value = static_cast<std::int32_t>(parsed);
    // readNumber accepts no minus sign. A value above INT32_MAX turns negative in the cast and is
    // refused by the first test.
    return parsed <= static_cast<std::uint32_t>(INT32_MAX) && minimum <= value && value <= maximum;
}

// ---- Text editing

void trimRight(std::string& text)
{
    std::size_t end = text.size();
    while (end > 0 && isBlank(text[end - 1])) {
        --end;
    }
    text.erase(end);
}

void trimLeft(std::string& text)
{
    std::size_t start = 0;
    while (start < text.size() && isBlank(text[start])) {
        ++start;
    }
    text.erase(0, start);
}

void trim(std::string& text)
{
    trimRight(text);
    trimLeft(text);
}

void toUpperCase(std::string& text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
}

void removeSpaces(std::string& text)
{
    // Only the space character is removed; tabs stay.
    std::erase(text, ' ');
}

std::string& appendWithSeparator(std::string& list, const std::string& item,
                                 const std::string& separator)
{
    // No separator goes before the first item, so a list can be built from empty without a special
    // case. The list is returned for chaining.
    if (!list.empty()) {
        list += separator;
    }
    list += item;
    return list;
}

std::string extractToken(std::string& text, const std::string& delimiters)
{
    // text is trimmed first, so leading blanks never produce an empty token.
    trim(text);
    const std::size_t position = text.find_first_of(delimiters);
    std::string token;
    if (position == std::string::npos) {
        // With no delimiter, the whole trimmed text becomes the token and text is left empty.
        token.swap(text);
    } else {
        token = text.substr(0, position);
        // The delimiter itself stays at the start of text. A second call that does not remove it
        // returns an empty token.
        text.erase(0, position);
    }
    return token;
}

// ---- Field validators

bool isValidGeographicAddress(std::string text)
{
    trim(text);
    // 8 to 12 characters after trimming. The shortest form is a class letter, one digit, '/', four
    // digits and a carriageway letter, as in "A1/0001J".
    if (text.size() < 8 || text.size() > 12) {
        return false;
    }
    enum class State {
        RoadClass,
        RoadNumber,     // after roadDigits digits
        RoadNumberEnd,  // after the "M" of a motorway-standard road number
        Location,       // after locationDigits digits of the location
        Carriageway,
        AfterCarriageway,
        AfterLane,
    };
    State state = State::RoadClass;
    int roadDigits = 0;
    int locationDigits = 0;
    for (char c : text) {
        switch (state) {
        case State::RoadClass:
            if (c != 'A' && c != 'B' && c != 'M') {
                return false;
            }
            state = State::RoadNumber;
            break;
        case State::RoadNumber:
            // A road number takes one to four digits, and an 'M' suffix is allowed only after one
            // to three. So "A1M" passes that stage but "A1234M" fails.
            if (isDecimalDigit(c) && roadDigits < 4) {
                ++roadDigits;
            } else if (c == 'M' && roadDigits >= 1 && roadDigits <= 3) {
                state = State::RoadNumberEnd;
            } else if (c == '/' && roadDigits >= 1) {
                state = State::Location;
            } else {
                return false;
            }
            break;
        case State::RoadNumberEnd:
            if (c != '/') {
                return false;
            }
            state = State::Location;
            break;
        case State::Location:
            if (!isDecimalDigit(c)) {
                return false;
            }
            // Exactly four location digits; the next character must then be a carriageway letter.
            if (++locationDigits == 4) {
                state = State::Carriageway;
            }
            break;
        case State::Carriageway:
            if (c != 'A' && c != 'B' && c != 'J' && c != 'K' && c != 'L' && c != 'M') {
                return false;
            }
            state = State::AfterCarriageway;
            break;
        case State::AfterCarriageway:
            // The optional lane digit is 1 to 7, and any character after it fails.
            if (c < '1' || c > '7') {
                return false;
            }
            state = State::AfterLane;
            break;
        case State::AfterLane:
            return false;
        }
    }
    // Text that ends before the carriageway letter fails, so that letter is required and the lane
    // digit is optional. For example, "M25/1234B3" walks every state and passes.
    return state == State::AfterCarriageway || state == State::AfterLane;
}

bool isValidElectronicAddress(std::string text, std::uint8_t& controlOffice, std::uint8_t& lcc,
                              std::uint8_t& transponder, std::uint8_t& outstation)
{
    // All outs are zeroed first, so any failure leaves them at zero.
    controlOffice = lcc = transponder = outstation = 0;
    trim(text);
    // A fixed layout of 13 characters: a three-digit field, '/', one digit, '/', then two more
    // three-digit fields separated by '/', with the slashes at indexes 3, 5 and 9.
    if (text.size() != 13 || text[3] != '/' || text[5] != '/' || text[9] != '/') {
        return false;
    }
    for (std::size_t start : {std::size_t{0}, std::size_t{6}, std::size_t{10}}) {
        // Each three-digit field starts with 0 to 3, which keeps its octal value within a byte.
        if (text[start] < '0' || text[start] > '3' || !isOctalDigit(text[start + 1]) ||
            !isOctalDigit(text[start + 2])) {
            return false;
        }
    }
    if (!isOctalDigit(text[4])) {
        return false;
    }
    const std::uint8_t office = octalField(text, 0);
    const auto lccField = static_cast<std::uint8_t>(text[4] - '0');
    const std::uint8_t tpr = octalField(text, 6);
    const std::uint8_t os = octalField(text, 10);

    // The office field is octal, so "143" is 99, the highest value accepted.
    if (office < 1 || office > 99) {
        return false;
    }
    // The single digit must be 2 to 7. It may also be 0, but only when both later fields are zero.
    if ((lccField < 2 || lccField > 7) && !(lccField == 0 && tpr == 0 && os == 0)) {
        return false;
    }
    // Only the low six bits are checked, so the top two bits pass through. The transponder field
    // must be 5 to 62 in those bits, or else zero together with the outstation field.
    if (((tpr & 0x3F) < 5 || (tpr & 0x3F) > 62) && !(tpr == 0 && os == 0)) {
        return false;
    }
    // The outstation's low six bits must be 1 to 62, unless the whole field is 0. For example,
    // "001/2/005/001" gives office 1, digit 2, transponder 5 and outstation 1, and passes.
    if (((os & 0x3F) < 1 || (os & 0x3F) > 62) && os != 0) {
        return false;
    }
    controlOffice = office;
    lcc = lccField;
    transponder = tpr;
    outstation = os;
    return true;
}

bool parseVersionNumber(std::string text, const char* const accepted[], std::size_t count,
                        std::string& version, bool& flag)
{
    const std::size_t firstDot = text.find('.');
    // There must be a non-empty major part before the first dot and a second dot after it. The
    // minor part may be empty, since allDecimalDigits accepts an empty string.
    if (firstDot == std::string::npos || firstDot == 0) {
        return false;
    }
    const std::size_t secondDot = text.find('.', firstDot + 1);
    if (secondDot == std::string::npos) {
        return false;
    }
    const std::string major = text.substr(0, firstDot);
    const std::string minor = text.substr(firstDot + 1, secondDot - firstDot - 1);
    const std::string third = text.substr(secondDot + 1);
    if (!allDecimalDigits(major) || !allDecimalDigits(minor)) {
        return false;
    }
    // The third part must be exactly "1" or "2", and only "2" sets flag.
    if (third != "1" && third != "2") {
        return false;
    }
    const std::string joined = major + "." + minor;
    // major.minor is matched as text, so "01.2" does not match "1.2". A null list or null entry is
    // skipped, and version and flag change only on a match. For example, "3.4.2" with "3.4"
    // accepted sets version to "3.4" and flag to true.
    for (std::size_t i = 0; accepted != nullptr && i < count; ++i) {
        if (accepted[i] != nullptr && joined == accepted[i]) {
            version = accepted[i];
            flag = third == "2";
            return true;
        }
    }
    return false;
}
