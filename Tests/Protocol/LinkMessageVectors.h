/*
 * Shared test helpers that feed hex text through message classes. hexBytes turns spaced hex text
 * into bytes. expectCases builds one message per Case from those bytes, runs describe, and checks
 * the verdict and the description text. The remaining constants pair example byte sequences with
 * the description text they should produce. Suites compare these texts against their own output
 * after their own address line.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Utility/ByteSequence.h"
#include "Utility/TextHelpers.h"

// Bytes and texts shared by the transponder-link and LCC-link suites.
namespace linkvectors {

// "4A 0A 00" -> bytes; blanks are ignored.
inline ByteSequence hexBytes(std::string text)
{
    // Blanks are removed first so hexToBytes sees one unbroken run of digits; the text is taken by
    // value, so the caller's string is left as it was.
    removeSpaces(text);
    return hexToBytes(text);
}

// One received message: its bytes, whether describe accepts them, and the text it gives.
struct Case {
    // Hex text as hexBytes reads it, so blanks between bytes may be left in.
    const char* bytes;
    bool accepted;
    // Compared only when accepted is true.
    const char* text;
};

// Received bytes through describe: the verdict, and the text (none when refused).
template <class Message, class... Extra>
void expectCases(const std::vector<Case>& cases, Extra... extra)
{
    // Each case builds a fresh message, so nothing carries over from one case to the next; any
    // extra arguments go to every constructor alike.
    for (const Case& c : cases) {
        Message message(hexBytes(c.bytes), extra...);
        // Streaming c.bytes labels each failure with the input hex, so a failing row can be found
        // in a long table.
        EXPECT_EQ(message.describe(), c.accepted) << c.bytes;
        if (c.accepted) {
            EXPECT_EQ(message.getDescription(), c.text) << c.bytes;
        } else {
            // A refused message must leave its description empty, so describe may not leave
            // partial text behind on failure.
            EXPECT_EQ(message.getDescription(), "") << c.bytes;
        }
    }
}

// zeros(3) gives " 00 00 00": every item brings its own leading blank, so the result can follow
// another hex byte directly; zeros(0) gives an empty string.
inline std::string zeros(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " 00";
    return text;
}

// A 72-byte DEVICE DATA for outstation 10: one site, short form, algorithm 1 with two bytes.
inline ByteSequence deviceDataExample()
{
    // Byte count: 4 + 14 + 8 + 30 + 3 + 9 + 4 = 72. The closing "05 10" and "F5 F9" reappear in
    // the expected text as the algorithm 1 bytes and the CRC.
    return hexBytes("4A 0A 00 02" + zeros(14) + " 01 04 0C 05 3C 1E 13 93" + zeros(30) +
                    " 64 64 01" + zeros(9) + " 05 10 F5 F9");
}

// Its description after the outstation-address line.
inline const std::string kDeviceDataTextAfterAddress =
    "\r\n\r\nCommon configuration:\r\n\r\nNumber of sites: 1\r\nMaximum presence time: 4 "
    "hour(s)\r\nMaximum absence time: 24 hour(s)\r\nOAL logging control: 05H (Traffic Data, "
    "Vehicle Data)\r\nVehicle data reporting time: 60 second(s)\r\nAlert repeat time: 30 "
    "second(s)\r\nLoop pair fault detection threshold: 0 [Not used]\r\nLoop pair fault clearance "
    "threshold: 0 [Not used]\r\n\r\nLoop configuration: Loop Configuration Description\r\n\r\nLoop "
    "1: Site 1, lane 1 downstream loop (present)\r\nLoop 2: Site 1, lane 1 upstream loop "
    "(present)\r\n\r\nSite Parameters:\r\n\r\nSite 1:\r\nLoop spacing: 4.50m\r\nLoop length: "
    "2.00m\r\nNumber of lanes: 1\r\n\r\nAlgorithm 1: 05 10\r\nAlgorithm 2: Not "
    "Defined\r\nAlgorithm 3: Not Defined\r\nAlgorithm 4: Not Defined\r\nAlgorithm 5: Not "
    "Defined\r\nAlgorithm 6: Not Defined\r\nAlgorithm 7: Not Defined\r\nAlgorithm 8: Not "
    "Defined\r\n\r\nConfiguration Data CRC: F5F9H";

// Inline variables give one shared object in every file that includes this header, built once
// during static initialisation.
inline const ByteSequence kTrafficDataExample =
    hexBytes("B6 0A 0C 1E 05 1A 2B 0F 1F 64 0A 02 01 00 19 0C");
// Its description after the outstation-address line, without the closing empty line.
inline const std::string kTrafficDataTextAfterAddress =
    "\r\n\r\nTimestamp: 12:30:05\r\n\r\nConfiguration Data CRC: 1A2BH\r\n\r\nSite 1:\r\nAverage "
    "speed: 100 kph = 62 mph\r\nFlow (vehicles per minute): Category 1: 10, Category 2: 2, "
    "Category 3: 1, Category 4: 0\r\nAverage headway: 2.5 seconds\r\nOccupancy: 12 %";

// The expected text ends with a loop table of 20 loops and a loop-pair table of 10 pairs.
inline const ByteSequence kExtendedStatusExample = hexBytes("B2 0A 00 02 00 00 00 03 00 00 12 34");
inline const std::string kExtendedStatusTextAfterAddress =
    "\r\nMode: NORMAL\r\nTransponder link: OK\r\nException reported: No\r\nConfiguration "
    "integrity check: Passed (1234H)\r\nMains: OK\r\nBattery: OK\r\nAlgorithms: Under instation "
    "control\r\nBattery Charger: OK\r\n\r\nLoops:\r\nOK: 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, "
    "15, 16, 17, 18, 19, 20\r\nFAULTY: 1, 2\r\n\r\nLoop Pairs:\r\nOK: 1, 2, 3, 4, 5, 6, 7, 8, 9, "
    "10\r\nFAULTY: None";

// 12 + 10 + 2 + 5 = 29 bytes.
inline const ByteSequence kStationStatusExample =
    hexBytes("21 12 34 0F 00 2F 00 05 00 01 00 06" + zeros(10) + " 01 CE" + zeros(5));
// Only the link 1 poll count varies, so a suite can check the counter it changed. This text ends
// with two CRLF pairs, unlike the other texts here.
inline std::string stationStatusText(int pollTxLink1)
{
    return "Configuration integrity check: Passed (1234H)\r\nLink 0 transmission retries "
           "threshold: Not exceeded\r\nLink 1 transmission retries threshold: Not "
           "exceeded\r\nLink 2 transmission retries threshold: Not exceeded\r\nLink 3 "
           "transmission retries threshold: Not exceeded\r\nMode: NORMAL\r\nSlave communication "
           "status: Known\r\nFaults: None\r\nMaster link: OK\r\nTransmission Counters: \r\n  Poll "
           "TX Link 0: 5\r\n  Retries Link 0: 1\r\n  Poll TX Link 1: " +
           std::to_string(pollTxLink1) +
           "\r\n  Retries Link 1: 0\r\n  Poll TX Link 2: 0\r\n  Retries Link 2: 0\r\n  Poll TX "
           "Link 3: 0\r\n  Retries Link 3: 0\r\nSoftware modification: 1 (01H)\r\nStores type "
           "number: 206 (CEH)\r\n\r\n";
}

// Two device entries joined by a divider line. Each entry ends with an empty line.
inline const std::string kFaultReportExampleText =
    "Device Type: Outstation\r\nDevice Address: 012 (0AH)\r\nUnobtainable: No\r\nMains: "
    "OK\r\nBattery Charger: OK\r\nLine Hogging: None\r\nBattery: OK\r\nNot responding: "
    "No\r\nException reported: Yes (16 / 10H)\r\n    Golden River Traffic: Undefined "
    "Interrupt\r\n    Peek Traffic: Watchdog Trn RX\r\n    S.T.C.L.: PROM CRC Fail\r\nFault: "
    "Remains\r\n\r\n//-------------------------------------\r\n\r\nDevice Type: "
    "Outstation\r\nDevice Address: 013 (0BH)\r\nUnobtainable: No\r\nMains: OK\r\nBattery "
    "Charger: OK\r\nLine Hogging: 2\r\nBattery: OK\r\nNot responding: No\r\nException reported: "
    "No\r\nFault: Cleared\r\n\r\n";

// The disabled functions are joined by ", " after a single "Disabled: " label.
inline const std::string kDisabledAll =
    "Disabled: Incident Detection (HIOCC1), Flow Threshold, Traffic Data, Speed Threshold, Reset "
    "Faulty Detectors, Vehicle Presence, Incident Detection (HIOCC2)";

}  // namespace linkvectors
