#pragma once

#include <cstdint>
#include <vector>

#include "Protocol/Frames/MessagePacketizer.h"
#include "Protocol/Frames/PrecisionTimestamp.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Utility/ByteSequence.h"

// Named builders for the frames a monitor sees on the line, as the adapter hands them over:
// decoded from their bytes, with a fixed time stamp so that texts can be compared.
namespace monitorframes {

inline const PrecisionTimestamp kFrameTime{9, 5, 7, 40};  // "09:05:07.04"

inline SDLCFrame onLine(const SDLCFrame& built, const PrecisionTimestamp& time = kFrameTime)
{
    return SDLCFrame(built.getBytes(true), time, FrameStatus::Ok, FrameDirection::Received);
}

inline SDLCFrame info(std::uint8_t address, std::uint32_t ns, std::uint32_t nr,
                      const ByteSequence& infoField, const PrecisionTimestamp& time = kFrameTime)
{
    return onLine(SDLCFrame(address, true, FrameType::INFO, nr, ns, infoField), time);
}

inline SDLCFrame ui(std::uint8_t address, const ByteSequence& infoField)
{
    return onLine(SDLCFrame(address, false, FrameType::UI, 0, 0, infoField));
}

inline SDLCFrame control(std::uint8_t address, FrameType type, std::uint32_t nr = 0)
{
    return onLine(SDLCFrame(address, true, type, nr, 0));
}

// The packets of a message in the outstation form.
inline std::vector<ByteSequence> outstationPackets(const ByteSequence& message)
{
    MessagePacketizer packetizer(message);
    std::vector<ByteSequence> packets;
    ByteSequence packet;
    while (packetizer.nextPacket(packet))
        packets.push_back(packet);
    return packets;
}

// The packets of a message in the header form of the transponder link.
inline std::vector<ByteSequence> transponderPackets(const ByteSequence& message,
                                                    std::uint8_t address,
                                                    std::uint8_t messageNumber,
                                                    std::uint8_t firstPacketNumber = 0)
{
    MessagePacketizer packetizer(message, address, 0x00, messageNumber, firstPacketNumber,
                                 firstPacketNumber != 0);
    std::vector<ByteSequence> packets;
    ByteSequence packet;
    while (packetizer.nextPacket(packet))
        packets.push_back(packet);
    return packets;
}

// A message of the code followed by count data bytes 0, 1, 2, ...
inline ByteSequence messageOf(std::uint8_t code, std::size_t count)
{
    ByteSequence message{code};
    for (std::size_t i = 0; i < count; ++i)
        message.append(static_cast<std::uint8_t>(i));
    return message;
}

// The valid 69-byte DEVICE DATA of one site with no loops, algorithms or thresholds.
inline ByteSequence deviceData()
{
    ByteSequence message{0x13};
    message.append(ByteSequence(16, 0x00));
    for (std::uint8_t byte : {0x01, 0x01, 0x05, 0x00, 0x01, 0x01})
        message.append(byte);
    message.append(ByteSequence(32, 0x00));
    message.append(ByteSequence(12, 0x00));
    message.append(0x88);
    message.append(0x87);
    return message;
}

}  // namespace monitorframes
