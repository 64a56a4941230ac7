/*
 * Turns a reply script file into per-station lists. load walks the tokens, and a DEVICE line picks
 * the station that the following tokens belong to. A reply keyword appends its code to that
 * station's reply list; a data keyword appends its code plus a message built from the byte tokens
 * up to END. The code and the message always go in together, so takeReply and takeData stay in
 * step as their cursors read each list once from the front.
 */
#include "Comms/Adapters/SimReplyScript.h"

#include <string>
#include <utility>

#include "Utility/FileTokenizer.h"
#include "Utility/TextHelpers.h"

namespace {

// A keyword's text as written in the file, and the code it stands for.
struct Keyword {
    const char* text;
    int code;
};

// Matched by exact string comparison, so "INFO" never matches "INFO_MORE" and "DM" never matches
// "DMR".
const Keyword kReplyKeywords[] = {
    {"INFO", SimReplyScript::Info},
    {"INFO_MORE", SimReplyScript::InfoMore},
    // Sends the frame stored by NEW_FRM (an RR when none is stored).
    {"FRM", SimReplyScript::StoredFrame},
    {"ESR", SimReplyScript::Esr},
    {"DMR", SimReplyScript::Dmr},
    {"ALERT", SimReplyScript::Alert},
    {"TRAFFIC", SimReplyScript::Traffic},
    {"RR", SimReplyScript::Rr},
    {"RNR", SimReplyScript::Rnr},
    {"SREJ", SimReplyScript::Srej},
    {"REJ", SimReplyScript::Rej},
    {"UI", SimReplyScript::Ui},
    {"RIM", SimReplyScript::Rim},
    {"DM", SimReplyScript::Dm},
    {"RD", SimReplyScript::Rd},
    {"UA", SimReplyScript::Ua},
    {"SNRM", SimReplyScript::Snrm},
    {"SNRME", SimReplyScript::Snrme},
    {"DISC", SimReplyScript::Disc},
    {"FRMR", SimReplyScript::Frmr},
    {"XID", SimReplyScript::Xid},
    {"TEST", SimReplyScript::Test},
    {"NO_REPLY", SimReplyScript::NoReply},
    {"BAD_RR", SimReplyScript::BadRr},
    {"BAD_NS_INFO", SimReplyScript::BadNsInfo},
    {"BAD_NR_INFO", SimReplyScript::BadNrInfo},
};

// Data keywords; each one opens a run of byte tokens closed by END.
const Keyword kDataKeywords[] = {
    {"NEW_FRM", SimReplyScript::NewFrm},         {"NEW_DMR", SimReplyScript::NewDmr},
    {"NEW_ESR", SimReplyScript::NewEsr},         {"NEW_ALERT", SimReplyScript::NewAlert},
    {"NEW_TRAFFIC", SimReplyScript::NewTraffic},
};

// The message code a data keyword puts first; NEW_FRM keeps its bytes as they are.
bool dataMessageCode(int code, std::uint8_t& messageCode)
{
    // The byte given here becomes message[0], ahead of the script's own bytes; e.g. "NEW_ESR, 5,
    // END" yields the two bytes 0x21, 0x05.
    switch (code) {
    case SimReplyScript::NewDmr:
        messageCode = 0x20;
        return true;
    case SimReplyScript::NewEsr:
        messageCode = 0x21;
        return true;
    case SimReplyScript::NewAlert:
        messageCode = 0x30;
        return true;
    case SimReplyScript::NewTraffic:
        messageCode = 0x31;
        return true;
    default:
        return false;
    }
}

}  // namespace

// Linear search of the table; any other token, a data keyword included, gives None.
int SimReplyScript::replyKeywordCode(const std::string& token)
{
    for (const Keyword& keyword : kReplyKeywords) {
        if (token == keyword.text) {
            return keyword.code;
        }
    }
    return None;
}

int SimReplyScript::dataKeywordCode(const std::string& token)
{
    for (const Keyword& keyword : kDataKeywords) {
        if (token == keyword.text) {
            return keyword.code;
        }
    }
    return None;
}

