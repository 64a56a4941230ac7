#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Utility/ByteSequence.h"

// Free helpers that turn numbers and bytes into text and back, edit text in place and check the
// fields of the configuration files. No state, no locks. Text is 8-bit (Latin-1).

// ---- Number and byte formatting. Digits "0-9A-Z", upper case; a base outside 2..36 counts as
// 10; the width is a minimum digit count (zero-padded on the left, never cut; 0 or less adds none).
std::string formatUnsigned(std::uint32_t value, int base = 10, int width = 0);
// "-" first when negative, then the padding zeros, then the digits of the magnitude.
std::string formatSigned(std::int32_t value, int base = 10, int width = 0);
std::string byteToString(std::uint8_t value, int base = 10, int width = 0);
// The value taken as unsigned (0 to 65535).
std::string shortToString(std::uint16_t value, int base = 10, int width = 0);
std::string intToString(std::int32_t value, int base = 10, int width = 0);
std::string unsignedToString(std::uint32_t value, int base = 10, int width = 0);
// Two upper-case hex digits, no prefix ("0A" for 10). Both give the same text.
std::string byteToHex(std::uint8_t value);
std::string byteToHexDigits(std::uint8_t value);
// Four upper-case hex digits.
std::string wordToHex(std::uint16_t value);
// Three octal digits, "000" to "377" (device addresses in log lines).
std::string byteToOctal(std::uint8_t value);
// Two hex digits per byte, single spaces between ("01 A2 FF"); empty for no bytes.
std::string bytesToHex(const ByteSequence& bytes);

// ---- Reading numbers and bytes back.
// The first three characters as octal digits, 0 to 511. False (value 0) when the text has fewer
// than three characters or one of them is not "0" to "7".
bool octalToNumber(const std::string& text, std::uint32_t& value);
// The same value, or -1 when the text does not start with three octal digits.
int octalToNumber(const std::string& text);
// Pairs of hex digits without separators, the first of a pair giving the high four bits.
// False (bytes emptied) for an odd count of characters or a character that is not a hex digit.
bool hexToBytes(const std::string& text, ByteSequence& bytes);
// The same bytes; an empty sequence when the text is malformed.
ByteSequence hexToBytes(const std::string& text);
// A decimal number, or a hexadecimal one with a trailing "H" (trimmed, any case, leading zeros
// allowed, 32 bits). Malformed: value 0 and false. Otherwise the value is stored and the result
// is minimum <= value <= maximum.
bool parseNumber(std::string text, std::uint32_t& value, std::uint32_t minimum,
                 std::uint32_t maximum);
// Signed form for readers that keep signed fields: the same syntax (no sign), the range compared
// as signed; a value above 2147483647 is stored as its 32-bit pattern and reported out of range.
bool parseNumber(std::string text, std::int32_t& value, std::int32_t minimum, std::int32_t maximum);

// ---- Text editing, in place.
void trimRight(std::string& text);  // trailing tabs and spaces
void trimLeft(std::string& text);   // leading tabs and spaces
void trim(std::string& text);
void toUpperCase(std::string& text);   // "a"-"z" only
void removeSpaces(std::string& text);  // every space; tabs stay
// Appends the separator when the list is not empty, then the item; returns the list.
std::string& appendWithSeparator(std::string& list, const std::string& item,
                                 const std::string& separator);
// Trims the text, returns the part before the first delimiter and leaves the rest, delimiter
// included, in the text; without a delimiter returns the whole trimmed text and empties it.
std::string extractToken(std::string& text, const std::string& delimiters);

// ---- Field validators of the configuration readers.
// Road class, road number, "/", four location digits, carriageway, optional digit 1-7.
bool isValidGeographicAddress(std::string text);
// "ddd/d/ddd/ddd" (octal) with the range rules of the four fields (control office, LCC,
// transponder, outstation). On failure all four are 0.
bool isValidElectronicAddress(std::string text, std::uint8_t& controlOffice, std::uint8_t& lcc,
                              std::uint8_t& transponder, std::uint8_t& outstation);
// "major.minor.n" with n "1" or "2": major.minor must equal one of the accepted versions. On
// success the version text is that entry and the flag is true for n = 2; nothing is written on
// failure.
bool parseVersionNumber(std::string text, const char* const accepted[], std::size_t count,
                        std::string& version, bool& flag);
