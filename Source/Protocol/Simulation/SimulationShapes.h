#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Protocol/Records/AlgorithmParameters.h"
#include "Protocol/Records/CommonConfiguration.h"
#include "Protocol/Records/LoopConfiguration.h"
#include "Protocol/Records/SiteParameters.h"
#include "Protocol/Simulation/SimulationMessageKinds.h"
#include "Protocol/Transponder/LinkCodecs.h"
#include "Protocol/Transponder/LinkMessageTemplates.h"
#include "Protocol/Transponder/TextStyle.h"
#include "Utility/Timestamp.h"

// The shapes a simulated outstation's message and its simulated-transponder twin share: one
// template per kind, over the shared codecs, told apart by the code and by whether the layout
// carries an outstation address after it. The named classes add their constructors and
// accessors.

namespace simulation {

// The description capacity of every text but the traffic data's.
inline constexpr std::size_t kTextCapacity = 1023;

}  // namespace simulation

// DRASK ALERT. Built from fields, the text shows the values as given (the bytes carry their low
// eight bits); read from bytes, an alert type above 5 is kept as 0 and named "RESERVED".
template <class Base, class Kind, bool Addressed>
class SimDraskAlertMessage : public LinkMessage<Base, Kind> {
public:
    // Replaces the description; the time as it came, unreduced.
    bool describe() override
    {
        const std::optional<linkcodec::DraskAlertFields> fields =
            linkcodec::parseDraskAlert(this->m_bytes, kTwinLayout<Kind, Addressed>);
        if (!fields) {
            return false;
        }
        m_alert = *fields;
        this->m_description = linkcodec::renderDraskAlert(m_alert, kSimTransponder);
        return true;
    }
    void getAlert(Timestamp& time, std::int32_t& alertType, std::int32_t& sequenceNumber,
                  std::int32_t& site, std::int32_t& lanesOrBand) const
    {
        m_alert.copyTo(time, alertType, sequenceNumber, site, lanesOrBand);
    }

protected:
    // The time is the local time until describe takes it from the bytes.
    template <class... BaseArguments>
    explicit SimDraskAlertMessage(BaseArguments... arguments)
        : LinkMessage<Base, Kind>(arguments...)
    {
        m_alert.addressed = Addressed;
        m_alert.time = Timestamp();
    }
    void build(std::uint8_t outstationAddress, const Timestamp& time, std::int32_t alertType,
               std::int32_t sequenceNumber, std::int32_t site, std::int32_t lanesOrBand)
    {
        this->m_bytes =
            linkcodec::encodeDraskAlert(kTwinLayout<Kind, Addressed>, outstationAddress, time,
                                        alertType, sequenceNumber, site, lanesOrBand);
        m_alert.address = outstationAddress;
        m_alert.time = time;
        m_alert.alertType = alertType;
        // Any type outside 0 to 5 is named "RESERVED", whatever its low byte.
        m_alert.alertTypeByte =
            alertType >= 0 && alertType <= 5 ? static_cast<std::uint8_t>(alertType) : 0xFF;
        m_alert.sequenceNumber = sequenceNumber;
        m_alert.site = site;
        m_alert.lanesOrBand = lanesOrBand;
        this->m_description = linkcodec::renderDraskAlert(m_alert, kSimTransponder);
    }

    linkcodec::DraskAlertFields m_alert;
};

// ALERT ACKNOWLEDGE as a simulated device receives it.
template <class Base, class Kind, bool Addressed>
class SimAlertAcknowledgeMessage : public LinkMessage<Base, Kind> {
public:
    // Replaces the description.
    bool describe() override
    {
        const std::optional<linkcodec::AlertAcknowledgeFields> fields =
            linkcodec::parseAlertAcknowledge(this->m_bytes, kTwinLayout<Kind, Addressed>);
        if (!fields) {
            return false;
        }
        m_acknowledgement = *fields;
        this->m_description = linkcodec::renderAlertAcknowledge(m_acknowledgement);
        return true;
    }
    std::int32_t getSequenceNumber() const { return m_acknowledgement.sequenceNumber; }

protected:
    using LinkMessage<Base, Kind>::LinkMessage;

    linkcodec::AlertAcknowledgeFields m_acknowledgement;
};

// TRAFFIC DATA, built statistics set by statistics set; the simulated transponder's also
// received. The bytes after the header do not say how many statistics sets follow a location
// byte: the builder and the decoder give it.
template <class Base, class Kind, bool Addressed>
class SimTrafficDataMessage : public LinkMessage<Base, Kind> {
public:
    // At least the header and one location with all seven statistics, every location complete;
    // replaces the description. The time is reduced into the day for the text only: no field
    // changes but the outstation address.
    bool describe() override
    {
        const std::optional<linkcodec::TrafficDataFields> fields = linkcodec::parseTrafficData(
            this->m_bytes, m_setsPerLocation, kTwinLayout<Kind, Addressed>);
        if (!fields) {
            return false;
        }
        m_outstationAddress = fields->address;
        this->m_description = linkcodec::renderTrafficData(*fields, kSimTransponder);
        // The next statistics set rebuilds the text from the start.
        m_doneBytes = 0;
        return true;
    }

