#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "ConfigurationTestSupport.h"
#include "Protocol/DraskMessage.h"
#include "Protocol/Outstation/DeviceData.h"
#include "Protocol/Transponder/LinkCodecs.h"
#include "Utility/FileTokenizer.h"
#include "Utility/TextHelpers.h"

namespace configuration_test {

// A received message as the decoder hands it over: made from its bytes and described.
template <typename Message, typename... Args>
std::unique_ptr<Message> received(const ByteSequence& bytes, Args... args)
{
    auto message = std::make_unique<Message>(bytes, args...);
    EXPECT_TRUE(message->describe()) << bytesToHex(bytes);
    return message;
}

inline ByteSequence siteDataBytes(const std::vector<std::uint8_t>& addresses)
{
    ByteSequence list;
    for (const std::uint8_t address : addresses) {
        list.append(address);
    }
    return linkcodec::encodeSiteData(0x01, static_cast<std::int32_t>(addresses.size()), list);
}

inline ByteSequence addressListBytes(std::uint8_t code, const std::vector<std::uint8_t>& addresses)
{
    ByteSequence bytes{code};
    for (const std::uint8_t address : addresses) {
        bytes.append(address);
    }
    return bytes;
}

// DEVICE DATA of one site of two lanes for the outstation, as the transponder and LCC links
// carry it.
inline ByteSequence linkDeviceDataBytes(std::uint8_t address)
{
    ByteSequence lengths(16, 0);
    lengths[5] = 7;
    const AlgorithmParameters parameters(lengths, ByteSequence{0x0F, 0x01, 0, 0, 0, 0, 0});
    const CommonConfiguration common(4, 12, 5, 60, 30, 0, 0);
    ByteSequence loops(32, 0);
    loops[0] = 0x13;
    loops[1] = 0x93;
    ByteSequence siteBytes(12, 0);
    siteBytes[0] = 0x64;
    siteBytes[1] = 0x64;
    siteBytes[2] = 0x02;
    const ByteSequence bytes =
        DeviceData(1, common, LoopConfiguration(loops), SiteParameters(siteBytes, 1), parameters)
            .getBytes();
    ByteSequence link{0x4A, address};
    link.append(bytes.mid(1, bytes.size() - 1));
    return link;
}

// A MESSAGE REJECT's bytes: code, destination, source, PSN, MSN, CI, reason, detail.
inline ByteSequence rejectBytes(std::uint8_t destination, std::uint8_t psn, std::uint8_t msn,
                                std::uint8_t ci, std::uint8_t reason,
                                const ByteSequence& detail = ByteSequence())
{
    ByteSequence bytes{0x3F, destination, 1, psn, msn, ci, reason};
    bytes.append(detail);
    return bytes;
}

inline ByteSequence bytesOf(const std::unique_ptr<DraskMessage>& message)
{
    return message ? message->getBytes() : ByteSequence();
}

// The sample site of Data/site.mot: LCC 2, transponder 5 with outstations 1 and 2, transponder 6
// with outstation 1; optionally with its simulation file.
inline void loadSampleSite(LCC& lcc, bool withSimulation = false)
{
    {
        FileTokenizer tokenizer((dataFolder() / "site.mot").string(), ',', '!');
        std::string error;
        ASSERT_TRUE(lcc.readConfiguration(tokenizer, error, false)) << error;
    }
    if (withSimulation) {
        FileTokenizer tokenizer((dataFolder() / "site.msf").string(), ',', '!');
        std::string configuration;
        tokenizer.nextToken(configuration);
        std::string error;
        ASSERT_TRUE(lcc.readSimulation(tokenizer, error)) << error;
    }
    lcc.setNormalMessageQueueSize(30);
    lcc.setPriorityMessageQueueSize(30);
}

inline std::uint8_t statusByte2Of(const StationStatus& status)
{
    std::uint8_t byte = 0;
    status.getStatusByte2(byte);
    return byte;
}

}  // namespace configuration_test
