#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Protocol/Outstation/DeviceData.h"
#include "Protocol/Records/ExtendedStatus.h"
#include "Protocol/Records/SiteControlData.h"
#include "Protocol/Transponder/DeviceModification.h"
#include "Protocol/Transponder/FaultReport.h"
#include "Protocol/Transponder/StationStatus.h"
#include "Protocol/Transponder/TextStyle.h"
#include "Utility/ByteSequence.h"
#include "Utility/Timestamp.h"

// The layouts of the transponder-link messages, which the LCC link carries byte for byte: one
// codec per message kind, written once for every class of both links. encode writes the bytes
// from fields; parse holds all validation and gives the fields or nothing, never reading past
// the end; render writes the description under a TextStyle.
namespace linkcodec {

// Between two entries of a list reply: two slashes and 37 hyphens, then an empty line.
inline constexpr const char* kListSeparator = "//-------------------------------------\r\n\r\n";
inline constexpr const char* kNoDataText = "No data was available for this device";

// "012 (0AH)": three octal digits, then the hex form.
std::string addressForm(std::uint8_t address);
// "3 (03H)": decimal, then the hex form.
std::string decimalHex(std::uint8_t value);
// The style's outstation-address label and the address form, no line end.
std::string addressLine(const TextStyle& style, std::uint8_t address);
// Adds one entry's text to a list description the way the style places separators: decoders
// put the separator after every entry but the last; builders put "\r\n\r\n" and the separator
// before every entry but the first.
void appendListEntry(std::string& description, const std::string& entryText, bool first, bool last,
                     const TextStyle& style);

// Where a simulated outstation's message and its transponder-link twin differ: the code, and
// the outstation address the transponder link carries right after it.
struct TwinLayout {
    std::uint8_t code;
    bool addressed;
    // The offset of the first field after the code (and the address).
    constexpr std::size_t fieldsAt() const { return addressed ? 2 : 1; }
};

// ---- One-byte requests and polls (RESET, REQUEST FAULT REPORT, STATION STATUS REQUEST, DEVICE
// POLL, LCC POLL): exactly the code.
bool isSingleByte(const ByteSequence& bytes, std::uint8_t code);

// ---- UPDATE TIME: code (0x10, 0x01 on the outstation link), hours 0-23, minutes 0-59,
// seconds 0-59.
ByteSequence encodeUpdateTime(std::uint8_t code, const Timestamp& time);
// The time as the bytes carry it (the range tests leave nothing to reduce).
std::optional<Timestamp> parseUpdateTime(const ByteSequence& bytes, std::uint8_t code);
std::string renderUpdateTime(const Timestamp& time);

// ---- Address-list requests (DEVICE SOFTWARE REQUEST, REQUEST EXTENDED STATUS DATA).
ByteSequence encodeAddressList(std::uint8_t code, std::uint8_t address);
std::optional<std::vector<std::uint8_t>> parseAddressList(const ByteSequence& bytes,
                                                          std::uint8_t code);
std::string renderAddressList(const std::vector<std::uint8_t>& addresses, const TextStyle& style);

// ---- MESSAGE ACKNOWLEDGE: one byte, the acknowledged code.
bool isAcknowledge(const ByteSequence& bytes);
std::string renderAcknowledge(std::uint8_t acknowledgedCode);

// ---- SITE DATA: code, D header, count, addresses, CRC over D header to the last address.
struct SiteDataFields {
    std::uint8_t header = 0;
    std::uint8_t count = 0;
    std::vector<std::uint8_t> addresses;
    std::uint16_t crc = 0;
};
constexpr std::uint8_t kSiteDataOutstationHeader = 0x61;
constexpr std::uint8_t kSiteDataTransponderHeader = 0x00;
ByteSequence encodeSiteData(std::uint8_t header, std::int32_t count, const ByteSequence& addresses);
// At least 6 bytes; the addresses are the bytes present, whatever the count byte says; the CRC
// is taken as received.
std::optional<SiteDataFields> parseSiteData(const ByteSequence& bytes);
// The fields of SITE DATA bytes of at least 5 (a built message may list no address).
SiteDataFields siteDataFieldsOf(const ByteSequence& bytes);
// True when the received CRC is the CRC of the covered bytes.
bool siteDataCrcMatches(const ByteSequence& bytes);
// The text the send constructors write: the " from" text, labels by the D header when the style
// says so (else outstations), the list after an empty line.
std::string renderSiteDataSent(const SiteDataFields& fields, const TextStyle& style);
std::string renderSiteData(const SiteDataFields& fields, const TextStyle& style);

// ---- DEVICE DATA: code, outstation address, then the data and CRC of the outstation link's
// DEVICE DATA.
struct DeviceDataFields {
    // False on the outstation link, which carries no address.
    bool addressed = true;
    std::uint8_t address = 0;
    DeviceData::Records records;
    std::uint16_t crc = 0;
};
ByteSequence encodeDeviceData(std::uint8_t address, std::int32_t numberOfSites,
                              const CommonConfiguration& commonConfiguration,
                              const LoopConfiguration& loopConfiguration,
                              const SiteParameters& siteParameters,
                              const AlgorithmParameters& algorithmParameters, std::uint16_t& crc);
std::optional<DeviceDataFields> parseDeviceData(const ByteSequence& bytes);
// Either link's DEVICE DATA: the records cut at offset 0 or 1 behind the code.
std::optional<DeviceDataFields> parseDeviceData(const ByteSequence& bytes,
                                                const TwinLayout& layout);
// The description of parsed fields; the address line only where the layout carries one.
std::string renderDeviceData(const DeviceDataFields& fields, const TextStyle& style);
// The records and CRC as the DEVICE DATA readers' getConfiguration hands them out; without
// fields, 0 sites and CRC 0 and the caller's records untouched.
void copyConfiguration(const std::optional<DeviceDataFields>& fields, std::int32_t& numberOfSites,
                       CommonConfiguration& commonConfiguration,
                       LoopConfiguration& loopConfiguration, SiteParameters& siteParameters,
                       AlgorithmParameters& algorithmParameters, std::uint16_t& crc);
std::string renderDeviceData(std::uint8_t address, std::int32_t numberOfSites,
                             const CommonConfiguration& commonConfiguration,
                             const LoopConfiguration& loopConfiguration,
                             const SiteParameters& siteParameters,
                             const AlgorithmParameters& algorithmParameters, std::uint16_t crc,
                             const TextStyle& style);

// ---- CONTROL OUTSTATIONS: code, then records of an address and four site control bytes.
struct ControlRecord {
    std::uint8_t address = 0;
    SiteControlData control;
};
// The four control bytes of sites 1 to 4 at offset; none when they run past the end or one has
// bit 7 set.
std::optional<SiteControlData> parseSiteControlBytes(const ByteSequence& bytes, std::size_t offset);
// The texts of sites 1 to 4, each followed by an empty line.
std::string siteControlText(const SiteControlData& control, bool sendOrder);
ByteSequence encodeControlOutstations(std::uint8_t address, const SiteControlData& control);
// The send constructors' text: site blocks one line end apart, ending with one.
std::string renderControlOutstationsSent(std::uint8_t address, const SiteControlData& control,
                                         const TextStyle& style);
// At least 6 bytes, whole records only, no site byte above 0x7F.
std::optional<std::vector<ControlRecord>> parseControlOutstations(const ByteSequence& bytes);
std::string renderControlOutstations(const std::vector<ControlRecord>& records,
                                     const TextStyle& style);

// ---- FAULT REPORT: code, then entries of device type, address, fault type, data, state.
ByteSequence encodeFaultEntry(const FaultReport& fault);
// Not empty, whole entries only; [1D] alone is a report without faults.
std::optional<std::vector<FaultReport>> parseFaultReport(const ByteSequence& bytes);
// One entry, ending with an empty line.
std::string faultEntryText(const FaultReport& fault, const TextStyle& style);
// "No faults" for no entries.
std::string renderFaultReport(const std::vector<FaultReport>& faults, const TextStyle& style);

// ---- STATION STATUS DATA: exactly 29 bytes.
constexpr std::size_t kStationStatusLength = 29;
ByteSequence encodeStationStatus(const StationStatus& status);
std::optional<StationStatus> parseStationStatus(const ByteSequence& bytes);
std::string renderStationStatus(const StationStatus& status);

// ---- DEVICE SOFTWARE REPLY: code, then entries of address, modification, stores type.
ByteSequence encodeDeviceSoftwareEntry(std::uint8_t address, std::uint8_t softwareModification,
                                       std::uint8_t storesTypeNumber);
// At least 4 bytes, whole entries only.
std::optional<std::vector<DeviceModification>> parseDeviceSoftwareReply(const ByteSequence& bytes);
// One entry without its closing empty line.
std::string deviceSoftwareEntryText(const DeviceModification& entry);
std::string renderDeviceSoftwareReply(const std::vector<DeviceModification>& entries,
                                      const TextStyle& style);

// ---- EXTENDED STATUS DATA: code, then records of an address and the ten status bytes.
// The ten status bytes as the status holds them.
ByteSequence encodeExtendedStatusBytes(const ExtendedStatus& status);
// The status of the ten bytes at offset, decoded by the setters; the caller has checked the length.
ExtendedStatus extendedStatusAt(const ByteSequence& bytes, std::size_t offset);
// The status block from "Mode: " to the faulty loop pairs, no line end at either end.
std::string extendedStatusText(const ExtendedStatus& status);
struct AddressedStatus {
    std::uint8_t address = 0;
    ExtendedStatus status;
};
// Ten zero bytes when the status says no data is available, so the wire and the text agree.
ByteSequence encodeExtendedStatusRecord(std::uint8_t address, const ExtendedStatus& status);
// At least 12 bytes, whole records only.
std::optional<std::vector<AddressedStatus>> parseExtendedStatusData(const ByteSequence& bytes);
// One record without its closing empty line.
std::string extendedStatusEntryText(std::uint8_t address, const ExtendedStatus& status,
                                    const TextStyle& style);
// Record: an ExtendedStatus with getOutstationAddress (TransponderExtendedStatus,
// LccExtendedStatus).
template <class Record>
std::string renderExtendedStatusData(const std::vector<Record>& records, const TextStyle& style)
{
    std::string text;
    text.reserve(1023 * records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        appendListEntry(
            text, extendedStatusEntryText(records[i].getOutstationAddress(), records[i], style),
            i == 0, i + 1 == records.size(), style);
    }
    return text;
}

// ---- MESSAGE REJECT: code, destination, source, PSN, MSN, CI, reason, optional detail and data.
ByteSequence encodeMessageReject(std::int32_t destination, std::int32_t source, std::int32_t psn,
                                 std::int32_t msn, std::int32_t ci, std::int32_t reason,
                                 const ByteSequence& detail);
bool isMessageReject(const ByteSequence& bytes);
// Bytes the message does not hold read as 0.
std::string rejectReasonText(const ByteSequence& bytes);
std::string rejectDetailText(const ByteSequence& bytes);
std::string dataErrorText(const ByteSequence& bytes);
std::string renderMessageReject(const ByteSequence& bytes);

// ---- TRAFFIC DATA: code, outstation, time, CRC, selection, then site records of a location
// byte and lanes-per-site lane entries of the selected statistics.
constexpr std::size_t kTrafficDataMinimumLength = 16;
constexpr std::size_t kTrafficDataHeaderLength = 8;
// The description capacity of a traffic data text, which grows with every statistics set.
constexpr std::size_t kTrafficTextCapacity = 30719;
struct TrafficDataFields {
    // False on the outstation link: the text starts at the time stamp.
    bool addressed = true;
    std::uint8_t address = 0;
    Timestamp time{0, 0, 0};
    std::uint16_t crc = 0;
    std::string statistics;
};
// The bytes of one statistics set (lane entry) of the selected statistics.
std::size_t laneEntryWidth(std::uint8_t selection);
// The text of the site records from offset to the end. Without tolerateIncomplete a lane entry
// running past the end gives nothing; with it, the text stops after the last complete entry.
// The text reserves capacity for a whole message unless told less (a builder adding a piece).
std::optional<std::string> trafficStatisticsText(const ByteSequence& bytes, std::size_t offset,
                                                 std::int32_t lanesPerSite, std::uint8_t selection,
                                                 bool tolerateIncomplete,
                                                 std::size_t capacity = kTrafficTextCapacity);
std::optional<TrafficDataFields> parseTrafficData(const ByteSequence& bytes,
                                                  std::int32_t lanesPerSite);
// Either link's TRAFFIC DATA: at least the header and one location with all seven statistics.
std::optional<TrafficDataFields>
parseTrafficData(const ByteSequence& bytes, std::int32_t lanesPerSite, const TwinLayout& layout);
// The header up to the selection byte; the address only where the layout carries one.
ByteSequence encodeTrafficDataHeader(const TwinLayout& layout, std::uint8_t address,
                                     const Timestamp& time, std::uint16_t crc,
                                     std::uint8_t selection);
// Appends one statistics set: the location byte first when it opens a location (set index 0),
// then the statistics the selection names. Site and lane keep their low four bits.
void appendStatisticsSet(ByteSequence& bytes, std::int32_t setIndex, std::uint8_t selection,
                         std::uint8_t site, std::uint8_t lane, std::uint8_t averageSpeed,
                         std::uint8_t flow1, std::uint8_t flow2, std::uint8_t flow3,
                         std::uint8_t flow4, std::uint8_t averageHeadway, std::uint8_t occupancy);
std::string renderTrafficData(const TrafficDataFields& fields, const TextStyle& style);

// ---- DRASK ALERT and ALERT ACKNOWLEDGE.
struct DraskAlertFields {
    // False on the outstation link: the text starts at the time stamp.
    bool addressed = true;
    std::uint8_t address = 0;
    Timestamp time{0, 0, 0};
    // 0 to 5; a byte outside that range is type 0 with the text "RESERVED".
    std::int32_t alertType = 0;
    std::uint8_t alertTypeByte = 0;
    std::int32_t sequenceNumber = 0;
    std::int32_t site = 0;
    std::int32_t lanesOrBand = 0;

