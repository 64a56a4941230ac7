/*
 * Turns link messages into bytes, checks and decodes received bytes, and renders decoded fields as
 * CRLF-separated text, with one section per message kind. Parse functions check the code and the
 * length first and answer std::nullopt on any mismatch, so only fields that decoded are rendered.
 * Kinds shared with the simulated devices take a TwinLayout, whose code and addressed flag let one
 * routine read both layouts. fieldsAt gives the index of the first field after the code and any
 * address byte. TextStyle flags choose labels, list separators and closing line ends, so one
 * renderer produces each device's wording.
 */
#include "Protocol/Transponder/LinkCodecs.h"

#include <algorithm>

#include "Protocol/Outstation/DraskAlert.h"
#include "Utility/Checksums.h"
#include "Utility/TextHelpers.h"

namespace linkcodec {

// Octal comes first, then hex with an H suffix. This form is used for addresses, PSNs and MSNs
// across these texts.
std::string addressForm(std::uint8_t address)
{
    return byteToOctal(address) + " (" + byteToHex(address) + "H)";
}

std::string decimalHex(std::uint8_t value)
{
    return byteToString(value) + " (" + byteToHex(value) + "H)";
}

// The label comes from the style, so each device's text names the address in its own words.
std::string addressLine(const TextStyle& style, std::uint8_t address)
{
    return style.outstationAddressLabel + addressForm(address);
}

// There are two placements of kListSeparator. With separatorBeforeEntry it goes after a blank line
// before each entry but the first. Otherwise it goes straight after each entry but the last.
// closingLineEnds adds a blank line after every entry either way. For three entries with the
// separator after, the result is e1 S e2 S e3.
void appendListEntry(std::string& description, const std::string& entryText, bool first, bool last,
                     const TextStyle& style)
{
    if (style.separatorBeforeEntry && !first) {
        description += "\r\n\r\n";
        description += kListSeparator;
    }
    description += entryText;
    if (style.closingLineEnds) {
        description += "\r\n\r\n";
    }
    if (!style.separatorBeforeEntry && !last) {
        description += kListSeparator;
    }
}

// True only for a one-byte message whose byte is the code; empty or longer messages are false.
bool isSingleByte(const ByteSequence& bytes, std::uint8_t code)
{
    return bytes.size() == 1 && bytes[0] == code;
}

// ---- UPDATE TIME

ByteSequence encodeUpdateTime(std::uint8_t code, const Timestamp& time)
{
    // Code, then hours, minutes and seconds, one byte each, with no checksum: the four bytes
    // parseUpdateTime demands.
    return ByteSequence{code, time.getHours(), time.getMinutes(), time.getSeconds()};
}

std::optional<Timestamp> parseUpdateTime(const ByteSequence& bytes, std::uint8_t code)
{
    // Only exactly four bytes holding a real clock time pass. An hour byte of 24 or a minute byte
    // of 60 is refused rather than wrapped.
    if (bytes.size() != 4 || bytes[0] != code || bytes[1] > 23 || bytes[2] > 59 || bytes[3] > 59) {
        return std::nullopt;
    }
    // The time is built from explicit zeros and then set, so nothing from a default-constructed
    // time remains.
    Timestamp time(std::int32_t{0}, 0, 0);
    time.set(bytes[1], bytes[2], bytes[3]);
    return time;
}

std::string renderUpdateTime(const Timestamp& time)
{
    return "Time: " + time.toString();
}

// ---- Address lists

ByteSequence encodeAddressList(std::uint8_t code, std::uint8_t address)
{
    // Encodes a single address, although parseAddressList accepts any number of them after the
    // code.
    return ByteSequence{code, address};
}

std::optional<std::vector<std::uint8_t>> parseAddressList(const ByteSequence& bytes,
                                                          std::uint8_t code)
{
    // At least one address must follow the code. Every byte after it is taken as an address, with
    // duplicates and 0xFF kept in order.
    if (bytes.size() < 2 || bytes[0] != code) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(bytes.begin() + 1, bytes.end());
}

std::string renderAddressList(const std::vector<std::uint8_t>& addresses, const TextStyle& style)
{
    std::string text;
    for (const std::uint8_t address : addresses) {
        // 0xFF takes the all-addresses label and any other byte the list label. Both still show
        // the address itself, one per line.
        text += address == 0xFF ? style.allAddressesLabel : style.addressListLabel;
        text += addressForm(address) + "\r\n";
    }
    return text;
}

// ---- MESSAGE ACKNOWLEDGE

bool isAcknowledge(const ByteSequence& bytes)
{
    // Any one-byte message passes. Which code it acknowledges is not checked here;
    // renderAcknowledge names it.
    return bytes.size() == 1;
}

std::string renderAcknowledge(std::uint8_t acknowledgedCode)
{
    std::string text = "Acknowledge to message: ";
    // Only four acknowledged codes have names; any other code leaves the label with nothing after
    // it.
    switch (acknowledgedCode) {
    case 0x10:
        text += "UPDATE TIME";
        break;
    case 0x36:
        text += "RESET";
        break;
    case 0x39:
        text += "SITE DATA";
        break;
    case 0xBC:
        text += "DEVICE POLL";
        break;
    default:
        break;
    }
    return text;
}

// ---- SITE DATA

namespace {

constexpr std::uint8_t kSiteDataCode = 0x39;
constexpr std::size_t kSiteDataMinimumLength = 6;

std::string dHeaderText(std::uint8_t header)
{
    return "D Header: " + byteToString(header) + " (" + byteToHex(header) + "H)";
}

const char* fromText(std::uint8_t header)
{
    // Header 0 names the instation as the sender, and any other header names the LCC.
    return header != 0 ? " from LCC" : " from Instation";
}

bool listsTransponders(const SiteDataFields& fields, const TextStyle& style)
{
    // Transponder labels need both the style flag and the transponder header. If either is
    // missing, the entries are called outstations.
    return style.siteDataLabelsByHeader && fields.header == kSiteDataTransponderHeader;
}

std::string siteDataList(const SiteDataFields& fields, bool transponders)
{
    // The count shown is the byte as received, which need not match the number of addresses listed
    // after it.
    std::string text =
        transponders ? "\r\nNumber of Transponders: " : "\r\nNumber of Outstations: ";
    text += byteToString(fields.count) + "\r\n\r\n";
    for (const std::uint8_t address : fields.addresses) {
        text += transponders ? "Transponder address: " : "Outstation address: ";
        text += addressForm(address) + "\r\n";
    }
    return text;
}

}  // namespace

ByteSequence encodeSiteData(std::uint8_t header, std::int32_t count, const ByteSequence& addresses)
{
    // Header, count and addresses are gathered first because the CRC is computed over them alone,
    // never over the code.
    ByteSequence covered;
    covered.append(header);
    covered.append(static_cast<std::uint8_t>(count));
    // The count byte is written as given, cut to eight bits, but the list holds at most that many
    // addresses. Count 3 with five addresses writes 8 bytes: code, header, count, three addresses
    // and two CRC bytes. A count of 0 or below writes no addresses.
    const std::size_t used =
        count > 0 ? std::min<std::size_t>(static_cast<std::size_t>(count), addresses.size()) : 0;
    covered.append(addresses.data(), used);
    ByteSequence bytes;
    bytes.reserve(covered.size() + 3);
    bytes.append(kSiteDataCode);
    bytes.append(covered);
    // High byte first, the order in which siteDataFieldsOf reads it back as bytes[n-2] * 256 +
    // bytes[n-1].
    bytes.appendWordBigEndian(static_cast<std::uint16_t>(calculateCrc16OfBytes(covered)));
    return bytes;
}

std::optional<SiteDataFields> parseSiteData(const ByteSequence& bytes)
{
    // Six bytes at least: code, header, count, two CRC bytes and at least one address. A list
    // without addresses is refused here.
    if (bytes.size() < kSiteDataMinimumLength || bytes[0] != kSiteDataCode) {
        return std::nullopt;
    }
    return siteDataFieldsOf(bytes);
}

SiteDataFields siteDataFieldsOf(const ByteSequence& bytes)
{
    // Checks no code, and answers default fields when given under five bytes. The addresses are
    // every byte between the count and the last two, and the count is not compared with them.
    SiteDataFields fields;
    const std::size_t length = bytes.size();
    if (length < 5) {
        return fields;
    }
    fields.header = bytes[1];
    fields.count = bytes[2];
    fields.addresses.assign(bytes.begin() + 3, bytes.begin() + static_cast<long>(length - 2));
    fields.crc = static_cast<std::uint16_t>(bytes[length - 2] * 256u + bytes[length - 1]);
    return fields;
}

bool siteDataCrcMatches(const ByteSequence& bytes)
{
    const std::optional<SiteDataFields> fields = parseSiteData(bytes);
    if (!fields) {
        return false;
    }
    // The CRC is recomputed over bytes 1 to n-3, the span encodeSiteData covered. For 7 bytes,
    // mid(1, 4) gives the header, the count and two addresses.
    const ByteSequence covered = bytes.mid(1, bytes.size() - 3);
    return calculateCrc16OfBytes(covered) == fields->crc;
}

std::string renderSiteDataSent(const SiteDataFields& fields, const TextStyle& style)
{
    // The sent form always names the sender from the header, then lists the entries after a blank
    // line.
    return dHeaderText(fields.header) + fromText(fields.header) +
           siteDataList(fields, listsTransponders(fields, style)) +
           "\r\nCRC: " + wordToHex(fields.crc);
}

std::string renderSiteData(const SiteDataFields& fields, const TextStyle& style)
{
    const bool transponders = listsTransponders(fields, style);
    // Without the simulated form there is no sender and the list is plain. With it, the sender may
    // be forced to the LCC and entries are indented, one per line, under the count.
    if (!style.siteDataSimulatedForm) {
        return dHeaderText(fields.header) + siteDataList(fields, transponders) +
               "\r\nCRC: " + wordToHex(fields.crc);
    }
    std::string text = dHeaderText(fields.header) +
                       (style.siteDataAlwaysFromLcc ? " from LCC" : fromText(fields.header));
    text += transponders ? "\r\nNumber of Transponders: " : "\r\nNumber of Outstations: ";
    text += byteToString(fields.count) + "\r\n";
    for (const std::uint8_t address : fields.addresses) {
        text += transponders ? "  Transponder: " : "  Outstation: ";
        text += addressForm(address) + "\r\n";
    }
    return text + "\r\nCRC: " + wordToHex(fields.crc);
}

// ---- DEVICE DATA

namespace {
constexpr std::uint8_t kDeviceDataCode = 0x4A;
constexpr std::size_t kDeviceDataCapacity = 1023;
}  // namespace

ByteSequence encodeDeviceData(std::uint8_t address, std::int32_t numberOfSites,
                              const CommonConfiguration& commonConfiguration,
                              const LoopConfiguration& loopConfiguration,
                              const SiteParameters& siteParameters,
                              const AlgorithmParameters& algorithmParameters, std::uint16_t& crc)
{
    // The CRC covers only the encoded records, not the code or the address. It is handed back
    // through crc as well as appended high byte first.
    const ByteSequence data = DeviceData::encodeData(
        numberOfSites, commonConfiguration, loopConfiguration, siteParameters, algorithmParameters);
    crc = static_cast<std::uint16_t>(calculateCrc16OfBytes(data));
    ByteSequence bytes;
    bytes.reserve(kDeviceDataCapacity);
    bytes.append(kDeviceDataCode);
    bytes.append(address);
    bytes.append(data);
    bytes.appendWordBigEndian(crc);
    return bytes;
}

std::optional<DeviceDataFields> parseDeviceData(const ByteSequence& bytes)
{
    return parseDeviceData(bytes, TwinLayout{kDeviceDataCode, true});
}

std::optional<DeviceDataFields> parseDeviceData(const ByteSequence& bytes, const TwinLayout& layout)
{
    // The addressed layout must be one byte longer than DeviceData's minimum, to hold the address
    // byte.
    const std::size_t minimumLength = DeviceData::minimumLength + (layout.addressed ? 1 : 0);
    if (bytes.size() < minimumLength || bytes[0] != layout.code) {
        return std::nullopt;
    }
    DeviceDataFields fields;
    fields.addressed = layout.addressed;
    // Unaddressed bytes already have the layout DeviceData parses, so they are passed to it as
    // they are.
    if (!layout.addressed) {
        if (!DeviceData::parseRecords(bytes, fields.records, fields.crc)) {
            return std::nullopt;
        }
        return fields;
    }
    // The outstation link's layout without the address byte.
    ByteSequence outstationLayout;
    outstationLayout.reserve(bytes.size() - 1);
    outstationLayout.append(bytes[0]);
    outstationLayout.append(bytes.data() + 2, bytes.size() - 2);
    // The address is kept in the fields and the records are parsed from the copy, so a failed
    // record parse refuses the whole message.
    fields.address = bytes[1];
    if (!DeviceData::parseRecords(outstationLayout, fields.records, fields.crc)) {
        return std::nullopt;
    }
    return fields;
}

std::string renderDeviceData(const DeviceDataFields& fields, const TextStyle& style)
{
    const DeviceData::Records& r = fields.records;
    // Unaddressed fields render as DeviceData's text alone. Addressed ones get the style's address
    // line and a blank line first.
    if (!fields.addressed) {
        return DeviceData::makeDescription(r.numberOfSites, r.commonConfiguration,
                                           r.loopConfiguration, r.siteParameters,
                                           r.algorithmParameters, fields.crc);
    }
    return renderDeviceData(fields.address, r.numberOfSites, r.commonConfiguration,
                            r.loopConfiguration, r.siteParameters, r.algorithmParameters,
                            fields.crc, style);
}

void copyConfiguration(const std::optional<DeviceDataFields>& fields, std::int32_t& numberOfSites,
                       CommonConfiguration& commonConfiguration,
                       LoopConfiguration& loopConfiguration, SiteParameters& siteParameters,
                       AlgorithmParameters& algorithmParameters, std::uint16_t& crc)
{
    // Without fields, the sites and the CRC become 0, while the four records keep whatever the
    // caller passed in.
    if (!fields) {
        numberOfSites = 0;
        crc = 0;
        return;
    }
    const DeviceData::Records& records = fields->records;
    numberOfSites = records.numberOfSites;
    commonConfiguration = records.commonConfiguration;
    loopConfiguration = records.loopConfiguration;
    siteParameters = records.siteParameters;
    algorithmParameters = records.algorithmParameters;
    crc = fields->crc;
}

std::string renderDeviceData(std::uint8_t address, std::int32_t numberOfSites,
                             const CommonConfiguration& commonConfiguration,
                             const LoopConfiguration& loopConfiguration,
                             const SiteParameters& siteParameters,
                             const AlgorithmParameters& algorithmParameters, std::uint16_t crc,
                             const TextStyle& style)
{
    std::string text;
    text.reserve(kDeviceDataCapacity);
    // The address line, a blank line, then DeviceData's text with the given CRC.
    text = addressLine(style, address) + "\r\n\r\n";
    text += DeviceData::makeDescription(numberOfSites, commonConfiguration, loopConfiguration,
                                        siteParameters, algorithmParameters, crc);
    return text;
}

// ---- CONTROL OUTSTATIONS

namespace {

constexpr std::uint8_t kControlOutstationsCode = 0xB4;
constexpr std::size_t kControlRecordLength = 5;

// Indexed by bit number in a site byte, bit 0 first. Bit 7 has no name, and no loop below reaches
// it.
const char* const kFunctionNames[7] = {
    "Incident Detection (HIOCC1)",
    "Flow Threshold",
    "Traffic Data",
    "Speed Threshold",
    "Reset Faulty Detectors",
    "Incident Detection (HIOCC2)",
    "Vehicle Presence",
};
// Both orders hold bits 0 to 6 once each. They differ only in where bit 6, Vehicle Presence,
// falls: after bit 3 in the send order, after bit 4 in the bit order.
constexpr int kSendOrder[7] = {0, 1, 2, 3, 6, 4, 5};
constexpr int kBitOrder[7] = {0, 1, 2, 3, 4, 6, 5};

std::string siteBlock(int site, std::uint8_t siteByte, bool sendOrder)
{
    std::string enabled;
    std::string disabled;
    // Each function goes to exactly one list, in the chosen order. Byte 0x05 enables bits 0 and 2,
    // Incident Detection (HIOCC1) and Traffic Data, and lists the other five as disabled. An empty
    // list shows None.
    for (const int bit : sendOrder ? kSendOrder : kBitOrder) {
        appendWithSeparator((siteByte >> bit) & 1 ? enabled : disabled, kFunctionNames[bit], ", ");
    }
    return "Site " + intToString(site) + ":\r\nEnabled: " + (enabled.empty() ? "None" : enabled) +
           "\r\nDisabled: " + (disabled.empty() ? "None" : disabled);
}

}  // namespace

std::optional<SiteControlData> parseSiteControlBytes(const ByteSequence& bytes, std::size_t offset)
{
    const std::size_t sites = SiteControlData::kNumberOfSites;
    // The offset test comes first so the subtraction cannot wrap. After it, kNumberOfSites bytes
    // must remain from the offset.
    if (offset > bytes.size() || bytes.size() - offset < sites) {
        return std::nullopt;
    }
    const ByteSequence siteBytes = bytes.mid(offset, sites);
    for (const std::uint8_t siteByte : siteBytes) {
        // Bit 7 has no function, so a site byte above 0x7F fails the whole block rather than being
        // masked.
        if (siteByte > 0x7F) {
            return std::nullopt;
        }
    }
    return SiteControlData(siteBytes);
}

std::string siteControlText(const SiteControlData& control, bool sendOrder)
{
    std::string text;
    // Site numbers start at 1, as getSiteByte takes them, and each block ends with a blank line.
    for (int site = 1; site <= SiteControlData::kNumberOfSites; ++site) {
        text += siteBlock(site, control.getSiteByte(site), sendOrder) + "\r\n\r\n";
    }
    return text;
}

ByteSequence encodeControlOutstations(std::uint8_t address, const SiteControlData& control)
{
    // Code, address, then the control bytes as getBytes gives them.
    ByteSequence bytes{kControlOutstationsCode, address};
    bytes.append(control.getBytes());
    return bytes;
}

std::string renderControlOutstationsSent(std::uint8_t address, const SiteControlData& control,
                                         const TextStyle& style)
{
    // The sent text always lists functions in send order, whatever the style.
    std::string text = addressLine(style, address) + "\r\n\r\n";
    for (int site = 1; site <= SiteControlData::kNumberOfSites; ++site) {
        if (site > 1) {
            text += "\r\n";
        }
        // Bit 7 is no function and never shows.
        text += siteBlock(site, control.getSiteByte(site) & 0x7F, true) + "\r\n";
    }
    return text;
}

std::optional<std::vector<ControlRecord>> parseControlOutstations(const ByteSequence& bytes)
{
    const std::size_t length = bytes.size();
    // After the code, the length must be a whole number of five-byte records, with at least one.
    // 11 bytes give two records; 12 bytes are refused.
    if (length < 1 + kControlRecordLength || bytes[0] != kControlOutstationsCode ||
        (length - 1) % kControlRecordLength != 0) {
        return std::nullopt;
    }
    std::vector<ControlRecord> records;
    records.reserve((length - 1) / kControlRecordLength);
    for (std::size_t p = 1; p < length; p += kControlRecordLength) {
        // A record's site bytes start one past its address, and a single bad site byte refuses the
        // whole message.
        std::optional<SiteControlData> control = parseSiteControlBytes(bytes, p + 1);
        if (!control) {
            return std::nullopt;
        }
        records.push_back(ControlRecord{bytes[p], *control});
    }
    return records;
}

std::string renderControlOutstations(const std::vector<ControlRecord>& records,
                                     const TextStyle& style)
{
    std::string text;
    for (const ControlRecord& record : records) {
        text += addressLine(style, record.address) + "\r\n\r\n";
        text += siteControlText(record.control, style.sendFunctionOrder);
    }
    return text;
}

// ---- FAULT REPORT

namespace {
constexpr std::uint8_t kFaultReportCode = 0x1D;
constexpr std::size_t kFaultEntryLength = 5;
}  // namespace

ByteSequence encodeFaultEntry(const FaultReport& fault)
{
    // Five bytes, in the order parseFaultReport reads them. The state is 0xFF while the fault
    // remains and 0x00 once cleared.
    return ByteSequence{fault.getDeviceType(), fault.getDeviceAddress(), fault.getFaultType(),
                        fault.getFaultData(), fault.getStateByte()};
}

std::optional<std::vector<FaultReport>> parseFaultReport(const ByteSequence& bytes)
{
    const std::size_t length = bytes.size();
    // A code with no entries passes, since length 1 leaves no remainder. It gives an empty list,
    // which renders as No faults.
    if (length == 0 || bytes[0] != kFaultReportCode || (length - 1) % kFaultEntryLength != 0) {
        return std::nullopt;
    }
    std::vector<FaultReport> faults;
    faults.reserve((length - 1) / kFaultEntryLength);
    for (std::size_t p = 1; p < length; p += kFaultEntryLength) {
        FaultReport fault;
        fault.setDeviceType(bytes[p]);
        fault.setDeviceAddress(bytes[p + 1]);
        // setFaultType raises the flag of a listed type, and setRemains counts any nonzero state
        // byte as remaining.
        fault.setFaultType(bytes[p + 2]);
        fault.setFaultData(bytes[p + 3]);
        fault.setRemains(bytes[p + 4]);
        faults.push_back(fault);
    }
    return faults;
}

std::string faultEntryText(const FaultReport& fault, const TextStyle& style)
{
    const std::uint8_t address = fault.getDeviceAddress();
    // With lccAddressInHex, an LCC's address shows in hex twice: plain hex, then hex with H. Every
    // other device keeps octal with hex.
    const bool hexAddress = style.lccAddressInHex && fault.getDeviceType() == FaultReport::kLcc;
    std::string text = fault.describeDeviceType();
    text += "\r\nDevice Address: ";
    text +=
        hexAddress ? byteToHex(address) + " (" + byteToHex(address) + "H)" : addressForm(address);
    text += "\r\n" + fault.describeUnobtainable();
    text += "\r\n" + fault.describeMains();
    text += "\r\n" + fault.describeBatteryCharger();
    text += "\r\n" + fault.describeLineHogging();
    text += "\r\n" + fault.describeBattery();
    text += "\r\n" + fault.describeNotResponding();
    text += "\r\n" + fault.describeException();
    text += "\r\n" + fault.describeFaultState() + "\r\n\r\n";
    return text;
}

std::string renderFaultReport(const std::vector<FaultReport>& faults, const TextStyle& style)
{
    if (faults.empty()) {
        return "No faults";
    }
    std::string text;
    // The separator goes only between entries, never before the first or after the last.
    for (std::size_t i = 0; i < faults.size(); ++i) {
        if (i > 0) {
            text += kListSeparator;
        }
        text += faultEntryText(faults[i], style);
    }
    return text;
}

// ---- STATION STATUS DATA

namespace {
constexpr std::uint8_t kStationStatusCode = 0x21;
}

ByteSequence encodeStationStatus(const StationStatus& status)
{
    // The buffer starts zeroed at full length, so byte 4, which nothing writes, goes out as 0, and
    // parseStationStatus skips it.
    ByteSequence bytes(kStationStatusLength, 0);
    bytes[0] = kStationStatusCode;
    status.getConfigurationCrcBytes(bytes[1], bytes[2]);
    status.getStatusByte1(bytes[3]);
    status.getStatusByte2(bytes[5]);
    for (int link = 0; link < StationStatus::kLinks; ++link) {
        std::uint32_t pollTx = 0;
        std::uint32_t retries = 0;
        status.getLinkCounters(link, pollTx, retries);
        // Each link takes four bytes from 6 + 4 × link: the poll counter, then the retries. Each
        // is written high byte first and cut to 16 bits, so a poll counter of 0x12345 goes out as
        // 23 45.
        const std::size_t p = 6 + 4 * static_cast<std::size_t>(link);
        bytes[p] = static_cast<std::uint8_t>(pollTx >> 8);
        bytes[p + 1] = static_cast<std::uint8_t>(pollTx);
        bytes[p + 2] = static_cast<std::uint8_t>(retries >> 8);
        bytes[p + 3] = static_cast<std::uint8_t>(retries);
    }
    // Bytes 22 and 23 follow the sixteen counter bytes that start at byte 6.
    bytes[22] = status.getSoftwareModification();
    bytes[23] = status.getStoresTypeNumber();
    return bytes;
}

std::optional<StationStatus> parseStationStatus(const ByteSequence& bytes)
{
    // Only an exact-length message with the right code decodes. The sixteen counter bytes go to
    // decodeTransmissionCounters as one block.
    if (bytes.size() != kStationStatusLength || bytes[0] != kStationStatusCode) {
        return std::nullopt;
    }
    StationStatus status;
    status.setConfigurationCrc(bytes[1], bytes[2]);
    status.setStatusByte1(bytes[3]);
    status.setStatusByte2(bytes[5]);
    status.decodeTransmissionCounters(bytes.mid(6, 16));
    status.setSoftwareModification(bytes[22]);
    status.setStoresTypeNumber(bytes[23]);
    return status;
}

std::string renderStationStatus(const StationStatus& status)
{
    // Link thresholds come before the mode lines and link counters after them, with each counter
    // line indented two spaces under its heading.
    std::string text = status.describeConfigurationIntegrity();
    for (int link = 0; link < StationStatus::kLinks; ++link) {
        text += "\r\n" + status.describeRetriesThreshold(link);
    }
    text += "\r\n" + status.describeMode();
    text += "\r\n" + status.describeSlaveCommsStatus();
    text += "\r\n" + status.describeFaults();
    text += "\r\n" + status.describeMasterLink();
    text += "\r\nTransmission Counters: ";
    for (int link = 0; link < StationStatus::kLinks; ++link) {
        text += "\r\n  " + status.describePollTxCounter(link);
        text += "\r\n  " + status.describeRetriesCounter(link);
    }
    text += "\r\n" + status.describeSoftwareModification();
    text += "\r\n" + status.describeStoresTypeNumber();
    text += "\r\n\r\n";
    return text;
}

// ---- DEVICE SOFTWARE REPLY

namespace {
constexpr std::uint8_t kDeviceSoftwareReplyCode = 0x25;
constexpr std::size_t kDeviceSoftwareEntryLength = 3;
}  // namespace

ByteSequence encodeDeviceSoftwareEntry(std::uint8_t address, std::uint8_t softwareModification,
                                       std::uint8_t storesTypeNumber)
{
    return ByteSequence{address, softwareModification, storesTypeNumber};
}

std::optional<std::vector<DeviceModification>> parseDeviceSoftwareReply(const ByteSequence& bytes)
{
    const std::size_t length = bytes.size();
    // Three-byte entries follow the code, at least one and with no remainder. 7 bytes give two
    // entries; 6 are refused.
    if (length < 1 + kDeviceSoftwareEntryLength || bytes[0] != kDeviceSoftwareReplyCode ||
        (length - 1) % kDeviceSoftwareEntryLength != 0) {
        return std::nullopt;
    }
    std::vector<DeviceModification> entries;
    entries.reserve((length - 1) / kDeviceSoftwareEntryLength);
    for (std::size_t p = 1; p < length; p += kDeviceSoftwareEntryLength) {
        DeviceModification entry;
        // Two zero value bytes mark no data, yet the zeros are still stored. 05 00 00 is no data;
        // 05 00 03 is not.
        entry.setNoData(bytes[p + 1] == 0 && bytes[p + 2] == 0 ? 1 : 0);
        entry.setOutstationAddress(bytes[p]);
        entry.setSoftwareModification(bytes[p + 1]);
        entry.setStoresTypeNumber(bytes[p + 2]);
        entries.push_back(entry);
    }
    return entries;
}

std::string deviceSoftwareEntryText(const DeviceModification& entry)
{
    std::string text = entry.describeOutstationAddress() + "\r\n";
    // A no-data entry shows kNoDataText in place of both value lines.
    if (entry.hasNoData() != 0) {
        return text + kNoDataText;
    }
    return text + entry.describeSoftwareModification() + "\r\n" + entry.describeStoresTypeNumber();
}

std::string renderDeviceSoftwareReply(const std::vector<DeviceModification>& entries,
                                      const TextStyle& style)
{
    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // first and last let appendListEntry place separators only between entries; a single entry
        // is both.
        appendListEntry(text, deviceSoftwareEntryText(entries[i]), i == 0, i + 1 == entries.size(),
                        style);
    }
    return text;
}

