/*
 * Builds the DEVICE DATA message from configuration records and checks a received one. encode lays
 * out a code byte, the big-endian data length of each algorithm, the number of sites, then the
 * common configuration, loop, site and algorithm parameter bytes. It ends with a big-endian CRC-16
 * of everything between the code byte and the CRC, and keeps a text description. describe walks
 * the same layout in received bytes, checks the ranges of the fixed fields, rebuilds the records
 * and re-encodes them with encodeData. It accepts the message only when that CRC equals the
 * received one, and then replaces the description. Both paths share encodeData and
 * makeDescription, so the layout lives there.
 */
#include "Protocol/DeviceData.h"

#include "Protocol/AlgorithmParameters.h"
#include "Protocol/CommonConfiguration.h"
#include "Protocol/LoopConfiguration.h"
#include "Protocol/SiteParameters.h"
#include "Utility/Checksums.h"
#include "Utility/TextHelpers.h"

namespace {

// Used only to reserve space for the bytes and the description text; neither is limited to it.
constexpr std::size_t kCapacity = 1023;
constexpr std::size_t kLengthsOffset = 1;
constexpr std::size_t kLengthsSize = 16;
constexpr std::size_t kNumberOfSitesOffset = 17;
constexpr std::size_t kCommonOffset = 18;
// The loop and site blocks have fixed sizes; only the algorithm parameters vary in length.
constexpr std::size_t kLoopBytes = 32;
constexpr std::size_t kSiteBytes = 12;
constexpr std::size_t kCrcBytes = 2;
// Code, lengths, number of sites, five common configuration bytes.
constexpr std::size_t kFixedHead = kCommonOffset + 5;

bool inRange(std::uint8_t value, int minimum, int maximum)
{
    // Inclusive at both ends.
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
    // Each length is a big-endian word, two bytes per algorithm; describe reads this block as
    // kLengthsSize bytes starting at kLengthsOffset.
    for (int index = 0; index < AlgorithmParameters::kNumberOfAlgorithms; ++index) {
        data.appendWordBigEndian(static_cast<std::uint16_t>(algorithmParameters.getDataLength(index)));
    }
    // Cast to one byte; describe accepts only 1 to 4.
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
    // The CRC covers data only, so the code byte appended in front of it lies outside the checked
    // range.
    const auto crc = static_cast<std::uint16_t>(calculateCrc16OfBytes(data));
    m_bytes.clear();
    m_bytes.reserve(kCapacity);
    m_bytes.append(code);
    m_bytes.append(data);
    m_bytes.appendWordBigEndian(crc);
    // Built from the arguments, not parsed back from m_bytes.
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
    // The count comes from siteParameters, not from the numberOfSites argument, so the text may
    // list a different number of sites than the header line.
    const std::int32_t sites = siteParameters.getNumberOfSites();
    if (sites != 0) {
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
    text += "\r\n\r\nConfiguration Data CRC: " + wordToHex(crc) + "H";
    return text;
}

bool DeviceData::describe()
{
    const ByteSequence& bytes = m_bytes;
    const std::size_t length = bytes.size();
    // Too short, or a different first byte: not this message, and nothing else is read.
    if (length < minimumLength || bytes[0] != code) {
        return false;
    }

    const ByteSequence dataLengths = bytes.mid(kLengthsOffset, kLengthsSize);
    std::size_t parameterBytes = 0;
    // Eight big-endian words are summed: lengths 0x0010 and 0x0006 with the rest zero give
    // parameterBytes 22.
    for (std::size_t i = 0; i < kLengthsSize; i += 2) {
        parameterBytes += dataLengths[i] * 256u + dataLengths[i + 1];
    }
    // Only an exact length shows that the two threshold bytes are present: with parameterBytes 22,
    // a message of minimumLength + 24 carries them and one of minimumLength + 22 does not.
    const bool thresholdsCarried = length == minimumLength + 2 + parameterBytes;
    const std::size_t thresholdBytes = thresholdsCarried ? 2 : 0;
    // Lengths that announce more parameter bytes than the message holds are refused rather
    // than read past its end.
    if (length < minimumLength + thresholdBytes + parameterBytes) {
        return false;
    }

    const std::uint8_t numberOfSites = bytes[kNumberOfSitesOffset];
    const std::uint8_t presence = bytes[kCommonOffset];
    const std::uint8_t absence = bytes[kCommonOffset + 1];
    const std::uint8_t oalLoggingControl = bytes[kCommonOffset + 2];
    const std::uint8_t vehicleDataReportingTime = bytes[kCommonOffset + 3];
    const std::uint8_t alertRepeatTime = bytes[kCommonOffset + 4];
    // Any fixed field outside its range refuses the whole message before a record is built.
    if (!inRange(numberOfSites, 1, 4) || !inRange(presence, 1, 24) || !inRange(absence, 5, 250) ||
        oalLoggingControl > 7 || !inRange(vehicleDataReportingTime, 1, 240) ||
        !inRange(alertRepeatTime, 1, 240)) {
        return false;
    }
    std::uint8_t detectionThreshold = 0;
    std::uint8_t clearanceThreshold = 0;
    // Without the threshold bytes both stay 0, and CommonConfiguration receives them as 0.
    if (thresholdsCarried) {
        detectionThreshold = bytes[kFixedHead];
        clearanceThreshold = bytes[kFixedHead + 1];
        if (!inRange(detectionThreshold, 1, 32) || !inRange(clearanceThreshold, 1, 32)) {
            return false;
        }
    }
    const CommonConfiguration commonConfiguration(presence, absence, oalLoggingControl,
                                                  vehicleDataReportingTime, alertRepeatTime,
                                                  detectionThreshold, clearanceThreshold);

    // Everything after the common block moves by two bytes when the thresholds are present.
    const std::size_t loopOffset = kFixedHead + thresholdBytes;
    const LoopConfiguration loopConfiguration(bytes.mid(loopOffset, kLoopBytes));

    const std::size_t siteOffset = loopOffset + kLoopBytes;
    const ByteSequence siteBytes = bytes.mid(siteOffset, kSiteBytes);
    // Byte 2 of each three-byte site triple (indices 2, 5, 8 and 11) must not exceed 7.
    for (std::size_t lanes = 2; lanes < kSiteBytes; lanes += 3) {
        if (siteBytes[lanes] > 7) {
            return false;
        }
    }
    // numberOfSites is the byte taken from the message, already checked to lie between 1 and 4.
    const SiteParameters siteParameters(siteBytes, numberOfSites);

    const std::size_t parameterOffset = siteOffset + kSiteBytes;
    // The lengths block goes with its parameter bytes, which start right after the site block.
    const AlgorithmParameters algorithmParameters(dataLengths,
                                                  bytes.mid(parameterOffset, parameterBytes));

    // The CRC is checked against the re-encoding, not the received bytes: anything the records
    // do not keep (site triples beyond the number of sites) fails the comparison.
    const ByteSequence data = encodeData(numberOfSites, commonConfiguration, loopConfiguration,
                                         siteParameters, algorithmParameters);
    const auto crc = static_cast<std::uint16_t>(calculateCrc16OfBytes(data));
    // The last two bytes, high byte first, in the order encode appends them.
    const auto receivedCrc =
        static_cast<std::uint16_t>(bytes[length - kCrcBytes] * 256u + bytes[length - 1]);
    if (crc != receivedCrc) {
        return false;
    }

    // Reached only after every check passes; a refused message leaves m_description as it was.
    m_description = makeDescription(numberOfSites, commonConfiguration, loopConfiguration,
                                    siteParameters, algorithmParameters, receivedCrc);
    return true;
}
