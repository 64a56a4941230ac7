#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Utility/ByteSequence.h"

// The reply script of the simulated adapter ("VESK.SIM"): for each station address an ordered
// list of replies, and the messages that replace the station's status, modification, alert and
// traffic data at points in that list. Read once; the cursors only move forward.
class SimReplyScript {
public:
    // Reply codes; only the keywords appear in the file.
    enum Code : int {
        None = 0,
        Info = 1,
        InfoMore = 2,
        StoredFrame = 3,
        Esr = 4,
        Dmr = 5,
        Alert = 6,
        Traffic = 7,
        Rr = 8,
        Rnr = 9,
        Srej = 10,
        Rej = 11,
        Ui = 12,
        Rim = 13,
        Dm = 14,
        Rd = 15,
        Ua = 16,
        Snrm = 17,
        Snrme = 18,
        Disc = 19,
        Frmr = 20,
        Xid = 21,
        Test = 22,
        NoReply = 23,
        BadRr = 24,
        BadNsInfo = 25,
        BadNrInfo = 26,
        NewFrm = 27,
        NewDmr = 28,
        NewEsr = 29,
        NewAlert = 30,
        NewTraffic = 31,
    };

    static bool isDataCode(int code) { return code >= NewFrm && code <= NewTraffic; }
    // The reply keyword's code, or None.
    static int replyKeywordCode(const std::string& token);
    // The data keyword's code, or None.
    static int dataKeywordCode(const std::string& token);
    // "DEVICE", optional blanks or tabs, decimal digits and nothing else. The number is clipped
    // to a value above 254 when it has more digits than fit.
    static bool parseDeviceLine(const std::string& token, std::uint32_t& number);

    SimReplyScript() = default;

    // Reads the file (separator ",", comment "!"). True when read up to "END_SCRIPT"; on failure
    // writes one error text and keeps no scripted reply at all. An error in a token ends in
    // " at line " and the token's line number.
    bool load(const std::string& fileName, std::string& errorText);
    // Empties every list and cursor.
    void clear();

    // The next reply code of the station, advancing its cursor; false when the list is used up
    // (or the address is 0 or 255).
    bool takeReply(std::uint8_t address, int& code);
    // The next message of the station's data list, advancing its cursor; false when none is left.
    bool takeData(std::uint8_t address, ByteSequence& message);

    const std::vector<int>& replies(std::uint8_t address) const
    {
        return m_stations[address].replies;
    }
    const std::vector<ByteSequence>& data(std::uint8_t address) const
    {
        return m_stations[address].data;
    }

private:
    struct Station {
        std::vector<int> replies;
        std::vector<ByteSequence> data;
        std::size_t replyCursor = 0;
        std::size_t dataCursor = 0;
    };

    std::array<Station, 256> m_stations;
};