// ---- EXTENDED STATUS DATA

namespace {
constexpr std::uint8_t kExtendedStatusDataCode = 0xB2;
constexpr std::size_t kExtendedStatusRecordLength = 11;
constexpr std::size_t kExtendedStatusCapacity = 1023;
}  // namespace

ByteSequence encodeExtendedStatusBytes(const ExtendedStatus& status)
{
    // Ten bytes, the record without its address, in the order extendedStatusAt reads them: two
    // status, four loop, two exception code and two configuration check.
    ByteSequence bytes(kExtendedStatusRecordLength - 1, 0);
    status.getStatusBytes(bytes[0], bytes[1]);
    status.getLoopStatus(bytes[2], bytes[3], bytes[4], bytes[5]);
    status.getExceptionCodeBytes(bytes[6], bytes[7]);
    status.getConfigurationCheckBytes(bytes[8], bytes[9]);
    return bytes;
}

ExtendedStatus extendedStatusAt(const ByteSequence& bytes, std::size_t offset)
{
    // Reads ten bytes from offset with no bounds check, so the caller must leave that many.
    const std::size_t p = offset;
    ExtendedStatus status;
    status.setStatusBytes(bytes[p], bytes[p + 1]);
    status.setLoopStatus(bytes[p + 2], bytes[p + 3], bytes[p + 4], bytes[p + 5]);
    status.setExceptionCode(bytes[p + 6], bytes[p + 7]);
    status.setConfigurationCheck(bytes[p + 8], bytes[p + 9]);
    return status;
}

