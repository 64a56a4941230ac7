/*
 * Encodes, parses and describes the DEVICE DATA message. For sending, the constructor hands the
 * records to encode(), which builds the data with encodeData(), puts the code in front and the CRC
 * of the data behind, and writes the text with makeDescription(). For a received message,
 * describe() checks the length and the code. Then parseRecords() cuts the records with
 * cutRecords(), checks their ranges and compares the received CRC with the CRC of their
 * re-encoding; only after that is the text written from the records. The offsets up to the common
 * configuration are fixed, and everything after it shifts by two when the thresholds are carried.
 */
#include "Protocol/Outstation/DeviceData.h"

#include "Utility/Checksums.h"
#include "Utility/TextHelpers.h"

namespace {

constexpr std::size_t kCapacity = 1023;
// The sixteen length bytes follow the code as eight words, high byte first, one per algorithm.
constexpr std::size_t kLengthsOffset = 1;
constexpr std::size_t kLengthsSize = 16;
constexpr std::size_t kNumberOfSitesOffset = 17;
// The five mandatory common configuration bytes start here; the two optional threshold bytes, when
// carried, sit at kFixedHead, just after them.
constexpr std::size_t kCommonOffset = 18;
constexpr std::size_t kLoopBytes = 32;
constexpr std::size_t kSiteBytes = 12;
constexpr std::size_t kCrcBytes = 2;
// Code, lengths, number of sites, five common configuration bytes.
constexpr std::size_t kFixedHead = kCommonOffset + 5;

bool inRange(std::uint8_t value, int minimum, int maximum)
{
    return value >= minimum && value <= maximum;
}

}  // namespace

DeviceData::DeviceData(std::int32_t numberOfSites, const CommonConfiguration& commonConfiguration,
                       const LoopConfiguration& loopConfiguration,
                       const SiteParameters& siteParameters,
                       const AlgorithmParameters& algorithmParameters)
{
    encode(numberOfSites, commonConfiguration, loopConfiguration, siteParameters,
           algorithmParameters);
}

DeviceData::DeviceData(const ByteSequence& bytes) : VeskToOutstation(bytes) {}

std::string DeviceData::getName() const
{
    return "DEVICE DATA";
}

ByteSequence DeviceData::encodeData(std::int32_t numberOfSites,
                                    const CommonConfiguration& commonConfiguration,
                                    const LoopConfiguration& loopConfiguration,
                                    const SiteParameters& siteParameters,
                                    const AlgorithmParameters& algorithmParameters)
{
    ByteSequence data;
    data.reserve(kCapacity);
    // Each algorithm's parameter length goes first as a 16-bit word, high byte first, and
    // cutRecords reads these back in pairs to size the parameter block.
    for (int index = 0; index < AlgorithmParameters::kNumberOfAlgorithms; ++index) {
        data.appendWordBigEndian(
            static_cast<std::uint16_t>(algorithmParameters.getDataLength(index)));
    }
    // Only the low byte of the number of sites is kept, so 260 would go out as 4.
    data.append(static_cast<std::uint8_t>(numberOfSites));
    data.append(commonConfiguration.getDeviceDataBytes());
    data.append(loopConfiguration.getBytes());
    data.append(siteParameters.getBytes());
    for (int index = 0; index < AlgorithmParameters::kNumberOfAlgorithms; ++index) {
        data.append(algorithmParameters.getParameters(index));
    }
    return data;
}

void DeviceData::encode(std::int32_t numberOfSites, const CommonConfiguration& commonConfiguration,
                        const LoopConfiguration& loopConfiguration,
                        const SiteParameters& siteParameters,
                        const AlgorithmParameters& algorithmParameters)
{
    const ByteSequence data = encodeData(numberOfSites, commonConfiguration, loopConfiguration,
                                         siteParameters, algorithmParameters);
    // The CRC covers the data alone, without the code byte that is put in front next.
    const auto crc = static_cast<std::uint16_t>(calculateCrc16OfBytes(data));
    m_bytes.clear();
    m_bytes.reserve(kCapacity);
    m_bytes.append(code);
    m_bytes.append(data);
    // The CRC ends the message high byte first, and parseRecords reads it back from the last two
    // bytes.
    m_bytes.appendWordBigEndian(crc);
    m_description = makeDescription(numberOfSites, commonConfiguration, loopConfiguration,
                                    siteParameters, algorithmParameters, crc);
}

