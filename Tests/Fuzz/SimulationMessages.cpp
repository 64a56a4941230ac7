// What the simulated outstations and the simulated transponder receive: every class that reads
// bytes, through describe and its accessors, and the decoders of modes 3, 4 and 9. The first
// byte gives the statistics sets per location of TRAFFIC DATA; the rest is the message.

#include <cstdint>
#include <memory>

#include "FuzzInput.h"
#include "Protocol/MessageDecoder.h"
#include "Protocol/Simulation/SimulationMessageRows.h"
#include "Support/StationModelFakes.h"

namespace {

// Builds the message class from the bytes plus any extra constructor arguments and calls describe.
// The name and description are asked for only when describe returns true. The message is returned
// so that a caller can chain one accessor onto it.
template <class Message, class... Extra>
Message described(const ByteSequence& bytes, Extra... extra)
{
    Message message(bytes, extra...);
    if (message.describe()) {
        message.getName();
        message.getDescription();
    }
    return message;
}

// Every class gets the same bytes. The output variables are scratch shared across the calls and
// are never checked, so only a crash or a sanitizer finding counts.
void readAll(const ByteSequence& bytes, std::int32_t sets)
{
    Timestamp time;
    std::uint8_t address = 0;
    std::int32_t value = 0;
    std::uint16_t crc = 0;
    SiteControlData control;

    described<SimOutstationUpdateTime>(bytes).getTime(time);
    described<SimTransponderUpdateTime>(bytes).getTime(time);
    described<SimDeviceModificationRequest>(bytes);
    described<SimExtendedStatusRequest>(bytes);
    described<SimReset>(bytes);
    described<SimRequestFaultReport>(bytes);
    described<SimStationStatusRequest>(bytes);
    described<SimOutstationControl>(bytes).getSiteControlData(control);
    std::uint8_t modification = 0;
    std::uint8_t storesType = 0;
    described<SimDeviceModificationReply>(bytes).getModification(modification, storesType);
    ExtendedStatus status;
    described<SimExtendedStatusReply>(bytes).getExtendedStatus(status);
    std::int32_t type = 0;
    std::int32_t site = 0;
    described<SimDraskAlert>(bytes).getAlert(time, type, value, site, value);
    described<SimAlertAcknowledge>(bytes).getSequenceNumber();
    described<SimTprAlertAcknowledge>(bytes).getAcknowledgement(address, value);
    // The statistics sets per location go to the constructor as the extra argument.
    described<SimTprTrafficData>(bytes, sets).getOutstationAddress();

    // Indices -1, 0, 1 and 2, so each address accessor is also asked for an index below zero.
    for (std::int32_t index = -1; index < 3; ++index) {
        described<SimTprDevSoftwareRequest>(bytes).getOutstationAddress(index, address);
        described<SimTprExtStatusRequest>(bytes).getOutstationAddress(index, address);
        described<SimSiteData>(bytes).getOutstationAddress(index, address);
        described<SimTprControlOutstations>(bytes).getOutstationAddress(index, address);
    }
    // Kept in a variable so that getCrc and crcMatches run on one decoded message.
    const SimSiteData siteData = described<SimSiteData>(bytes);
    siteData.getCrc(crc);
    siteData.crcMatches();
    // The argument is the message's second byte, or 0 when there are fewer than two bytes, so
    // building it never reads past the end.
    described<SimTprControlOutstations>(bytes).getSiteControlData(bytes.size() > 1 ? bytes[1] : 0,
                                                                  control);

    std::int32_t sites = 0;
    CommonConfiguration common;
    LoopConfiguration loops;
    SiteParameters siteParameters;
    AlgorithmParameters parameters;
    described<SimDeviceData>(bytes).getConfiguration(sites, common, loops, siteParameters,
                                                     parameters, crc);
    const SimTransponderDeviceData deviceData = described<SimTransponderDeviceData>(bytes);
    deviceData.getConfiguration(sites, common, loops, siteParameters, parameters, crc);
    deviceData.describeOutstationAddress();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputReader input(data, size);
    const std::uint8_t steer = input.byte();
    const ByteSequence bytes = input.rest();
    // Statistics sets per location from -1 to 6.
    const std::int32_t sets = static_cast<std::int32_t>(steer % 8) - 1;

    readAll(bytes, sets);

    // The fake's second byte is steer's top five bits, 0 to 31, so the byte that picks the sets
    // also varies the outstation. For steer 0x2B (43), sets is 43 % 8 - 1 = 2 and this byte is 43
    // >> 3 = 5.
    const testsupport::FakeOutstation outstation(
        ByteSequence{0x05, static_cast<std::uint8_t>(steer >> 3)});
    testsupport::FakeTransponder transponder;
    // Even addresses 0 to 254 name the outstation and odd ones name nothing, so the decoder's
    // lookups meet both cases.
    for (int address = 0; address < 256; address += 2) {
        transponder.simulated[static_cast<std::uint8_t>(address)] = &outstation;
    }
    // The outstation decoder runs once in each of the two simulation modes, on the same bytes.
    for (OperatingMode mode :
         {OperatingMode::OutstationSimulation, OperatingMode::OutstationSimulationIp}) {
        MessageDecoder decoder(bytes, &outstation, mode);
        decoder.decode();
    }
    // The mode is set after construction and before decode.
    MessageDecoder decoder(bytes, &transponder);
    decoder.setMode(OperatingMode::TransponderSimulation);
    decoder.decode();
    return 0;
}