std::string extendedStatusText(const ExtendedStatus& status)
{
    std::string text;
    text.reserve(kExtendedStatusCapacity);
    text += status.modeText();
    text += "\r\n" + status.transponderLinkText();
    text += "\r\n" + status.exceptionText();
    text += "\r\n" + status.configurationCheckText();
    text += "\r\n" + status.mainsText();
    text += "\r\n" + status.batteryText();
    text += "\r\n" + status.algorithmsText();
    text += "\r\n" + status.batteryChargerText();
    text += "\r\n\r\nLoops:\r\n" + status.okLoopsText();
    text += "\r\n" + status.faultyLoopsText();
    text += "\r\n\r\nLoop Pairs:\r\n" + status.okLoopPairsText();
    text += "\r\n" + status.faultyLoopPairsText();
    return text;
}

ByteSequence encodeExtendedStatusRecord(std::uint8_t address, const ExtendedStatus& status)
{
    ByteSequence record(kExtendedStatusRecordLength, 0);
    record[0] = address;
    // A no-data status leaves the ten bytes zero, which parseExtendedStatusData reads back as no
    // data.
    if (status.isNoDataAvailable()) {
        return record;
    }
    const ByteSequence statusBytes = encodeExtendedStatusBytes(status);
    for (std::size_t i = 0; i < statusBytes.size(); ++i) {
        // The status bytes land at indexes 1 to 10, after the address.
        record[i + 1] = statusBytes[i];
    }
    return record;
}

