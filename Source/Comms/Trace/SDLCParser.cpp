#include "Comms/Trace/SDLCParser.h"

#include <bit>
#include <cstring>
#include <utility>

#include "MultiThread/Lock.h"
#include "Platform/UiEventQueue.h"
#include "Utility/FileTokenizer.h"
#include "Utility/TextHelpers.h"

namespace {

// Steps of the import, one token each except the last two.
enum Step {
    StepTime = 0,
    StepPollFinal = 2,
    StepDirection = 1,
    StepAddressOrStatus = 3,
    StepType = 4,
    StepRejectedType = 5,
    StepCommandResponse = 6,
    StepNs = 7,
    StepNr = 8,
    StepReason = 9,
    StepBytes = 10,
    StepFcs = 11,
    StepBuild = 12,
    StepAppend = 13,
    // A frame line of type INVALID may carry an N(R) (a supervisory kind with no name of its
    // own); anything else there is the bytes field.
    StepOptionalNr = 14,
};

constexpr FrameType kUnknownType = static_cast<FrameType>(19);

constexpr std::size_t kBlockSize = 256 * 1024;

// Where the first "=" is (npos when none); it comes early in every field, so a plain loop.
inline std::size_t findEquals(std::string_view token)
{
    for (std::size_t i = 0; i < token.size(); ++i) {
        if (token[i] == '=') {
            return i;
        }
    }
    return std::string_view::npos;
}

// The text after the first "=", or the whole token when it has none.
std::string_view valueOf(std::string_view token)
{
    const std::size_t equals = findEquals(token);
    return equals == std::string_view::npos ? token : token.substr(equals + 1);
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool parseBitValue(std::string_view token)
{
    const std::size_t equals = findEquals(token);
    if (equals == std::string_view::npos) {
        return false;
    }
    const std::string_view value = token.substr(equals + 1);
    return value == "0" || value == "1";
}

bool parseCommandResponse(std::string_view token)
{
    const std::size_t equals = findEquals(token);
    if (equals == std::string_view::npos) {
        return false;
    }
    const std::string_view value = token.substr(equals + 1);
    return value == "0(C)" || value == "1(R)";
}

bool parseNumberValue(std::string_view token)
{
    const std::size_t equals = findEquals(token);
    if (equals == std::string_view::npos || token.size() != equals + 2) {
        return false;
    }
    const char digit = token[equals + 1];
    return digit >= '0' && digit <= '7';
}

bool parseStatusKeyword(std::string_view token, FrameStatus& status)
{
    if (token == "INVALID") {
        status = FrameStatus::InvalidFrame;
    } else if (token == "ERROR") {
        status = FrameStatus::TransmitError;
    } else if (token == "FAILED" || token == "FAILURE") {
        status = FrameStatus::HardwareFailure;
    } else if (token == "TIMEOUT") {
        status = FrameStatus::ReceiveTimeout;
    } else if (token == "VALID") {
        status = FrameStatus::Ok;
    } else {
        return false;
    }
    return true;
}

struct TypeName {
    std::string_view name;
    FrameType type;
};

const TypeName kTypeNames[] = {
    {"INFO", FrameType::INFO},
    {"RR", FrameType::RR},
    {"RNR", FrameType::RNR},
    {"REJ", FrameType::REJ},
    {"UI", FrameType::UI},
    {"RIM", FrameType::RIM},
    {"SIM", FrameType::SIM},
    {"DM", FrameType::DM},
    {"SABM", FrameType::SABM},
    {"RD", FrameType::RD},
    {"DISC", FrameType::DISC},
    {"UA", FrameType::UA},
    {"SNRM", FrameType::SNRM},
    {"SNRME", FrameType::SNRME},
    {"FRMR", FrameType::FRMR},
    {"XID", FrameType::XID},
    {"TEST", FrameType::TEST},
    {"INVALID", FrameType::INVALID},
    {"INVALID_FRAME", FrameType::INVALID},
    {"UNKNOWN", kUnknownType},
};

// The value of each hex digit, -1 for any other character.
struct HexDigits {
    std::int8_t value[256];
    constexpr HexDigits() : value()
    {
        for (int c = 0; c < 256; ++c) {
            value[c] = -1;
        }
        for (int c = '0'; c <= '9'; ++c) {
            value[c] = static_cast<std::int8_t>(c - '0');
        }
        for (int c = 'A'; c <= 'F'; ++c) {
            value[c] = static_cast<std::int8_t>(c - 'A' + 10);
            value[c - 'A' + 'a'] = static_cast<std::int8_t>(c - 'A' + 10);
        }
    }
};
constexpr HexDigits kHexDigits;

// A digit's value as the high and as the low half of a byte; 0x100 for any other character, so
// one test of the two or-ed together checks both.
struct HexPairs {
    std::uint16_t high[256];
    std::uint16_t low[256];
    constexpr HexPairs() : high(), low()
    {
        for (int c = 0; c < 256; ++c) {
            const int value = HexDigits().value[c];
            high[c] = static_cast<std::uint16_t>(value < 0 ? 0x100 : value << 4);
            low[c] = static_cast<std::uint16_t>(value < 0 ? 0x100 : value);
        }
    }
};
constexpr HexPairs kHexPairs;

int hexValue(char c)
{
    return kHexDigits.value[static_cast<unsigned char>(c)];
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Groups of digit pairs between blanks, into out (room for half the text); the number of bytes,
// or -1 for an odd group or any other character.
std::ptrdiff_t decodeHex(std::string_view text, std::uint8_t* out)
{
    std::uint8_t* next = out;
    const char* p = text.data();
    const char* const end = p + text.size();
    // The writer's own layout first, four "hh " groups at a time (the last group of a field has
    // no blank behind it); anything else, and the tail, byte by byte below.
    while (end - p >= 11) {
        const unsigned b0 = kHexPairs.high[static_cast<unsigned char>(p[0])] |
                            kHexPairs.low[static_cast<unsigned char>(p[1])];
        const unsigned b1 = kHexPairs.high[static_cast<unsigned char>(p[3])] |
                            kHexPairs.low[static_cast<unsigned char>(p[4])];
        const unsigned b2 = kHexPairs.high[static_cast<unsigned char>(p[6])] |
                            kHexPairs.low[static_cast<unsigned char>(p[7])];
        const unsigned b3 = kHexPairs.high[static_cast<unsigned char>(p[9])] |
                            kHexPairs.low[static_cast<unsigned char>(p[10])];
        const bool last = end - p == 11;
        if (((b0 | b1 | b2 | b3) & 0x100) != 0 || p[2] != ' ' || p[5] != ' ' || p[8] != ' ' ||
            (!last && p[11] != ' ')) {
            break;
        }
        next[0] = static_cast<std::uint8_t>(b0);
        next[1] = static_cast<std::uint8_t>(b1);
        next[2] = static_cast<std::uint8_t>(b2);
        next[3] = static_cast<std::uint8_t>(b3);
        next += 4;
        p += last ? 11 : 12;
    }
    while (p < end) {
        if (isBlank(*p)) {
            ++p;
            continue;
        }
        const int high = hexValue(p[0]);
        const int low = p + 1 < end ? hexValue(p[1]) : -1;
        if (high < 0 || low < 0) {
            return -1;
        }
        *next++ = static_cast<std::uint8_t>(high * 16 + low);
        p += 2;
    }
    return next - out;
}

bool parseTypeName(std::string_view name, FrameType& type)
{
    for (const TypeName& entry : kTypeNames) {
        if (name == entry.name) {
            type = entry.type;
            return true;
        }
    }
    return false;
}

// Digits of a time stamp: plain decimal digits directly, anything else through the number reader
// every other field uses.
bool parseTimeField(std::string_view text, std::uint32_t& value, std::uint32_t maximum)
{
    bool digits = true;
    std::uint32_t parsed = 0;
    for (const char c : text) {
        digits = digits && c >= '0' && c <= '9';
        parsed = parsed * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (digits) {
        value = parsed;
        return parsed <= maximum;
    }
    return parseNumber(std::string(text), value, 0u, maximum);
}

struct TimeOfDay {
    std::uint32_t hour = 0;
    std::uint32_t minute = 0;
    std::uint32_t second = 0;
    std::uint32_t millisecond = 0;
};

bool parseTimeOfDay(std::string_view text, TimeOfDay& time)
{
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    if (text.size() != 10 && text.size() != 11) {
        return false;
    }
    std::uint32_t hour = 0;
    std::uint32_t minute = 0;
    std::uint32_t second = 0;
    std::uint32_t fraction = 0;
    if (!parseTimeField(text.substr(0, 2), hour, 23u) ||
        !parseTimeField(text.substr(3, 2), minute, 59u) ||
        !parseTimeField(text.substr(6, 2), second, 59u)) {
        return false;
    }
    std::uint32_t millisecond = 0;
    if (text.size() == 10) {
        if (!parseTimeField(text.substr(9, 1), fraction, 9u)) {
            return false;
        }
        millisecond = fraction * 100;
    } else {
        if (!parseTimeField(text.substr(9, 2), fraction, 99u)) {
            return false;
        }
        millisecond = fraction * 10;
    }
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    time.millisecond = millisecond;
    return true;
}

// Each piece is read whole into a word of its own size: building a word from a shorter copy
// stalls the load behind the copy.
template <typename Word>
inline bool sameWord(const char* p, const char* text)
{
    Word have;
    Word want;
    std::memcpy(&have, p, sizeof have);
    std::memcpy(&want, text, sizeof want);
    return have == want;
}

// Whether Size bytes at p are those of text, compared a word at a time: the length is known
// here, so this is a few loads rather than a call.
template <std::size_t Size>
inline bool sameBytes(const char* p, const char* text)
{
    if constexpr (Size == 0) {
        return true;
    } else if constexpr (Size >= 8) {
        return sameWord<std::uint64_t>(p, text) && sameBytes<Size - 8>(p + 8, text + 8);
    } else if constexpr (Size >= 4) {
        return sameWord<std::uint32_t>(p, text) && sameBytes<Size - 4>(p + 4, text + 4);
    } else if constexpr (Size >= 2) {
        return sameWord<std::uint16_t>(p, text) && sameBytes<Size - 2>(p + 2, text + 2);
    } else {
        return *p == *text;
    }
}

// Reads a fixed text at the cursor and steps over it.
template <std::size_t N>
inline bool expect(const char*& p, const char* end, const char (&text)[N])
{
    constexpr std::size_t size = N - 1;
    if (static_cast<std::size_t>(end - p) < size || !sameBytes<size>(p, text)) {
        return false;
    }
    p += size;
    return true;
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Two decimal digits at p, no more than the maximum.
inline bool twoDigits(const char* p, std::uint32_t maximum, std::uint32_t& value)
{
    if (!isDigit(p[0]) || !isDigit(p[1])) {
        return false;
    }
    value = static_cast<std::uint32_t>(p[0] - '0') * 10 + static_cast<std::uint32_t>(p[1] - '0');
    return value <= maximum;
}

// "N(S)=d; " or "N(R)=d; " with a counter 0 to 7.
template <std::size_t N>
inline bool expectCounter(const char*& p, const char* end, const char (&name)[N])
{
    if (!expect(p, end, name) || end - p < 3 || p[0] < '0' || p[0] > '7' || p[1] != ';' ||
        p[2] != ' ') {
        return false;
    }
    p += 3;
    return true;
}

inline bool isCounter(char c)
{
    return c >= '0' && c <= '7';
}

// A fixed text with '#' where any character may stand, compared eight bytes at a time under a
// mask.
template <std::size_t N>
struct FieldPattern {
    static_assert(std::endian::native == std::endian::little);
    static constexpr std::size_t kWords = (N - 1 + 7) / 8;
    static constexpr std::size_t size = N - 1;
    std::uint64_t want[kWords] = {};
    std::uint64_t mask[kWords] = {};

    constexpr explicit FieldPattern(const char (&text)[N])
    {
        for (std::size_t i = 0; i < size; ++i) {
            if (text[i] != '#') {
                const unsigned shift = 8 * static_cast<unsigned>(i % 8);
                want[i / 8] |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i]))
                               << shift;
                mask[i / 8] |= std::uint64_t{0xFF} << shift;
            }
        }
    }

    // Reads whole words, so the text must have that much behind p (a frame line always has:
    // its bytes follow).
    bool matches(const char* p, const char* end) const
    {
        if (end - p < static_cast<std::ptrdiff_t>(kWords * 8)) {
            return false;
        }
        std::uint64_t differ = 0;
        for (std::size_t i = 0; i < kWords; ++i) {
            std::uint64_t word;
            std::memcpy(&word, p + 8 * i, sizeof word);
            differ |= (word & mask[i]) ^ want[i];
        }
        return differ == 0;
    }
};

constexpr FieldPattern kAddressFields(" Address=###; P/F=#; Type=");
constexpr FieldPattern kInfoFields("INFO; N(S)=#; N(R)=#; Frame=");

// " Address=n; P/F=b; Type=": any number of address digits.
bool readAddressFields(const char*& p, const char* end)
{
    if (!expect(p, end, " Address=") || p == end || !isDigit(*p)) {
        return false;
    }
    while (p != end && isDigit(*p)) {
        ++p;
    }
    if (!expect(p, end, "; P/F=") || end - p < 3 || (p[0] != '0' && p[0] != '1') || p[1] != ';' ||
        p[2] != ' ') {
        return false;
    }
    p += 3;
    return expect(p, end, "Type=");
}

// A type name, its counters and "Frame=": not FRMR nor INVALID, whose fields differ.
bool readTypeFields(const char*& p, const char* end)
{
    const char* const name = p;
    while (p != end && *p != ';') {
        ++p;
    }
    FrameType type = FrameType::INVALID;
    if (!parseTypeName(std::string_view(name, static_cast<std::size_t>(p - name)), type) ||
        type == FrameType::FRMR || type == FrameType::INVALID || !expect(p, end, "; ")) {
        return false;
    }
    if (type == FrameType::INFO && !expectCounter(p, end, "N(S)=")) {
        return false;
    }
    if ((type == FrameType::INFO || type == FrameType::RR || type == FrameType::RNR ||
         type == FrameType::REJ) &&
        !expectCounter(p, end, "N(R)=")) {
        return false;
    }
    return expect(p, end, "Frame=");
}

}  // namespace

SDLCParser::SDLCParser(platform::UiEventQueue* window) : m_window(window) {}

SDLCParser::~SDLCParser()
{
    clear();
}

void SDLCParser::setEventPump(EventPump pump)
{
    m_pump = std::move(pump);
}

void SDLCParser::abort()
{
    Lock lock(m_lock);
    m_aborted = true;
}

bool SDLCParser::isAborted() const
{
    Lock lock(m_lock);
    return m_aborted;
}

void SDLCParser::clear()
{
    m_frames = StoredFrames();
    std::vector<Block>().swap(m_blocks);
    std::vector<Block>().swap(m_spareBlocks);
    m_skipped.clear();
    m_skippedCount = 0;
    m_cursor.store(0);
    m_loaded.store(false);
}

void SDLCParser::rewind()
{
    m_cursor.store(0);
    m_loaded.store(false);
}

bool SDLCParser::nextFrame(SDLCFrame& frame)
{
    const std::size_t cursor = m_cursor.load();
    if (cursor >= m_frames.size()) {
        return false;
    }
    frame = build(m_frames[cursor]);
    m_cursor.store(cursor + 1);
    return true;
}

bool SDLCParser::atEnd() const
{
    return m_cursor.load() >= m_frames.size();
}

SDLCFrame SDLCParser::frameAt(std::size_t index) const
{
    return build(m_frames[index]);
}

std::size_t SDLCParser::heldMemory() const
{
    std::size_t held = m_frames.heldMemory();
    held += m_blocks.capacity() * sizeof(Block);
    for (const Block& block : m_blocks) {
        held += block.capacity;
    }
    return held;
}

SDLCFrame SDLCParser::build(const StoredFrame& stored) const
{
    const ByteSequence bytes(m_blocks[stored.block].bytes.get() + stored.offset, stored.length);
    const PrecisionTimestamp timestamp(stored.hour, stored.minute, stored.second,
                                       stored.millisecond);
    return SDLCFrame(bytes, timestamp, static_cast<FrameStatus>(stored.status),
                     static_cast<FrameDirection>(stored.direction));
}

bool SDLCParser::parseTraceTimestamp(const std::string& token, PrecisionTimestamp& timestamp)
{
    TimeOfDay time;
    if (!parseTimeOfDay(token, time)) {
        return false;
    }
    timestamp.set(static_cast<std::int32_t>(time.hour), static_cast<std::int32_t>(time.minute),
                  static_cast<std::int32_t>(time.second),
                  static_cast<std::int32_t>(time.millisecond));
    return true;
}

bool SDLCParser::parseHexBytes(const std::string& text, ByteSequence& bytes)
{
    std::vector<std::uint8_t> decoded(text.size() / 2);
    const std::ptrdiff_t count = decodeHex(text, decoded.data());
    if (count < 0) {
        bytes.clear();
        return false;
    }
    bytes.assign(decoded.data(), static_cast<std::size_t>(count));
    return true;
}

bool SDLCParser::parseFrameTypeName(const std::string& name, FrameType& type)
{
    return parseTypeName(name, type);
}

bool SDLCParser::storeBytes(std::string_view text, StoredFrame& stored)
{
    const std::size_t most = text.size() / 2;
    if (m_blocks.empty() || m_blocks.back().capacity - m_blocks.back().size < most) {
        if (!m_spareBlocks.empty() && m_spareBlocks.back().capacity >= most) {
            m_blocks.push_back(std::move(m_spareBlocks.back()));
            m_spareBlocks.pop_back();
            m_blocks.back().size = 0;
        } else {
            const std::size_t capacity = most > kBlockSize ? most : kBlockSize;
            m_blocks.push_back(
                Block{std::unique_ptr<std::uint8_t[]>(new std::uint8_t[capacity]), 0, capacity});
        }
    }
    Block& block = m_blocks.back();
    const std::ptrdiff_t count = decodeHex(text, block.bytes.get() + block.size);
    if (count < 0) {
        return false;
    }
    stored.block = static_cast<std::uint32_t>(m_blocks.size() - 1);
    stored.offset = static_cast<std::uint32_t>(block.size);
    stored.length = static_cast<std::uint32_t>(count);
    block.size += static_cast<std::size_t>(count);
    return true;
}

bool SDLCParser::storeWrittenLine(std::string_view line)
{
    // "hh:mm:ss.cc; RX; Address=nnn; P/F=b; Type=T; [N(S)=d; ][N(R)=d; ]Frame=hex; FCS=hhhh;"
    // Each field is matched where the writer puts it; whatever else a line holds is left to the
    // field steps, which read it the same way field by field.
    const char* p = line.data();
    const char* const end = p + line.size();
    std::uint32_t hour = 0;
    std::uint32_t minute = 0;
    std::uint32_t second = 0;
    std::uint32_t hundredths = 0;
    if (line.size() < 16 || !twoDigits(p, 23, hour) || p[2] != ':' ||
        !twoDigits(p + 3, 59, minute) || p[5] != ':' || !twoDigits(p + 6, 59, second) ||
        p[8] != '.' || !twoDigits(p + 9, 99, hundredths) || p[11] != ';' || p[12] != ' ' ||
        p[14] != 'X' || p[15] != ';') {
        return false;
    }
    FrameDirection direction = FrameDirection::None;
    if (p[13] == 'R') {
        direction = FrameDirection::Received;
    } else if (p[13] == 'T') {
        direction = FrameDirection::Transmitted;
    } else {
        return false;
    }
    p += 16;
    // The writer's own address and type fields are matched as one text each; other forms are
    // read field by field.
    if (kAddressFields.matches(p, end) && isDigit(p[9]) && isDigit(p[10]) && isDigit(p[11]) &&
        (p[18] == '0' || p[18] == '1')) {
        p += kAddressFields.size;
    } else if (!readAddressFields(p, end)) {
        return false;
    }
    if (kInfoFields.matches(p, end) && isCounter(p[11]) && isCounter(p[19])) {
        p += kInfoFields.size;
    } else if (!readTypeFields(p, end)) {
        return false;
    }
    const void* found = std::memchr(p, ';', static_cast<std::size_t>(end - p));
    if (found == nullptr) {
        return false;
    }
    const char* const semicolon = static_cast<const char*>(found);
    // The FCS field must follow on this line; the frame's bytes carry its FCS anyway.
    if (semicolon + 1 == end) {
        return false;
    }
    const char* last = semicolon;
    while (last > p && isBlank(last[-1])) {
        --last;
    }
    StoredFrame& stored = m_frames.next();
    if (!storeBytes(std::string_view(p, static_cast<std::size_t>(last - p)), stored)) {
        return false;
    }
    stored.hour = static_cast<std::uint8_t>(hour);
    stored.minute = static_cast<std::uint8_t>(minute);
    stored.second = static_cast<std::uint8_t>(second);
    stored.millisecond = static_cast<std::uint16_t>(hundredths * 10);
    stored.status = static_cast<std::uint8_t>(FrameStatus::Ok);
    stored.direction = static_cast<std::uint8_t>(direction);
    m_frames.commit();
    return true;
}

void SDLCParser::postProgress(std::int32_t framesRead, std::int32_t percent)
{
    const auto wParam = static_cast<std::uintptr_t>(framesRead);
    const auto lParam = static_cast<std::intptr_t>(percent);
    if (m_window != nullptr) {
        m_window->post(WM_VESK_IMPORT_PROGRESS, wParam, lParam);
    } else {
        platform::postUiMessage(WM_VESK_IMPORT_PROGRESS, wParam, lParam);
    }
    if (m_pump) {
        m_pump();
    } else {
        platform::processPendingUiEvents();
    }
}

bool SDLCParser::parseFile(FileTokenizer& tokenizer, std::string& errorText)
{
    errorText.clear();
    {
        Lock lock(m_lock);
        m_aborted = false;
    }
    // The frames go; their memory is kept for the new ones until the import ends.
    m_frames.recycle();
    while (!m_blocks.empty()) {
        m_spareBlocks.push_back(std::move(m_blocks.back()));
        m_blocks.pop_back();
    }
    m_cursor.store(0);
    m_loaded.store(false);
    m_skipped.clear();
    m_skippedCount = 0;

    FrameStatus status = FrameStatus::Ok;
    FrameDirection direction = FrameDirection::None;
    FrameType type = FrameType::INVALID;
    TimeOfDay time;
    StoredFrame stored{};
    bool event = false;
    int step = StepTime;
    std::int32_t framesRead = 0;
    // The line the current frame line began on (its time field).
    std::int32_t recordLine = 0;
    bool more = true;
    bool result = true;
    // A view into the tokenizer's buffer, valid while its line is being read.
    std::string_view token;
    // A frame line that ends after its bytes (no FCS field) hands the next line's first token
    // to the FCS step; that token is held and read again as the time of its own line.
    std::int32_t bytesLine = 0;
    bool holding = false;
    // The one-pass reading of a line knows the fields by the trace's own separator.
    const bool writtenLines = tokenizer.getSeparator() == ';';

    // The line is noted with the error and dropped; reading goes on at the next line.
    auto skipRecord = [&](const char* text, std::int32_t line) {
        if (m_skipped.size() < kSkippedLinesKept) {
            m_skipped.push_back(SkippedLine{line, text});
        }
        ++m_skippedCount;
        status = FrameStatus::Ok;
        event = false;
        step = StepTime;
    };
    auto fail = [&](const char* text) {
        skipRecord(text, tokenizer.getLineNumber());
        tokenizer.skipLine();
    };

    // Reads the bytes field; the bytes of a frame line are followed by its FCS field.
    auto takeBytes = [&](std::string_view field) {
        if (!storeBytes(valueOf(field), stored)) {
            fail("Invalid frame bytes");
            return;
        }
        // A file that ends right after the bytes still yields the frame.
        step = (event || !more) ? StepBuild : StepFcs;
        bytesLine = tokenizer.getLineNumber();
    };

    // Token steps run while tokens remain; the build and append steps also run after the last
    // token, so the last line of a file without a final line break keeps its frame.
    // The flag is read without the lock here: it is an atomic, and abort still takes the lock.
    while (result && (more || holding || step == StepBuild || step == StepAppend) &&
           !m_aborted.load()) {
        // The common frame line in one pass; any other line goes field by field below.
        if (writtenLines && step == StepTime && !holding) {
            std::string_view line;
            if (tokenizer.peekLine(line) && storeWrittenLine(line)) {
                tokenizer.takeLine();
                more = tokenizer.hasMoreTokens();
                ++framesRead;
                postProgress(framesRead, tokenizer.getPercentRead());
                continue;
            }
        }
        const bool readsToken = step != StepBuild && step != StepAppend;
        if (readsToken && holding) {
            holding = false;
        } else if (readsToken) {
            token = {};
            more = tokenizer.nextTokenView(token);
            // A frame line cut short at its end: the token begins the next line, which is read
            // as a line of its own.
            if (step != StepTime && step != StepFcs && tokenizer.getLineNumber() != recordLine) {
                skipRecord("Incomplete frame line", recordLine);
                holding = true;
                continue;
            }
        }
        switch (step) {
        case StepTime:
            if (token.empty()) {
                break;
            }
            if (parseTimeOfDay(token, time)) {
                step = StepDirection;
                recordLine = tokenizer.getLineNumber();
            } else {
                fail("Invalid timestamp");
            }
            break;
        case StepDirection:
            if (token == "RX") {
                direction = FrameDirection::Received;
                step = StepAddressOrStatus;
            } else if (token == "TX") {
                direction = FrameDirection::Transmitted;
                step = StepAddressOrStatus;
            } else {
                fail("Invalid frame direction");
            }
            break;
        case StepAddressOrStatus:
            if (findEquals(token) == std::string_view::npos) {
                if (!parseStatusKeyword(token, status)) {
                    fail("Invalid frame address");
                } else if (status == FrameStatus::Ok) {
                    step = StepPollFinal;
                } else {
                    event = true;
                    step = StepBytes;
                }
            } else if (startsWith(token, "Type=") && parseTypeName(valueOf(token), type) &&
                       type == FrameType::INVALID) {
                // An invalid frame has no address and P/F fields.
                step = StepOptionalNr;
            } else if (valueOf(token).empty()) {
                fail("Invalid frame address");
            } else {
                step = StepPollFinal;
            }
            break;
        case StepPollFinal:
            if (parseBitValue(token)) {
                step = StepType;
            } else {
                fail("Invalid poll/final field");
            }
            break;
        case StepType:
            if (!parseTypeName(valueOf(token), type)) {
                fail("Invalid frame type");
            } else if (type == FrameType::INFO) {
                step = StepNs;
            } else if (type == FrameType::RR || type == FrameType::RNR || type == FrameType::REJ) {
                step = StepNr;
            } else if (type == FrameType::FRMR) {
                step = StepRejectedType;
            } else if (type == FrameType::INVALID) {
                step = StepOptionalNr;
            } else {
                step = StepBytes;
            }
            break;
        case StepOptionalNr:
            if (startsWith(token, "N(R)=")) {
                if (parseNumberValue(token)) {
                    step = StepBytes;
                } else {
                    fail("Invalid transmission counter");
                }
            } else {
                takeBytes(token);
            }
            break;
        case StepRejectedType: {
            // An FRMR with fewer than three information bytes has no detail fields.
            FrameType rejected = FrameType::INVALID;
            if (token.find("Frame=") != std::string_view::npos) {
                takeBytes(token);
            } else if (parseTypeName(valueOf(token), rejected)) {
                step = StepCommandResponse;
            } else {
                fail("Invalid rejected type");
            }
            break;
        }
        case StepCommandResponse:
            if (parseCommandResponse(token)) {
                step = StepNs;
            } else {
                fail("Invalid command/response field");
            }
            break;
        case StepNs:
            if (parseNumberValue(token)) {
                step = StepNr;
            } else {
                fail("Invalid transmission counters");
            }
            break;
        case StepNr:
            if (!parseNumberValue(token)) {
                fail("Invalid transmission counter");
            } else {
                step = type == FrameType::FRMR ? StepReason : StepBytes;
            }
            break;
        case StepReason:
            if (token.find("Frame=") != std::string_view::npos) {
                takeBytes(token);
            } else if (!token.empty()) {
                step = StepBytes;
            } else {
                fail("Invalid rejection description");
            }
            break;
        case StepBytes:
            takeBytes(token);
            break;
        case StepFcs:
            // Checked by the frame itself against the bytes.
            // A token from a later line belongs to that line, even an empty first field.
            holding = tokenizer.getLineNumber() != bytesLine;
            step = StepBuild;
            break;
        case StepBuild:
            stored.hour = static_cast<std::uint8_t>(time.hour);
            stored.minute = static_cast<std::uint8_t>(time.minute);
            stored.second = static_cast<std::uint8_t>(time.second);
            stored.millisecond = static_cast<std::uint16_t>(time.millisecond);
            stored.status = static_cast<std::uint8_t>(status);
            stored.direction = static_cast<std::uint8_t>(direction);
            m_frames.push_back(stored);
            step = StepAppend;
            break;
        case StepAppend:
            ++framesRead;
            postProgress(framesRead, tokenizer.getPercentRead());
            if (more || holding) {
                status = FrameStatus::Ok;
                event = false;
                if (!holding) {
                    tokenizer.skipLine();
                }
            }
            step = StepTime;
            break;
        default:
            fail("Invalid frame type");
            break;
        }
    }

    m_frames.releaseSpare();
    std::vector<Block>().swap(m_spareBlocks);
    // A frame line the file ends in before its bytes.
    if (step != StepTime && step != StepBuild && step != StepAppend && !isAborted()) {
        skipRecord("Incomplete frame line", recordLine);
    }
    if (framesRead == 0 || isAborted()) {
        result = false;
        if (framesRead == 0 && !isAborted() && !m_skipped.empty()) {
            errorText = m_skipped.front().error;
        }
    }
    m_loaded.store(result);
    return result;
}
