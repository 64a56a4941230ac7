/*
 * Templates that parse link-message bytes into descriptions and fields, and build bytes and
 * descriptions from fields, by handing each step to the linkcodec functions. Each describe parses
 * this->m_bytes and returns false with nothing changed when the codec rejects them; on success it
 * either appends to m_description or replaces it, and keeps what the class later hands out. Each
 * protected build writes m_bytes and m_description together, so the two never disagree. Style is a
 * compile-time TextStyle reference, so each link's class picks its labels and separators without
 * runtime state.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Protocol/Records/SiteControlData.h"
#include "Protocol/Transponder/LinkCodecs.h"
#include "Protocol/Transponder/LinkMessageKinds.h"
#include "Protocol/Transponder/LinkMessageTemplates.h"
#include "Protocol/Transponder/StationStatus.h"
#include "Protocol/Transponder/TextStyle.h"
#include "Utility/Timestamp.h"

// The message kinds whose classes on the transponder link, the LCC instation side and (some) the
// simulated LCC differ only in base and style: one template each, the named classes add their
// constructors.

// UPDATE TIME; the simulated outstations' twin has the same layout under code 0x01.
template <class Base, class Kind = UpdateTimeKind>
class UpdateTimeMessage : public LinkMessage<Base, Kind> {
public:
    // Kind::code is passed so the outstation twin under code 0x01 parses with the same template.
    // On success setTime re-encodes the parsed time, so the description is replaced rather than
    // appended.
    bool describe() override
    {
        const std::optional<Timestamp> time = linkcodec::parseUpdateTime(this->m_bytes, Kind::code);
        if (!time) {
            return false;
        }
        setTime(*time);
        return true;
    }
    // Replaces the bytes and the description with those of the time.
    void setTime(const Timestamp& time)
    {
        m_time = time;
        writeTime(time);
    }

protected:
    using LinkMessage<Base, Kind>::LinkMessage;
    // The bytes and the description of the time; the time field stays.
    void writeTime(const Timestamp& time)
    {
        // Kind::code again, so a twin kind writes its own code byte.
        this->m_bytes = linkcodec::encodeUpdateTime(Kind::code, time);
        this->m_description = linkcodec::renderUpdateTime(time);
    }

    // The local time of the object's making until describe or setTime.
    Timestamp m_time;
};

// MESSAGE ACKNOWLEDGE: one byte, the acknowledged code.
template <class Base>
class AcknowledgeMessage : public LinkMessage<Base, AcknowledgeKind> {
public:
    bool describe() override
    {
        // The single-byte check must come first: only then is m_bytes[0] known to exist.
        if (!linkcodec::isAcknowledge(this->m_bytes)) {
            return false;
        }
        // Appended, so any text the base already wrote stays in front.
        this->m_description += linkcodec::renderAcknowledge(this->m_bytes[0]);
        return true;
    }

protected:
    using LinkMessage<Base, AcknowledgeKind>::LinkMessage;
    void build(std::uint8_t acknowledgedCode)
    {
        // The whole message is the acknowledged code.
        this->m_bytes.assign(acknowledgedCode);
        this->m_description = linkcodec::renderAcknowledge(acknowledgedCode);
    }
};

// SITE DATA, with Style choosing the " from" text and the labels.
template <class Base, const TextStyle& Style>
class SiteDataMessage : public LinkMessage<Base, SiteDataKind> {
public:
    // Shows the CRC as received without checking it.
    bool describe() override
    {
        const std::optional<linkcodec::SiteDataFields> fields =
            linkcodec::parseSiteData(this->m_bytes);
        if (!fields) {
            return false;
        }
        // Rendered from the parsed fields, so the CRC is shown as received.
        this->m_description += linkcodec::renderSiteData(*fields, Style);
        // Stored only on success, so a failed describe leaves the previous decode in place.
        m_fields = *fields;
        return true;
    }

protected:
    using LinkMessage<Base, SiteDataKind>::LinkMessage;
    void build(std::uint8_t header, std::int32_t count, const ByteSequence& addresses)
    {
        this->m_bytes = linkcodec::encodeSiteData(header, count, addresses);
        // The text comes from fields read back out of the encoded bytes rather than from the
        // arguments, so it shows what actually goes out; siteDataFieldsOf accepts 5 bytes, so an
        // empty address list still renders. build leaves m_fields alone, so addressAt and
        // receivedCrc keep reporting the last describe.
        this->m_description =
            linkcodec::renderSiteDataSent(linkcodec::siteDataFieldsOf(this->m_bytes), Style);
    }
    // False (address untouched) outside the decoded list.
    bool addressAt(std::int32_t index, std::uint8_t& address) const
    {
        // A negative index is rejected before the cast; cast first, -1 would become a huge size_t.
        if (!m_fields || index < 0 ||
            static_cast<std::size_t>(index) >= m_fields->addresses.size()) {
            return false;
        }
        address = m_fields->addresses[static_cast<std::size_t>(index)];
        return true;
    }
    // The CRC as received; 0 before a successful describe.
    std::uint16_t receivedCrc() const { return m_fields ? m_fields->crc : 0; }
    // Whether the received CRC is that of the bytes it covers.
    bool receivedCrcMatches() const { return linkcodec::siteDataCrcMatches(this->m_bytes); }

    // What the last successful describe decoded.
    std::optional<linkcodec::SiteDataFields> m_fields;
};

// DEVICE DATA, with Style choosing the address and record labels.
template <class Base, const TextStyle& Style>
class DeviceDataMessage : public LinkMessage<Base, DeviceDataKind> {
public:
    // Ranges, lane counts and the CRC of the re-encoded records; replaces the description.
    bool describe() override
    {
        const std::optional<linkcodec::DeviceDataFields> fields =
            linkcodec::parseDeviceData(this->m_bytes);
        if (!fields) {
            return false;
        }
        // The description is replaced, with the records' own site count and the received CRC.
        const DeviceData::Records& r = fields->records;
        m_outstationAddress = fields->address;
        this->m_description = linkcodec::renderDeviceData(
            fields->address, r.numberOfSites, r.commonConfiguration, r.loopConfiguration,
            r.siteParameters, r.algorithmParameters, fields->crc, Style);
        m_fields = *fields;
        return true;
    }
    std::uint8_t getOutstationAddress() const { return m_outstationAddress; }
    std::string describeOutstationAddress() const
    {
        // The address line for the last described or built address; 0 before either.
        return linkcodec::addressLine(Style, m_outstationAddress);
    }

protected:
    using LinkMessage<Base, DeviceDataKind>::LinkMessage;
    void build(std::uint8_t outstationAddress, std::int32_t numberOfSites,
               const CommonConfiguration& commonConfiguration,
               const LoopConfiguration& loopConfiguration, const SiteParameters& siteParameters,
               const AlgorithmParameters& algorithmParameters)
    {
        m_outstationAddress = outstationAddress;
        // encodeDeviceData writes the CRC it computes into crc, so it must run before
        // renderDeviceData, which shows that value.
        std::uint16_t crc = 0;
        this->m_bytes = linkcodec::encodeDeviceData(outstationAddress, numberOfSites,
                                                    commonConfiguration, loopConfiguration,
                                                    siteParameters, algorithmParameters, crc);
        this->m_description = linkcodec::renderDeviceData(
            outstationAddress, numberOfSites, commonConfiguration, loopConfiguration,
            siteParameters, algorithmParameters, crc, Style);
    }

    // Set by both describe and build; m_fields only by describe.
    std::uint8_t m_outstationAddress = 0;
    // What describe decoded; the simulated LCC hands it to its outstations.
    std::optional<linkcodec::DeviceDataFields> m_fields;
};

// CONTROL OUTSTATIONS, rendering every record the bytes hold.
template <class Base, const TextStyle& Style>
class ControlOutstationsMessage : public LinkMessage<Base, ControlOutstationsKind> {
public:
    bool describe() override
    {
        std::optional<std::vector<linkcodec::ControlRecord>> records =
            linkcodec::parseControlOutstations(this->m_bytes);
        if (!records) {
            return false;
        }
        // Rendering must read the records before the move below; moving first would hand render an
        // emptied vector.
        this->m_description += linkcodec::renderControlOutstations(*records, Style);
        m_records = std::move(*records);
        return true;
    }

protected:
    using LinkMessage<Base, ControlOutstationsKind>::LinkMessage;
    void build(std::uint8_t outstationAddress, const SiteControlData& control)
    {
        // A built message holds a single record: one address and its four site control bytes.
        this->m_bytes = linkcodec::encodeControlOutstations(outstationAddress, control);
        this->m_description =
            linkcodec::renderControlOutstationsSent(outstationAddress, control, Style);
    }

    // What describe decoded, in message order.
    std::vector<linkcodec::ControlRecord> m_records;
};

// STATION STATUS DATA, which parses only at exactly 29 bytes.
template <class Base>
class StationStatusMessage : public LinkMessage<Base, StationStatusDataKind> {
public:
    bool describe() override
    {
        const std::optional<StationStatus> status = linkcodec::parseStationStatus(this->m_bytes);
        if (!status) {
            return false;
        }
        // Stored before rendering, so the text is made from the member the class keeps.
        m_status = *status;
        this->m_description += linkcodec::renderStationStatus(m_status);
        return true;
    }

protected:
    using LinkMessage<Base, StationStatusDataKind>::LinkMessage;
    void build(const StationStatus& status)
    {
        m_status = status;
        this->m_bytes = linkcodec::encodeStationStatus(status);
        this->m_description = linkcodec::renderStationStatus(status);
    }

    StationStatus m_status;
};

// MESSAGE REJECT keeps no decoded fields; every query reads m_bytes again.
template <class Base>
class MessageRejectMessage : public LinkMessage<Base, MessageRejectKind> {
public:
    // Detail bytes the message does not hold read as 0.
    bool describe() override
    {
        if (!linkcodec::isMessageReject(this->m_bytes)) {
            return false;
        }
        // Missing detail or data bytes read as 0 in the text rather than failing.
        this->m_description += linkcodec::renderMessageReject(this->m_bytes);
        return true;
    }
    // These read the current bytes directly and need no earlier describe.
    std::string describeRejectReason() const { return linkcodec::rejectReasonText(this->m_bytes); }
    std::string describeRejectDetail() const { return linkcodec::rejectDetailText(this->m_bytes); }
    std::string describeDataError() const { return linkcodec::dataErrorText(this->m_bytes); }

protected:
    using LinkMessage<Base, MessageRejectKind>::LinkMessage;
};

// TRAFFIC DATA decoded with the lanes per site of the outstation's configuration.
template <class Base, const TextStyle& Style>
class TrafficDataMessage : public LinkMessage<Base, TrafficDataKind> {
public:
    bool describe() override
    {
        // The lane count comes from the constructor, because the width of the site records depends
        // on it; a wrong count makes lane entries run past the end and describe fail.
        const std::optional<linkcodec::TrafficDataFields> fields =
            linkcodec::parseTrafficData(this->m_bytes, m_lanesPerSite);
        if (!fields) {
            return false;
        }
        m_outstationAddress = fields->address;
        // Replaced, not appended; only the address is kept from the fields.
        this->m_description = linkcodec::renderTrafficData(*fields, Style);
        return true;
    }
    std::uint8_t getOutstationAddress() const { return m_outstationAddress; }
    std::string describeOutstationAddress() const
    {
        return linkcodec::addressLine(Style, m_outstationAddress);
    }

protected:
    // lanesPerSite comes first and the remaining arguments go to LinkMessage by value.
    template <class... BaseArguments>
    explicit TrafficDataMessage(std::int32_t lanesPerSite, BaseArguments... arguments)
        : LinkMessage<Base, TrafficDataKind>(arguments...),
          m_lanesPerSite(lanesPerSite)
    {
    }

    std::int32_t m_lanesPerSite;
    std::uint8_t m_outstationAddress = 0;
};

template <class Base, const TextStyle& Style>
class DraskAlertMessage : public LinkMessage<Base, DraskAlertKind> {
public:
    // Replaces the description.
    bool describe() override
    {
        // The one-layout parse: exactly 9 bytes, address included.
        const std::optional<linkcodec::DraskAlertFields> fields =
            linkcodec::parseDraskAlert(this->m_bytes);
        if (!fields) {
            return false;
        }
        // The whole struct is overwritten, address and time included.
        m_alert = *fields;
        this->m_description = linkcodec::renderDraskAlert(m_alert, Style);
        return true;
    }
    void getAlert(Timestamp& time, std::int32_t& alertType, std::int32_t& sequenceNumber,
                  std::int32_t& site, std::int32_t& lanesOrBand) const
    {
        m_alert.copyTo(time, alertType, sequenceNumber, site, lanesOrBand);
    }
    std::uint8_t getOutstationAddress() const { return m_alert.address; }
    std::string describeOutstationAddress() const
    {
        return linkcodec::addressLine(Style, m_alert.address);
    }

protected:
    // The time is the local time until describe takes it from the bytes.
    template <class... BaseArguments>
    explicit DraskAlertMessage(BaseArguments... arguments)
        : LinkMessage<Base, DraskAlertKind>(arguments...)
    {
        // Replaces the member's {0, 0, 0} default with a default-constructed Timestamp.
        m_alert.time = Timestamp();
    }
    void build(std::uint8_t outstationAddress, const Timestamp& time, std::int32_t alertType,
               std::int32_t sequenceNumber, std::int32_t site, std::int32_t lanesOrBand)
    {
        this->m_bytes = linkcodec::encodeDraskAlert(outstationAddress, time, alertType,
                                                    sequenceNumber, site, lanesOrBand);
        // describe parses the fresh bytes to fill m_alert's address and time and the description;
        // its result is not checked.
        describe();
        // The caller's values overwrite what the parse gave. If the encoded type byte lies outside
        // 0 to 5, the description says RESERVED with type 0, yet getAlert returns the caller's
        // type.
        m_alert.alertType = alertType;
        m_alert.sequenceNumber = sequenceNumber;
        m_alert.site = site;
        m_alert.lanesOrBand = lanesOrBand;
    }

    linkcodec::DraskAlertFields m_alert;
};

template <class Base, const TextStyle& Style>
class AlertAcknowledgeMessage : public LinkMessage<Base, AlertAcknowledgeKind> {
public:
    bool describe() override
    {
        // Validation only; the text is rebuilt from the bytes under Style.
        if (!linkcodec::isAlertAcknowledge(this->m_bytes)) {
            return false;
        }
        this->m_description += linkcodec::renderAlertAcknowledge(this->m_bytes, Style);
        return true;
    }

protected:
    using LinkMessage<Base, AlertAcknowledgeKind>::LinkMessage;
    // The low byte of each value is sent.
    void build(std::int32_t outstationAddress, std::int32_t sequenceNumber)
    {
        this->m_bytes = linkcodec::encodeAlertAcknowledge(outstationAddress, sequenceNumber);
        // The text reads bytes 1 and 2, the low bytes actually sent. Address 266, for example,
        // goes out as 0x0A and shows as 012 (0AH), so text and wire agree.
        this->m_description =
            linkcodec::renderAlertAcknowledgeSent(this->m_bytes[1], this->m_bytes[2]);
    }
};

// LCC MODE: INITIALISATION (0) or NORMAL (1); always the LCC link's own.
template <class Base>
class LccModeMessage : public LinkMessage<Base, LccModeKind> {
public:
    bool describe() override
    {
        // Exactly 4 bytes; the mode given is bit 0 of byte 1.
        const std::optional<std::uint8_t> mode = linkcodec::parseLccMode(this->m_bytes);
        if (!mode) {
            return false;
        }
        m_mode = *mode;
        this->m_description += linkcodec::renderLccMode(m_mode);
        return true;
    }
    // Keeps bit 0.
    void setMode(std::uint8_t mode) { m_mode = mode & 0x01; }

protected:
    using LinkMessage<Base, LccModeKind>::LinkMessage;
    // The mode byte goes out as given; bit 0 is the mode.
    void build(std::uint8_t mode)
    {
        setMode(mode);
        // The raw mode byte goes out while m_mode and the text keep only bit 0: mode 0x03 sends
        // 0x03 but describes NORMAL.
        this->m_bytes = linkcodec::encodeLccMode(mode);
        this->m_description = linkcodec::renderLccMode(m_mode);
    }

    std::uint8_t m_mode = 0;
};
