#include "Protocol/EngineersTerminal/LinkMessageReport.h"

#include "Protocol/Outstation/DeviceData.h"
#include "Protocol/Outstation/DeviceModificationReply.h"
#include "Protocol/Outstation/DraskAlert.h"
#include "Protocol/Outstation/ExtendedStatusReply.h"
#include "Protocol/Outstation/OutstationControl.h"
#include "Protocol/Outstation/TrafficData.h"
#include "Protocol/Records/SiteControlData.h"
#include "Protocol/StationModelLookup.h"
#include "Utility/TextHelpers.h"
#include "Utility/Timestamp.h"

namespace {

constexpr std::size_t kDescriptionCapacity = 30810;

// The embedded replies are described by their own classes; a false check fails the report.
template <class Message, class... Arguments>
bool appendDescribed(std::string& text, const ByteSequence& linkMessage, Arguments... arguments)
{
    Message message(linkMessage, arguments...);
    if (!message.describe()) {
        return false;
    }
    text += message.getName() + ":\r\n" + message.getDescription();
    return true;
}

// The records of an embedded DEVICE DATA, cut at the message's offsets with no range or CRC
// check: the report shows what the transponder sent. False when the bytes are shorter than the
// message their data lengths announce.
bool appendDeviceData(std::string& text, const ByteSequence& linkMessage)
{
    DeviceData::Records records;
    if (!DeviceData::cutRecords(linkMessage, records)) {
        return false;
    }
    // Built for sending, so its text shows the CRC computed anew from the records.
    const DeviceData deviceData(records.numberOfSites, records.commonConfiguration,
                                records.loopConfiguration, records.siteParameters,
                                records.algorithmParameters);
    text += deviceData.getName() + ":\r\n" + deviceData.getDescription();
    return true;
}

}  // namespace

LinkMessageReport::LinkMessageReport(const ByteSequence& bytes, const OutstationLookup* outstation)
    : TransponderToVesk(bytes),
      m_outstation(outstation)
{
}

std::string LinkMessageReport::getName() const
{
    return "LINK MESSAGE REPORT";
}

bool LinkMessageReport::describe()
{
    // Read through a const reference: the received bytes stay shared with the caller's.
    const ByteSequence& bytes = m_bytes;
    if (bytes.empty() || bytes[0] != code || bytes.size() < headerLength) {
        return false;
    }
    m_description.reserve(kDescriptionCapacity);
    m_description += "Timestamp: " + Timestamp(bytes[1], bytes[2], bytes[3]).toString();
    m_description += "\r\nDirection: ";
    m_description += bytes[4] == 1 ? "from" : "to";
    m_slaveAddress = bytes[5];
    m_description += " outstation\r\nSlave address: " + byteToOctal(m_slaveAddress);
    m_description += "\r\nTag: " + byteToString(bytes[6], 10, 0);
    m_description += "\r\nLink Message: ";

    const ByteSequence linkMessage = bytes.tail(headerLength);
    if (linkMessage.empty()) {
        return true;
    }
    return describeLinkMessage(linkMessage);
}

bool LinkMessageReport::describeLinkMessage(const ByteSequence& linkMessage)
{
    std::string& text = m_description;
    const std::size_t length = linkMessage.size();
    switch (linkMessage[0]) {
    case 0x01: {
        m_linkMessageText = "UPDATE TIME";
        if (length < 4) {
            return false;
        }
        // Taken as they are: the report shows what travelled, out of range or not.
        Timestamp time(std::int32_t{0}, std::int32_t{0}, std::int32_t{0});
        time.set(linkMessage[1], linkMessage[2], linkMessage[3]);
        text += "UPDATE TIME\r\n Timestamp: " + time.toString();
        return true;
    }
    case 0x10:
        m_linkMessageText = "DEVICE MODIFICATION REQUEST";
        text += m_linkMessageText;
        return true;
    case 0x11:
        m_linkMessageText = "EXTENDED STATUS REQUEST";
        text += m_linkMessageText;
        return true;
    case OutstationControl::code: {
        m_linkMessageText = "OUTSTATION CONTROL";
        if (length < OutstationControl::messageLength) {
            return false;
        }
        ByteSequence siteBytes;
        for (std::size_t site = 1; site <= 4; ++site) {
            siteBytes.append(static_cast<std::uint8_t>(linkMessage[site] & 0x7F));
        }
        const OutstationControl control{SiteControlData(siteBytes)};
        text += control.getName() + ":\r\n" + control.getDescription();
        return true;
    }
    case DeviceData::code:
        m_linkMessageText = "DEVICE DATA";
        return appendDeviceData(text, linkMessage);
    case 0x34:
        m_linkMessageText = "ALERT ACKNOWLEDGE";
        if (length < 2) {
            return false;
        }
        text +=
            "ALERT ACKNOWLEDGE:\r\n Alert sequence number: " + byteToString(linkMessage[1], 10, 0);
        return true;
    case 0x21:
        m_linkMessageText = "EXTENDED STATUS REPLY";
        return appendDescribed<ExtendedStatusReply>(text, linkMessage);
    case 0x20:
        m_linkMessageText = "DEVICE MODIFICATION REPLY";
        return appendDescribed<DeviceModificationReply>(text, linkMessage);
    case 0x30:
        m_linkMessageText = "DRASK ALERT";
        return appendDescribed<DraskAlert>(text, linkMessage);
    case TrafficData::code:
        m_linkMessageText = "TRAFFIC DATA";
        return appendDescribed<TrafficData>(text, linkMessage, trafficDataLaneCount());
    default:
        return false;
    }
}

std::int32_t LinkMessageReport::trafficDataLaneCount() const
{
    if (m_outstation == nullptr) {
        return 1;
    }
    // Byte 1 of algorithm index 2's parameters, whatever its value.
    const ByteSequence parameters = m_outstation->getAlgorithmParameterBytes(2);
    return parameters.size() >= 2 ? parameters[1] : 1;
}