    // Set index 0 opens a location with its location byte (site and lane cut to four bits); the
    // statistics the selection names follow, the others are ignored. The description is rebuilt
    // from every byte so far and shows complete statistics sets only.
    void addLaneStatistics(std::int32_t setIndex, std::uint8_t site, std::uint8_t lane,
                           std::uint8_t averageSpeed, std::uint8_t flow1, std::uint8_t flow2,
                           std::uint8_t flow3, std::uint8_t flow4, std::uint8_t averageHeadway,
                           std::uint8_t occupancy)
    {
        linkcodec::appendStatisticsSet(this->m_bytes, setIndex, m_selection, site, lane,
                                       averageSpeed, flow1, flow2, flow3, flow4, averageHeadway,
                                       occupancy);
        ++m_setsAdded;
        rebuildText();
    }

    std::int32_t getStatisticsSetsPerLocation() const { return m_setsPerLocation; }
    std::int32_t getStatisticsSetsAdded() const { return m_setsAdded; }
    std::uint8_t getStatisticsSelection() const { return m_selection; }

protected:
    using LinkMessage<Base, Kind>::LinkMessage;
    // For sending: the header; the description stays empty until the first set.
    void start(std::uint8_t outstationAddress, std::int32_t setsPerLocation, const Timestamp& time,
               std::uint16_t crc, std::uint8_t selection)
    {
        m_outstationAddress = outstationAddress;
        m_time = time;
        m_crc = crc;
        m_setsPerLocation = setsPerLocation;
        m_selection = selection;
        this->m_bytes = linkcodec::encodeTrafficDataHeader(kTwinLayout<Kind, Addressed>,
                                                           outstationAddress, time, crc, selection);
    }

    // The text of the whole message as it stands, as a fresh rendering would give it. The
    // locations complete so far never change, so their text is kept and only what follows them
    // is read again: a message of many sets builds in linear time.
    void rebuildText()
    {
        const std::size_t recordsStart = kTwinLayout<Kind, Addressed>.fieldsAt() + 6;
        std::string& text = this->m_description;
        if (m_doneBytes < recordsStart) {
            linkcodec::TrafficDataFields fields;
            fields.addressed = Addressed;
            fields.address = m_outstationAddress;
            fields.time = m_time;
            fields.crc = m_crc;
            text = linkcodec::renderTrafficData(fields, kSimTransponder);
            m_doneBytes = recordsStart;
            m_doneText = text.size();
        }
        text.resize(m_doneText);
        const std::size_t record = locationLength();
        if (record > 0) {
            const std::size_t whole = (this->m_bytes.size() - m_doneBytes) / record * record;
            if (whole > 0) {
                text += linkcodec::trafficStatisticsText(this->m_bytes.mid(0, m_doneBytes + whole),
                                                         m_doneBytes, m_setsPerLocation,
                                                         m_selection, false, 0)
                            .value_or("");
                m_doneBytes += whole;
                m_doneText = text.size();
            }
        }
        text += linkcodec::trafficStatisticsText(this->m_bytes, m_doneBytes, m_setsPerLocation,
                                                 m_selection, true, 0)
                    .value_or("");
    }
    // The bytes of one location with all its sets; 0 when no location is read.
    std::size_t locationLength() const
    {
        if (m_setsPerLocation == 0) {
            return 0;
        }
        const std::uint8_t selection = m_selection & 0x0F;
        if (selection == 0 || m_setsPerLocation < 0) {
            return 1;
        }
        return 1 +
               static_cast<std::size_t>(m_setsPerLocation) * linkcodec::laneEntryWidth(selection);
    }

    std::uint8_t m_outstationAddress = 0;
    // The local time of a received message's making.
    Timestamp m_time;
    std::uint16_t m_crc = 0;
    std::int32_t m_setsPerLocation = 1;
    std::int32_t m_setsAdded = 0;
    std::uint8_t m_selection = 0;
    // How far the text is settled: the bytes of the complete locations and the length of their
    // text; 0 bytes when the next set starts afresh.
    std::size_t m_doneBytes = 0;
    std::size_t m_doneText = 0;
};

// DEVICE DATA as a simulated device receives it: ranges, lane counts and the CRC of the
// re-encoded records (site triples beyond the number of sites count as zero); a message shorter
// than its data lengths announce is refused, never read past its end.
template <class Base, class Kind, bool Addressed>
class SimDeviceDataMessage : public LinkMessage<Base, Kind> {
public:
    // Replaces the description.
    bool describe() override
    {
        std::optional<linkcodec::DeviceDataFields> fields =
            linkcodec::parseDeviceData(this->m_bytes, kTwinLayout<Kind, Addressed>);
        if (!fields) {
            return false;
        }
        m_fields = std::move(fields);
        this->m_description.reserve(simulation::kTextCapacity);
        this->m_description = linkcodec::renderDeviceData(*m_fields, kSimTransponder);
        return true;
    }

    // The decoded configuration. Before a successful describe: 0 sites and CRC 0, and the
    // caller's records untouched.
    void getConfiguration(std::int32_t& numberOfSites, CommonConfiguration& commonConfiguration,
                          LoopConfiguration& loopConfiguration, SiteParameters& siteParameters,
                          AlgorithmParameters& algorithmParameters,
                          std::uint16_t& configurationCrc) const
    {
        linkcodec::copyConfiguration(m_fields, numberOfSites, commonConfiguration,
                                     loopConfiguration, siteParameters, algorithmParameters,
                                     configurationCrc);
    }

protected:
    using LinkMessage<Base, Kind>::LinkMessage;

    std::optional<linkcodec::DeviceDataFields> m_fields;
};