std::optional<std::vector<AddressedStatus>> parseExtendedStatusData(const ByteSequence& bytes)
{
    const std::size_t length = bytes.size();
    // Eleven-byte records follow the code, at least one and with no remainder. 23 bytes give two
    // records.
    if (length < 1 + kExtendedStatusRecordLength || bytes[0] != kExtendedStatusDataCode ||
        (length - 1) % kExtendedStatusRecordLength != 0) {
        return std::nullopt;
    }
    std::vector<AddressedStatus> records;
    records.reserve((length - 1) / kExtendedStatusRecordLength);
    for (std::size_t p = 1; p < length; p += kExtendedStatusRecordLength) {
        AddressedStatus record;
        bool allZero = true;
        // No data means all ten status bytes are zero; the address byte is not part of the test.
        for (std::size_t i = p + 1; i < p + kExtendedStatusRecordLength; ++i) {
            allZero = allZero && bytes[i] == 0;
        }
        record.address = bytes[p];
        record.status = extendedStatusAt(bytes, p + 1);
        // The status is decoded first and flagged afterwards, so the flag set here is what the
        // record carries.
        record.status.setNoDataAvailable(allZero);
        records.push_back(record);
    }
    return records;
}

std::string extendedStatusEntryText(std::uint8_t address, const ExtendedStatus& status,
                                    const TextStyle& style)
{
    std::string text;
    text.reserve(kExtendedStatusCapacity);
    text = addressLine(style, address);
    // With no data, only the address line and kNoDataText appear, without the status lines.
    if (status.isNoDataAvailable()) {
        text += "\r\n";
        text += kNoDataText;
        return text;
    }
    text += "\r\n" + extendedStatusText(status);
    return text;
}

