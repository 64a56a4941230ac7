#include "Comms/Trace/SDLCParser.h"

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

bool SDLCParser::appendHexBytes(std::string_view text, std::vector<std::uint8_t>& out)
{
    const std::size_t kept = out.size();
    out.resize(kept + text.size() / 2);
    const std::ptrdiff_t count = decodeHex(text, out.data() + kept);
    out.resize(count < 0 ? kept : kept + static_cast<std::size_t>(count));
    return count >= 0;
}

bool SDLCParser::parseHexBytes(const std::string& text, ByteSequence& bytes)
{
    std::vector<std::uint8_t> decoded;
    if (!appendHexBytes(text, decoded)) {
        bytes.clear();
        return false;
    }
    bytes.assign(decoded.data(), decoded.size());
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
        const std::size_t capacity = most > kBlockSize ? most : kBlockSize;
        m_blocks.push_back(
            Block{std::unique_ptr<std::uint8_t[]>(new std::uint8_t[capacity]), 0, capacity});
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
    clear();

    FrameStatus status = FrameStatus::Ok;
    FrameDirection direction = FrameDirection::None;
    FrameType type = FrameType::INVALID;
    TimeOfDay time;
    StoredFrame stored{};
    bool event = false;
    int step = StepTime;
    std::int32_t framesRead = 0;
    bool more = true;
    bool result = true;
    // A view into the tokenizer's buffer, valid while its line is being read.
    std::string_view token;
    // A frame line that ends after its bytes (no FCS field) hands the next line's first token
    // to the FCS step; that token is held and read again as the time of its own line.
    std::int32_t bytesLine = 0;
    bool holding = false;

    auto fail = [&](const char* text) {
        errorText = text;
        result = false;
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
        const bool readsToken = step != StepBuild && step != StepAppend;
        if (readsToken && holding) {
            holding = false;
        } else if (readsToken) {
            token = {};
            more = tokenizer.nextTokenView(token);
        }
        switch (step) {
        case StepTime:
            if (token.empty()) {
                break;
            }
            if (parseTimeOfDay(token, time)) {
                step = StepDirection;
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

    if (framesRead == 0 || isAborted()) {
        result = false;
    }
    m_loaded.store(result);
    return result;
}
