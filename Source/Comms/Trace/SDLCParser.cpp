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

// The text after the first "=", or the whole token when it has none.
std::string valueOf(const std::string& token)
{
    const std::size_t equals = token.find('=');
    return equals == std::string::npos ? token : token.substr(equals + 1);
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

bool parseBitValue(const std::string& token)
{
    const std::size_t equals = token.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    const std::string value = token.substr(equals + 1);
    return value == "0" || value == "1";
}

bool parseCommandResponse(const std::string& token)
{
    const std::size_t equals = token.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    const std::string value = token.substr(equals + 1);
    return value == "0(C)" || value == "1(R)";
}

bool parseNumberValue(const std::string& token)
{
    const std::size_t equals = token.find('=');
    if (equals == std::string::npos || token.size() != equals + 2) {
        return false;
    }
    const char digit = token[equals + 1];
    return digit >= '0' && digit <= '7';
}

bool parseStatusKeyword(const std::string& token, FrameStatus& status)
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
    const char* name;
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
    std::deque<SDLCFrame>().swap(m_frames);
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
    frame = m_frames[cursor];
    m_cursor.store(cursor + 1);
    return true;
}

bool SDLCParser::atEnd() const
{
    return m_cursor.load() >= m_frames.size();
}

bool SDLCParser::parseTraceTimestamp(const std::string& token, PrecisionTimestamp& timestamp)
{
    std::string text = token;
    trim(text);
    if (text.size() != 10 && text.size() != 11) {
        return false;
    }
    std::uint32_t hour = 0;
    std::uint32_t minute = 0;
    std::uint32_t second = 0;
    std::uint32_t fraction = 0;
    if (!parseNumber(text.substr(0, 2), hour, 0u, 23u) ||
        !parseNumber(text.substr(3, 2), minute, 0u, 59u) ||
        !parseNumber(text.substr(6, 2), second, 0u, 59u)) {
        return false;
    }
    std::uint32_t millisecond = 0;
    if (text.size() == 10) {
        if (!parseNumber(text.substr(9, 1), fraction, 0u, 9u)) {
            return false;
        }
        millisecond = fraction * 100;
    } else {
        if (!parseNumber(text.substr(9, 2), fraction, 0u, 99u)) {
            return false;
        }
        millisecond = fraction * 10;
    }
    timestamp.set(static_cast<std::int32_t>(hour), static_cast<std::int32_t>(minute),
                  static_cast<std::int32_t>(second), static_cast<std::int32_t>(millisecond));
    return true;
}

bool SDLCParser::parseHexBytes(const std::string& text, ByteSequence& bytes)
{
    bytes.clear();
    std::size_t position = 0;
    const std::size_t length = text.size();
    while (position < length) {
        const char c = text[position];
        if (c == ' ' || c == '\t') {
            ++position;
            continue;
        }
        // One group: pairs of hex digits up to the next blank.
        std::size_t end = position;
        while (end < length && text[end] != ' ' && text[end] != '\t') {
            ++end;
        }
        ByteSequence group;
        if (!hexToBytes(text.substr(position, end - position), group)) {
            bytes.clear();
            return false;
        }
        bytes.append(group);
        position = end;
    }
    return true;
}

bool SDLCParser::parseFrameTypeName(const std::string& name, FrameType& type)
{
    for (const TypeName& entry : kTypeNames) {
        if (name == entry.name) {
            type = entry.type;
            return true;
        }
    }
    return false;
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
    PrecisionTimestamp timestamp(0, 0, 0, 0);
    ByteSequence bytes;
    bool event = false;
    int step = StepTime;
    std::int32_t framesRead = 0;
    bool more = true;
    bool result = true;
    std::string token;
    // A frame line that ends after its bytes (no FCS field) hands the next line's first token
    // to the FCS step; that token is held and read again as the time of its own line.
    std::int32_t bytesLine = 0;
    bool holding = false;

    auto fail = [&](const char* text) {
        errorText = text;
        result = false;
    };

    // Reads the bytes field; the bytes of a frame line are followed by its FCS field.
    auto takeBytes = [&](const std::string& field) {
        if (!parseHexBytes(valueOf(field), bytes)) {
            fail("Invalid frame bytes");
            return;
        }
        // A file that ends right after the bytes still yields the frame.
        step = (event || !more) ? StepBuild : StepFcs;
        bytesLine = tokenizer.getLineNumber();
    };

    // Token steps run while tokens remain; the build and append steps also run after the last
    // token, so the last line of a file without a final line break keeps its frame.
    while (result && (more || holding || step == StepBuild || step == StepAppend) && !isAborted()) {
        const bool readsToken = step != StepBuild && step != StepAppend;
        if (readsToken && holding) {
            holding = false;
        } else if (readsToken) {
            token.clear();
            more = tokenizer.nextToken(token);
        }
        switch (step) {
        case StepTime:
            if (token.empty()) {
                break;
            }
            if (parseTraceTimestamp(token, timestamp)) {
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
            if (token.find('=') == std::string::npos) {
                if (!parseStatusKeyword(token, status)) {
                    fail("Invalid frame address");
                } else if (status == FrameStatus::Ok) {
                    step = StepPollFinal;
                } else {
                    event = true;
                    step = StepBytes;
                }
            } else if (startsWith(token, "Type=") && parseFrameTypeName(valueOf(token), type) &&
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
            if (!parseFrameTypeName(valueOf(token), type)) {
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
            if (token.find("Frame=") != std::string::npos) {
                takeBytes(token);
            } else if (parseFrameTypeName(valueOf(token), rejected)) {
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
            if (token.find("Frame=") != std::string::npos) {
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
            m_frames.emplace_back(bytes, timestamp, status, direction);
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