// ---- MESSAGE REJECT

namespace {

constexpr std::uint8_t kMessageRejectCode = 0x3F;
constexpr std::size_t kMessageRejectMinimumLength = 7;

std::uint8_t byteAt(const ByteSequence& bytes, std::size_t index)
{
    // Any index past the end reads as 0, so a short reject renders with zeros instead of reading
    // past its end.
    return index < bytes.size() ? bytes[index] : 0;
}

std::string dump(const ByteSequence& bytes)
{
    // Messages of eight bytes or fewer give no dump at all; longer ones show tail(8) in hex.
    return bytes.size() > 8 ? bytesToHex(bytes.tail(8)) : std::string();
}

}  // namespace

ByteSequence encodeMessageReject(std::int32_t destination, std::int32_t source, std::int32_t psn,
                                 std::int32_t msn, std::int32_t ci, std::int32_t reason,
                                 const ByteSequence& detail)
{
    // Each field is cut to its low byte. The detail follows byte 6 as given, so its first byte is
    // byte 7, the one the detail texts switch on.
    ByteSequence bytes{kMessageRejectCode,
                       static_cast<std::uint8_t>(destination),
                       static_cast<std::uint8_t>(source),
                       static_cast<std::uint8_t>(psn),
                       static_cast<std::uint8_t>(msn),
                       static_cast<std::uint8_t>(ci),
                       static_cast<std::uint8_t>(reason)};
    bytes.append(detail);
    return bytes;
}