std::string DeviceData::makeDescription(std::int32_t numberOfSites,
                                        const CommonConfiguration& commonConfiguration,
                                        const LoopConfiguration& loopConfiguration,
                                        const SiteParameters& siteParameters,
                                        const AlgorithmParameters& algorithmParameters,
                                        std::uint16_t crc)
{
    std::string text;
    text.reserve(kCapacity);
    text += "Common configuration:\r\n";
    // The number printed here is the argument, while the site listing below follows
    // siteParameters' own count, so the two can differ.
    text += "\r\nNumber of sites: " + intToString(numberOfSites);
    text += "\r\n" + commonConfiguration.getMaximumPresenceTimeText();
    text += "\r\n" + commonConfiguration.getMaximumAbsenceTimeText();
    text += "\r\n" + commonConfiguration.getOalLoggingControlText();
    text += "\r\n" + commonConfiguration.getVehicleDataReportingTimeText();
    text += "\r\n" + commonConfiguration.getAlertRepeatTimeText();
    text += "\r\n" + commonConfiguration.getLoopPairFaultDetectionThresholdText();
    text += "\r\n" + commonConfiguration.getLoopPairFaultClearanceThresholdText();

    text += "\r\n\r\nLoop configuration: " + loopConfiguration.getDescription() + "\r\n";
    bool anyLoop = false;
    // Only defined loops are listed, and when none is defined a single line says so.
    for (int index = 0; index < LoopConfiguration::kNumberOfLoops; ++index) {
        if (loopConfiguration.isLoopDefined(index)) {
            text += "\r\n" + loopConfiguration.getLoopText(index);
            anyLoop = true;
        }
    }
    if (!anyLoop) {
        text += "\r\nNo loops configured";
    }

    text += "\r\n\r\nSite Parameters:";
    const std::int32_t sites = siteParameters.getNumberOfSites();
    if (sites != 0) {
        // Sites are numbered from 1, both in the text and in the calls to siteParameters.
        for (int site = 1; site <= sites; ++site) {
            text += "\r\n\r\nSite " + intToString(site) + ":\r\n";
            text += siteParameters.getLoopSpacingText(site) + "\r\n";
            text += siteParameters.getLoopLengthText(site) + "\r\n";
            text += siteParameters.getNumberOfLanesText(site);
        }
    } else {
        text += "No sites defined";
    }
    text += "\r\n";

    for (int index = 0; index < AlgorithmParameters::kNumberOfAlgorithms; ++index) {
        text += "\r\n" + algorithmParameters.getText(index);
    }
    // This line shows the CRC passed in: the computed one when sending, the received one when
    // describing.
    text += "\r\n\r\nConfiguration Data CRC: " + wordToHex(crc) + "H";
    return text;
}

bool DeviceData::cutRecords(const ByteSequence& bytes, Records& records)
{
    const ByteSequence dataLengths = bytes.mid(kLengthsOffset, kLengthsSize);
    std::size_t parameterBytes = 0;
    // The sixteen length bytes form eight big-endian words; with lengths 10 and 20 and the rest
    // zero, parameterBytes is 30.
    for (std::size_t i = 0; i + 1 < dataLengths.size(); i += 2) {
        parameterBytes += dataLengths[i] * 256u + dataLengths[i + 1];
    }
    // Thresholds count as carried only on an exact match. With 30 parameter bytes, 101 bytes carry
    // them and 99 do not, and any other length above 99 is read without them.
    const bool thresholdsCarried = bytes.size() == minimumLength + 2 + parameterBytes;
    const std::size_t thresholdBytes = thresholdsCarried ? 2 : 0;
    // Lengths that announce more parameter bytes than the message holds are refused rather
    // than read past its end.
    if (bytes.size() < minimumLength + thresholdBytes + parameterBytes) {
        return false;
    }

    records.numberOfSites = bytes[kNumberOfSitesOffset];
    records.thresholdsCarried = thresholdsCarried;
    records.commonConfiguration = CommonConfiguration(
        bytes[kCommonOffset], bytes[kCommonOffset + 1], bytes[kCommonOffset + 2],
        bytes[kCommonOffset + 3], bytes[kCommonOffset + 4],
        thresholdsCarried ? bytes[kFixedHead] : 0, thresholdsCarried ? bytes[kFixedHead + 1] : 0);
    // Without thresholds the loop bytes start at 23; with them they start at 25.
    const std::size_t loopOffset = kFixedHead + thresholdBytes;
    records.loopConfiguration = LoopConfiguration(bytes.mid(loopOffset, kLoopBytes));
    const std::size_t siteOffset = loopOffset + kLoopBytes;
    records.siteParameters =
        SiteParameters(bytes.mid(siteOffset, kSiteBytes), records.numberOfSites);
    // The algorithm parameters receive the raw length bytes along with their block.
    records.algorithmParameters =
        AlgorithmParameters(dataLengths, bytes.mid(siteOffset + kSiteBytes, parameterBytes));
    return true;
}