// Examples: "DEVICE 12", "DEVICE\t12" and "DEVICE12" give 12; "DEVICE", "DEVICE 1 2" and
// "DEVICE12x" give false, either for lack of digits or for a non-digit after them.
bool SimReplyScript::parseDeviceLine(const std::string& token, std::uint32_t& number)
{
    static const std::string kDevice = "DEVICE";
    if (token.compare(0, kDevice.size(), kDevice) != 0) {
        return false;
    }
    std::size_t position = kDevice.size();
    while (position < token.size() && (token[position] == ' ' || token[position] == '\t')) {
        ++position;
    }
    if (position == token.size()) {
        return false;
    }
    // Worked: digits 1234567 grow to 123456 and then stop, since 123456 is not below 100000; load
    // then rejects the value as above 254.
    std::uint32_t value = 0;
    for (; position < token.size(); ++position) {
        const char c = token[position];
        if (c < '0' || c > '9') {
            return false;
        }
        // Anything beyond three digits' worth is out of range anyway; stop growing there.
        if (value < 100000) {
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
        }
    }
    number = value;
    return true;
}

void SimReplyScript::clear()
{
    // Assigning a fresh Station empties both lists and rewinds both cursors, for all 256
    // addresses.
    for (Station& station : m_stations) {
        station = Station();
    }
}

bool SimReplyScript::load(const std::string& fileName, std::string& errorText)
{
    // Clearing first means a second load never appends to the replies of an earlier one.
    clear();
    FileTokenizer tokenizer(fileName, ',', '!');
    // When the tokenizer yields no token at all, the script counts as not found.
    if (!tokenizer.hasMoreTokens()) {
        errorText = "Script Not Found.";
        return false;
    }

    // Every failure after this point goes through fail, which empties all stations, so a half-read
    // script never leaves replies behind.
    auto fail = [this, &errorText](std::string text) {
        clear();
        errorText = std::move(text);
        return false;
    };
    // An error in a token names the token's line, so the file can be mended.
    auto failAtLine = [&](const std::string& text) {
        return fail(text + " at line " + std::to_string(tokenizer.getLineNumber()));
    };

    // Tokens before the first DEVICE line belong to station 1.
    std::uint8_t current = 1;
    std::string token;
    while (tokenizer.hasMoreTokens()) {
        token.clear();
        tokenizer.nextToken(token);
        if (token.empty()) {
            continue;
        }
        std::uint32_t device = 0;
        if (parseDeviceLine(token, device)) {
            // Addresses 0 and 255 are refused, since takeReply never answers them.
            if (device < 1 || device > 254) {
                return failAtLine("Bad DEVICE Address");
            }
            current = static_cast<std::uint8_t>(device);
            continue;
        }
        if (const int code = replyKeywordCode(token); code != None) {
            m_stations[current].replies.push_back(code);
            continue;
        }
        if (const int code = dataKeywordCode(token); code != None) {
            ByteSequence message;
            std::uint8_t messageCode = 0;
            // NEW_FRM adds no code byte, so its message is exactly the listed bytes.
            if (dataMessageCode(code, messageCode)) {
                message.append(messageCode);
            }
            // Data tokens up to "END"; the end of the file also ends them.
            while (tokenizer.hasMoreTokens()) {
                std::string data;
                tokenizer.nextToken(data);
                if (data.empty()) {
                    continue;
                }
                if (data == "END") {
                    break;
                }
                std::uint32_t value = 0;
                // Each byte token must parse within the bounds 0 and 255; e.g. "256" fails here
                // and names its line.
                if (!parseNumber(data, value, 0u, 255u)) {
                    return failAtLine("Bad Data Byte: [" + data + "]");
                }
                message.append(static_cast<std::uint8_t>(value));
            }
            // The data code also goes into the reply list, marking where in the reply sequence the
            // message takes effect.
            m_stations[current].replies.push_back(code);
            m_stations[current].data.push_back(message);
            continue;
        }
        // Only END_SCRIPT ends a successful load; tokens after it are never read.
        if (token == "END_SCRIPT") {
            return true;
        }
        return failAtLine("Unrecognised Token: [" + token + "]");
    }
    // Running out of tokens without END_SCRIPT is a failure, even in the middle of a data run.
    return fail("No END Flag");
}

bool SimReplyScript::takeReply(std::uint8_t address, int& code)
{
    if (address == 0 || address == 255) {
        return false;
    }
    Station& station = m_stations[address];
    if (station.replyCursor >= station.replies.size()) {
        return false;
    }
    // The code at the old cursor is returned, and then the cursor moves on.
    code = station.replies[station.replyCursor++];
    return true;
}

bool SimReplyScript::takeData(std::uint8_t address, ByteSequence& message)
{
    // Messages come out in the order their data keywords appeared for this station.
    Station& station = m_stations[address];
    if (station.dataCursor >= station.data.size()) {
        return false;
    }
    message = station.data[station.dataCursor++];
    return true;
}