bool isMessageReject(const ByteSequence& bytes)
{
    // Seven bytes hold the code and the six header fields through the reason; detail bytes are
    // optional.
    return bytes.size() >= kMessageRejectMinimumLength && bytes[0] == kMessageRejectCode;
}

std::string rejectReasonText(const ByteSequence& bytes)
{
    // Only these five reason values have text; any other gives an empty line in the rendering.
    switch (byteAt(bytes, 6)) {
    case 0x01:
        return "Destination address error";
    case 0x04:
        return "PSN sequence error";
    case 0x10:
        return "Invalid control information";
    case 0x20:
        return "Invalid data";
    case 0x40:
        return "Busy";
    default:
        return "";
    }
}

std::string rejectDetailText(const ByteSequence& bytes)
{
    switch (byteAt(bytes, 7)) {
    case 0x01:
        return "Unknown CI code";
    case 0x02:
        return "Message not acceptable in INITIALISATION mode";
    case 0x04:
        return "Message not acceptable in NORMAL mode";
    case 0x08:
        return "Message not completely received due to inter-frame timeout";
    case 0x10:
        // The inappropriate CI itself sits at byte 8 and is shown in hex.
        return "Inappropriate CI code: " + byteToHex(byteAt(bytes, 8));
    default:
        return "";
    }
}

std::string dataErrorText(const ByteSequence& bytes)
{
    switch (byteAt(bytes, 7)) {
    case 0x01:
        return "Data error (including address):\r\n" + dump(bytes);
    case 0x02:
        return "No data (should be some):";
    case 0x04:
        return "Data (should be none):\r\n" + dump(bytes);
    case 0x08:
        return "Invalid site data:\r\n" + dump(bytes);
    default:
        // Unlike rejectDetailText, an unrecognised data error still dumps the message.
        return "Unknown error:\r\n" + dump(bytes);
    }
}

std::string renderMessageReject(const ByteSequence& bytes)
{
    std::string text = "Rejected Destination Address: " + addressForm(byteAt(bytes, 1)) + "\r\n";
    text += "Rejected Source Address: " + addressForm(byteAt(bytes, 2)) + "\r\n";
    // The PSN and MSN use the octal-with-hex address form; the CI is shown in hex only.
    text += "Rejected PSN: " + addressForm(byteAt(bytes, 3)) + "\r\n";
    text += "Rejected MSN: " + addressForm(byteAt(bytes, 4)) + "\r\n";
    text += "Rejected CI: " + byteToHex(byteAt(bytes, 5)) + "H\r\n";
    text += "\r\n" + rejectReasonText(bytes) + "\r\n";
    // Only reasons 0x10 and 0x20 add a detail line; other reasons end after the reason line.
    if (byteAt(bytes, 6) == 0x10) {
        text += rejectDetailText(bytes);
    } else if (byteAt(bytes, 6) == 0x20) {
        text += dataErrorText(bytes);
    }
    return text;
}

// ---- TRAFFIC DATA

namespace {

constexpr std::uint8_t kTrafficDataCode = 0xB6;
constexpr std::uint8_t kMissing = 0xFF;

std::string statisticValue(std::uint8_t value)
{
    // 0xFF marks a missing value in every statistic and shows as Unknown!.
    return value == kMissing ? "Unknown!" : byteToString(value);
}

// One lane entry of the selected statistics starting at p, which holds all of them.
void appendLaneEntry(std::string& text, const ByteSequence& bytes, std::size_t p,
                     std::uint8_t selection)
{
    text += "\r\n";
    if (selection & 0x01) {
        const std::uint8_t speed = bytes[p++];
        text += "Average speed: ";
        // Mph is kph × 6215 / 10000 in integer arithmetic, so 100 kph shows as 62 mph.
        text += speed == kMissing
                    ? std::string("Unknown!")
                    : byteToString(speed) + " kph = " + unsignedToString(speed * 6215u / 10000u) +
                          " mph";
        text += "\r\n";
    }
    if (selection & 0x02) {
        // Flow always takes four bytes, one per category, and each may be missing on its own.
        text += "Flow (vehicles per minute): Category 1: " + statisticValue(bytes[p]) +
                ", Category 2: " + statisticValue(bytes[p + 1]) +
                ", Category 3: " + statisticValue(bytes[p + 2]) +
                ", Category 4: " + statisticValue(bytes[p + 3]) + "\r\n";
        p += 4;
    }
    if (selection & 0x04) {
        const std::uint8_t headway = bytes[p++];
        text += "Average headway: ";
        text += headway == kMissing
                    ? std::string("Unknown!")
                    : byteToString(headway / 10) + "." + byteToString(headway % 10) + " seconds";
        text += "\r\n";
    }
    if (selection & 0x08) {
        // Occupancy is the last statistic, so p does not move and no line end follows.
        const std::uint8_t occupancy = bytes[p];
        text += "Occupancy: ";
        text += occupancy == kMissing ? std::string("Unknown!") : byteToString(occupancy) + " %";
    }
}

}  // namespace

std::size_t laneEntryWidth(std::uint8_t selection)
{
    // Lane entry bytes per selection bit: speed 1, flow 4, headway 1, occupancy 1. All four bits
    // give 7 and 0x06 gives 5; bits above 0x08 add nothing.
    return ((selection & 0x01) ? 1 : 0) + ((selection & 0x02) ? 4 : 0) +
           ((selection & 0x04) ? 1 : 0) + ((selection & 0x08) ? 1 : 0);
}