bool DeviceData::parseRecords(const ByteSequence& bytes, Records& records,
                              std::uint16_t& receivedCrc)
{
    const std::size_t length = bytes.size();
    // Lengths under 69 are refused here, and cutRecords then refuses lengths too short for the
    // parameter bytes their data lengths announce.
    if (length < minimumLength || !cutRecords(bytes, records)) {
        return false;
    }

    const std::uint8_t presence = bytes[kCommonOffset];
    const std::uint8_t absence = bytes[kCommonOffset + 1];
    const std::uint8_t oalLoggingControl = bytes[kCommonOffset + 2];
    const std::uint8_t vehicleDataReportingTime = bytes[kCommonOffset + 3];
    const std::uint8_t alertRepeatTime = bytes[kCommonOffset + 4];
    // A single field out of range refuses the whole message before the CRC is looked at.
    if (!inRange(records.numberOfSites, 1, 4) || !inRange(presence, 1, 24) ||
        !inRange(absence, 5, 250) || oalLoggingControl > 7 ||
        !inRange(vehicleDataReportingTime, 1, 240) || !inRange(alertRepeatTime, 1, 240)) {
        return false;
    }
    const std::size_t thresholdBytes = records.thresholdsCarried ? 2 : 0;
    if (records.thresholdsCarried &&
        (!inRange(bytes[kFixedHead], 1, 32) || !inRange(bytes[kFixedHead + 1], 1, 32))) {
        return false;
    }
    // The lane counts of all four triples, whatever the number of sites: the record keeps only
    // the triples in use.
    const std::size_t siteOffset = kFixedHead + thresholdBytes + kLoopBytes;
    // Without thresholds the site block starts at 55, so the lane bytes checked are 57, 60, 63 and
    // 66, the third byte of each triple.
    for (std::size_t lanes = siteOffset + 2; lanes < siteOffset + kSiteBytes; lanes += 3) {
        if (bytes[lanes] > 7) {
            return false;
        }
    }

    // The CRC is checked against the re-encoding, not the received bytes: anything the records
    // do not keep (site triples beyond the number of sites) fails the comparison.
    const ByteSequence data =
        encodeData(records.numberOfSites, records.commonConfiguration, records.loopConfiguration,
                   records.siteParameters, records.algorithmParameters);
    const auto crc = static_cast<std::uint16_t>(calculateCrc16OfBytes(data));
    // The received CRC is the last two bytes, high byte first, whatever the message length.
    receivedCrc = static_cast<std::uint16_t>(bytes[length - kCrcBytes] * 256u + bytes[length - 1]);
    // The received CRC is returned even on a mismatch, but describe() then writes nothing.
    return crc == receivedCrc;
}

bool DeviceData::describe()
{
    // The code is checked here because parseRecords leaves that check to its caller.
    if (m_bytes.size() < minimumLength || m_bytes[0] != code) {
        return false;
    }
    Records records;
    std::uint16_t receivedCrc = 0;
    if (!parseRecords(m_bytes, records, receivedCrc)) {
        return false;
    }
    // The text shows the received CRC, which by this point equals the computed one.
    m_description = makeDescription(records.numberOfSites, records.commonConfiguration,
                                    records.loopConfiguration, records.siteParameters,
                                    records.algorithmParameters, receivedCrc);
    return true;
}