    // The fields as the alert messages' getAlert hands them out.
    void copyTo(Timestamp& timeOut, std::int32_t& alertTypeOut, std::int32_t& sequenceNumberOut,
                std::int32_t& siteOut, std::int32_t& lanesOrBandOut) const
    {
        timeOut = time;
        alertTypeOut = alertType;
        sequenceNumberOut = sequenceNumber;
        siteOut = site;
        lanesOrBandOut = lanesOrBand;
    }
};
ByteSequence encodeDraskAlert(std::uint8_t address, const Timestamp& time, std::int32_t alertType,
                              std::int32_t sequenceNumber, std::int32_t site,
                              std::int32_t lanesOrBand);
// Exactly 9 bytes; the time as it came.
std::optional<DraskAlertFields> parseDraskAlert(const ByteSequence& bytes);
// Either link's DRASK ALERT (8 bytes without the address, 9 with it).
ByteSequence encodeDraskAlert(const TwinLayout& layout, std::uint8_t address, const Timestamp& time,
                              std::int32_t alertType, std::int32_t sequenceNumber,
                              std::int32_t site, std::int32_t lanesOrBand);
std::optional<DraskAlertFields> parseDraskAlert(const ByteSequence& bytes,
                                                const TwinLayout& layout);
std::string renderDraskAlert(const DraskAlertFields& fields, const TextStyle& style);

ByteSequence encodeAlertAcknowledge(std::int32_t address, std::int32_t sequenceNumber);
// The text of a built acknowledgement: octal address, decimal sequence number.
std::string renderAlertAcknowledgeSent(std::uint8_t address, std::uint8_t sequenceNumber);
bool isAlertAcknowledge(const ByteSequence& bytes);
// Either link's ALERT ACKNOWLEDGE as the simulated devices read it (2 bytes without the address,
// 3 with it); the text is that of a built acknowledgement, without the address line where the
// layout has no address.
struct AlertAcknowledgeFields {
    bool addressed = true;
    std::uint8_t address = 0;
    std::int32_t sequenceNumber = 0;
};
std::optional<AlertAcknowledgeFields> parseAlertAcknowledge(const ByteSequence& bytes,
                                                            const TwinLayout& layout);
std::string renderAlertAcknowledge(const AlertAcknowledgeFields& fields);
std::string renderAlertAcknowledge(const ByteSequence& bytes, const TextStyle& style);

// ---- LCC MODE: code, mode byte (bit 0: NORMAL), two zero bytes.
ByteSequence encodeLccMode(std::uint8_t mode);
// Bit 0 of byte 1; exactly 4 bytes.
std::optional<std::uint8_t> parseLccMode(const ByteSequence& bytes);
std::string renderLccMode(std::uint8_t mode);

}  // namespace linkcodec