std::optional<std::string> trafficStatisticsText(const ByteSequence& bytes, std::size_t offset,
                                                 std::int32_t lanesPerSite, std::uint8_t selection,
                                                 bool tolerateIncomplete, std::size_t capacity)
{
    // A lanesPerSite of 0 answers before any byte is read, so the bytes from offset are not
    // checked at all.
    if (lanesPerSite == 0) {
        return std::string("\r\nNo statistics selected\r\n");
    }
    // Bits above the low four are dropped, so 0x1F reads as 0x0F.
    selection &= 0x0F;
    const std::size_t width = laneEntryWidth(selection);
    const std::size_t length = bytes.size();
    std::string text;
    text.reserve(capacity);
    std::size_t p = offset;
    while (p < length) {
        const std::uint8_t location = bytes[p++];
        // The high nibble is the site and the low nibble the lane, with 0x0F meaning no lane. 0x23
        // reads Site 2, Lane 3, and 0x2F reads Site 2.
        text += "\r\n\r\nSite " + intToString(location >> 4);
        if ((location & 0x0F) != 0x0F) {
            text += ", Lane " + intToString(location & 0x0F);
        }
        text += ":";
        if (selection == 0) {
            text += " No statistics selected";
            // With no statistic selected, no entry follows, so every remaining byte is a location
            // of its own.
            continue;
        }
        // A negative lanesPerSite runs no entries, so its bytes also read as bare locations.
        for (std::int32_t lane = 0; lane < lanesPerSite; ++lane) {
            if (length - p < width) {
                // A location cut short ends the text at its last whole entry when tolerated,
                // keeping its heading, and fails the parse otherwise. Width 7, two lanes and 10
                // bytes after the location byte show one entry.
                if (tolerateIncomplete) {
                    return text;
                }
                return std::nullopt;
            }
            appendLaneEntry(text, bytes, p, selection);
            p += width;
        }
    }
    return text;
}

std::optional<TrafficDataFields> parseTrafficData(const ByteSequence& bytes,
                                                  std::int32_t lanesPerSite)
{
    return parseTrafficData(bytes, lanesPerSite, TwinLayout{kTrafficDataCode, true});
}

std::optional<TrafficDataFields>
parseTrafficData(const ByteSequence& bytes, std::int32_t lanesPerSite, const TwinLayout& layout)
{
    const std::size_t at = layout.fieldsAt();
    const std::size_t headerLength = at + 6;
    // Only a minimum length is checked here. Whether every location is complete is left to
    // trafficStatisticsText, which is called without tolerance.
    if (bytes.size() < kTrafficDataMinimumLength - 2 + at || bytes[0] != layout.code) {
        return std::nullopt;
    }
    std::optional<std::string> statistics =
        trafficStatisticsText(bytes, headerLength, lanesPerSite, bytes[at + 5], false);
    if (!statistics) {
        return std::nullopt;
    }
    TrafficDataFields fields;
    fields.addressed = layout.addressed;
    fields.address = layout.addressed ? bytes[1] : 0;
    // Reduced: an hour byte of 25 reads 01.
    fields.time = Timestamp(bytes[at], bytes[at + 1], bytes[at + 2]);
    // The CRC is high byte first, so bytes 12 34 give 0x1234.
    fields.crc = static_cast<std::uint16_t>(bytes[at + 3] * 256u + bytes[at + 4]);
    fields.statistics = std::move(*statistics);
    return fields;
}

ByteSequence encodeTrafficDataHeader(const TwinLayout& layout, std::uint8_t address,
                                     const Timestamp& time, std::uint16_t crc,
                                     std::uint8_t selection)
{
    // Only the header, in the order parseTrafficData reads it; records follow through
    // appendStatisticsSet.
    ByteSequence bytes;
    bytes.reserve(kTrafficDataHeaderLength);
    bytes.append(layout.code);
    if (layout.addressed) {
        bytes.append(address);
    }
    bytes.append(time.getHours());
    bytes.append(time.getMinutes());
    bytes.append(time.getSeconds());
    bytes.appendWordBigEndian(crc);
    bytes.append(selection);
    return bytes;
}

void appendStatisticsSet(ByteSequence& bytes, std::int32_t setIndex, std::uint8_t selection,
                         std::uint8_t site, std::uint8_t lane, std::uint8_t averageSpeed,
                         std::uint8_t flow1, std::uint8_t flow2, std::uint8_t flow3,
                         std::uint8_t flow4, std::uint8_t averageHeadway, std::uint8_t occupancy)
{
    if (setIndex == 0) {
        // Only set 0 of a location writes the location byte. Site and lane are cut to four bits,
        // so site 3, lane 17 gives 0x31.
        bytes.append(static_cast<std::uint8_t>(((site & 0x0F) << 4) | (lane & 0x0F)));
    }
    // The bits and their order match appendLaneEntry and laneEntryWidth, and a statistic that is
    // not selected writes no byte.
    if (selection & 0x01) {
        bytes.append(averageSpeed);
    }
    if (selection & 0x02) {
        bytes.append(ByteSequence{flow1, flow2, flow3, flow4});
    }
    if (selection & 0x04) {
        bytes.append(averageHeadway);
    }
    if (selection & 0x08) {
        bytes.append(occupancy);
    }
}

std::string renderTrafficData(const TrafficDataFields& fields, const TextStyle& style)
{
    std::string text;
    text.reserve(kTrafficTextCapacity);
    // An unaddressed message has no address line and opens with the timestamp.
    if (fields.addressed) {
        text += addressLine(style, fields.address) + "\r\n\r\n";
    }
    text += "Timestamp: " + fields.time.toString();
    text += "\r\n\r\nConfiguration Data CRC: " + wordToHex(fields.crc) + "H";
    // The statistics text brings its own leading line breaks, so it follows the CRC line directly.
    text += fields.statistics;
    if (style.closingLineEnds) {
        text += "\r\n\r\n";
    }
    return text;
}

// ---- DRASK ALERT and ALERT ACKNOWLEDGE

namespace {
constexpr std::uint8_t kDraskAlertCode = 0xB8;
constexpr std::size_t kDraskAlertLength = 9;
constexpr std::uint8_t kAlertAcknowledgeCode = 0xBA;
constexpr std::size_t kAlertAcknowledgeLength = 3;
}  // namespace

ByteSequence encodeDraskAlert(std::uint8_t address, const Timestamp& time, std::int32_t alertType,
                              std::int32_t sequenceNumber, std::int32_t site,
                              std::int32_t lanesOrBand)
{
    // The default layout is the outstation link's code followed by the address byte.
    return encodeDraskAlert(TwinLayout{kDraskAlertCode, true}, address, time, alertType,
                            sequenceNumber, site, lanesOrBand);
}

std::optional<DraskAlertFields> parseDraskAlert(const ByteSequence& bytes)
{
    return parseDraskAlert(bytes, TwinLayout{kDraskAlertCode, true});
}

ByteSequence encodeDraskAlert(const TwinLayout& layout, std::uint8_t address, const Timestamp& time,
                              std::int32_t alertType, std::int32_t sequenceNumber,
                              std::int32_t site, std::int32_t lanesOrBand)
{
    ByteSequence bytes;
    bytes.reserve(kDraskAlertLength);
    bytes.append(layout.code);
    if (layout.addressed) {
        bytes.append(address);
    }
    // Each number is cut to its low byte, so alert type 261 goes out as 5.
    bytes.append(ByteSequence{
        time.getHours(), time.getMinutes(), time.getSeconds(), static_cast<std::uint8_t>(alertType),
        static_cast<std::uint8_t>(sequenceNumber), static_cast<std::uint8_t>(site),
        static_cast<std::uint8_t>(lanesOrBand)});
    return bytes;
}

std::optional<DraskAlertFields> parseDraskAlert(const ByteSequence& bytes, const TwinLayout& layout)
{
    const std::size_t at = layout.fieldsAt();
    // The size must be at + 7: exactly the seven field bytes after the code and any address.
    if (bytes.size() != kDraskAlertLength - 2 + at || bytes[0] != layout.code) {
        return std::nullopt;
    }
    DraskAlertFields fields;
    fields.addressed = layout.addressed;
    fields.address = layout.addressed ? bytes[1] : 0;
    fields.time.set(bytes[at], bytes[at + 1], bytes[at + 2]);
    fields.alertTypeByte = bytes[at + 3];
    // The raw byte keeps its value for the type text. A type above 5 becomes 0, so it selects no
    // block below.
    fields.alertType = bytes[at + 3] <= 5 ? bytes[at + 3] : 0;
    fields.sequenceNumber = bytes[at + 4];
    fields.site = bytes[at + 5];
    fields.lanesOrBand = bytes[at + 6];
    return fields;
}

std::string renderDraskAlert(const DraskAlertFields& fields, const TextStyle& style)
{
    std::string text;
    if (fields.addressed) {
        text += addressLine(style, fields.address) + "\r\n\r\n";
    }
    text += "Timestamp: " + fields.time.toString();
    text += std::string("\r\nAlert type: ") + DraskAlert::alertTypeText(fields.alertTypeByte);
    text += "\r\nAlert sequence number: " + intToString(fields.sequenceNumber);
    // Types 1 and 4 read lanesOrBand as one bit per lane, so 0x05 gives lanes 0 and 2 ALERT and
    // the rest CLEAR. Types 2, 3 and 5 read it as a band number, and only type 2 is called a flow
    // band.
    switch (fields.alertType) {
    case 1:
    case 4:
        text += "\r\n\r\nSite " + intToString(fields.site);
        for (int lane = 0; lane < 8; ++lane) {
            text += "\r\nLane " + intToString(lane);
            text += ((fields.lanesOrBand >> lane) & 1) ? ": ALERT" : ": CLEAR";
        }
        break;
    case 2:
    case 3:
    case 5:
        text += "\r\nSite " + intToString(fields.site) + ":\r\n" +
                (fields.alertType == 2 ? "Flow" : "Speed") +
                " band: " + intToString(fields.lanesOrBand);
        break;
    default:
        break;
    }
    return text;
}

ByteSequence encodeAlertAcknowledge(std::int32_t address, std::int32_t sequenceNumber)
{
    // The address and the sequence number are cut to their low bytes.
    return ByteSequence{kAlertAcknowledgeCode, static_cast<std::uint8_t>(address),
                        static_cast<std::uint8_t>(sequenceNumber)};
}

std::string renderAlertAcknowledgeSent(std::uint8_t address, std::uint8_t sequenceNumber)
{
    return "Outstation address: " + addressForm(address) +
           "\r\nAlert sequence number: " + byteToString(sequenceNumber);
}

bool isAlertAcknowledge(const ByteSequence& bytes)
{
    // Only the addressed three-byte form with its code is recognised.
    return bytes.size() == kAlertAcknowledgeLength && bytes[0] == kAlertAcknowledgeCode;
}

std::optional<AlertAcknowledgeFields> parseAlertAcknowledge(const ByteSequence& bytes,
                                                            const TwinLayout& layout)
{
    const std::size_t at = layout.fieldsAt();
    // The size must be at + 1: the sequence number alone after the code and any address.
    if (bytes.size() != at + 1 || bytes[0] != layout.code) {
        return std::nullopt;
    }
    AlertAcknowledgeFields fields;
    fields.addressed = layout.addressed;
    fields.address = layout.addressed ? bytes[1] : 0;
    fields.sequenceNumber = bytes[at];
    return fields;
}

std::string renderAlertAcknowledge(const AlertAcknowledgeFields& fields)
{
    // Only the low byte of the sequence number is shown.
    const auto sequenceNumber = static_cast<std::uint8_t>(fields.sequenceNumber);
    if (fields.addressed) {
        return renderAlertAcknowledgeSent(fields.address, sequenceNumber);
    }
    return "Alert sequence number: " + byteToString(sequenceNumber);
}

std::string renderAlertAcknowledge(const ByteSequence& bytes, const TextStyle& style)
{
    // Reads bytes 1 and 2 unchecked, so at least three bytes must be passed. The transponder form
    // shows byte 1 in octal with hex, while the outstation form shows both bytes in decimal with
    // hex.
    if (style.alertAcknowledgeFromTransponder) {
        return "Transponder address: " + addressForm(bytes[1]) +
               "\r\nAlert sequence number: " + byteToString(bytes[2]);
    }
    return "Outstation address: " + decimalHex(bytes[1]) +
           "\r\nAlert sequence number: " + decimalHex(bytes[2]);
}

// ---- LCC MODE

namespace {
constexpr std::uint8_t kLccModeCode = 0xBF;
}

ByteSequence encodeLccMode(std::uint8_t mode)
{
    return ByteSequence{kLccModeCode, mode, 0x00, 0x00};
}

std::optional<std::uint8_t> parseLccMode(const ByteSequence& bytes)
{
    if (bytes.size() != 4 || bytes[0] != kLccModeCode) {
        return std::nullopt;
    }
    // Only bit 0 of the mode byte counts, so 0x03 reads back as 1, NORMAL. The two trailing bytes
    // are not checked.
    return static_cast<std::uint8_t>(bytes[1] & 0x01);
}

std::string renderLccMode(std::uint8_t mode)
{
    return std::string("LCC Mode: ") + ((mode & 0x01) != 0 ? "NORMAL" : "INITIALISATION");
}

}  // namespace linkcodec
