#pragma once

// Two LAPB drivers in opposite roles on the two ends of a loopback line, on the fake tick source:
// the instation (role 1, commands 0x01, responses 0x03) on the first end and the simulated LCC
// (role 0, commands 0x03, responses 0x01) on the second. Tests drive the cycles by hand; a test
// may also play the peer itself by injecting frames into the instation's end.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Comms/Adapters/LoopbackSccDevicePair.h"
#include "Comms/CommsStatistics.h"
#include "Comms/LAPB/CommsDriverLAPB.h"
#include "Comms/LAPB/LapbRouterLink.h"
#include "Comms/OwnedServices.h"
#include "Comms/Trace/SDLCLogger.h"
#include "Comms/Trace/SDLCParser.h"
#include "Logger/AlertLogger.h"
#include "Logger/LogEntry.h"
#include "Logger/Logger.h"
#include "Platform/Clock.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Utility/ByteSequence.h"
#include "Utility/TextHelpers.h"

namespace lapbtest {

constexpr std::uint8_t kLcc = 0x0A;

// "01 3F" -> bytes.
inline ByteSequence bytesOf(const std::string& text)
{
    ByteSequence bytes;
    std::string digits;
    for (char c : text) {
        if (c == ' ')
            continue;
        digits += c;
        if (digits.size() == 2) {
            bytes.append(static_cast<std::uint8_t>(std::stoul(digits, nullptr, 16)));
            digits.clear();
        }
    }
    return bytes;
}

// A frame as it comes off the line, made from its bytes (FCS computed).
inline SDLCFrame frameOf(const std::string& text)
{
    return SDLCFrame(bytesOf(text), false);
}

// The same frame with its FCS damaged.
inline SDLCFrame damagedFrameOf(const std::string& text)
{
    ByteSequence bytes = SDLCFrame(bytesOf(text), false).getBytes(true);
    bytes[bytes.size() - 1] = static_cast<std::uint8_t>(bytes[bytes.size() - 1] ^ 0x5A);
    return SDLCFrame(bytes, true);
}

// A packet of the LCC header form holding a whole short message.
inline ByteSequence payloadOf(std::uint8_t tag)
{
    ByteSequence payload = bytesOf("0A 00 00 01 21");
    payload.append(tag);
    return payload;
}

class FakeLapbRouter : public LapbRouterLink {
public:
    struct Message {
        std::uint8_t headerByte0;
        std::uint8_t headerByte1;
        ByteSequence bytes;
        std::uint32_t headerByte3;
        std::int32_t lastPacketNumber;
        bool sequenceError;
        std::int32_t flag;
    };

    void process() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_processCount;
    }
    void resetTimeouts() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_resetCount;
    }
    void receiveLapb(std::uint8_t headerByte0, std::uint8_t headerByte1,
                     const ByteSequence& message, std::uint32_t headerByte3,
                     std::int32_t lastPacketNumber, bool sequenceError, std::int32_t flag) override
    {
        std::function<void()> reaction;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_messages.push_back({headerByte0, headerByte1, message, headerByte3, lastPacketNumber,
                                  sequenceError, flag});
            reaction = onReceive;
        }
        if (reaction)
            reaction();
    }
    void setConnected(std::uint8_t address, bool up) override
    {
        note("setConnected " + byteToHex(address) + (up ? " up" : " down"), up);
    }
    void simLinkChanged(std::uint8_t address, bool up, const std::string& peer) override
    {
        note("simLinkChanged " + byteToHex(address) + (up ? " up " : " down ") + peer, up);
    }

    std::vector<std::string> events() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    std::vector<Message> messages() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }
    int processCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_processCount;
    }
    int resetCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_resetCount;
    }
    bool isUp() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_up;
    }

    // Run in the driver's thread, as the router's own reactions are.
    std::function<void(bool up)> onLinkChange;
    std::function<void()> onReceive;

private:
    void note(const std::string& event, bool up)
    {
        std::function<void(bool)> reaction;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(event);
            m_up = up;
            reaction = onLinkChange;
        }
        if (reaction)
            reaction(up);
    }

    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
    std::vector<Message> m_messages;
    int m_processCount = 0;
    int m_resetCount = 0;
    bool m_up = false;
};

class LapbFixture : public ::testing::Test {
protected:
    LapbFixture()
        : services(servicesOptions()),
          logger(services.eventLog()),
          line(services),
          inst(&line.first(), 1, services, &instRouter),
          lcc(&line.second(), 0, services, &lccRouter)
    {
        logger.setFileLoggingSuspended(true);
        line.first().setReceiveWaitMs(0);
        line.second().setReceiveWaitMs(0);
        inst.setInstationLccMode(kLcc);
        lcc.setLccSimulationMode(kLcc);
        services.statistics().setPaused(false);
    }

    static OwnedServices::Options servicesOptions()
    {
        OwnedServices::Options options;
        options.traceFileName =
            (std::filesystem::temp_directory_path() / "vesk-lapb-test.mtr").string();
        options.eventLogName = "vesk-lapb-test.log";
        return options;
    }

    LoopbackSccDevicePair::End& instEnd() { return line.first(); }
    LoopbackSccDevicePair::End& lccEnd() { return line.second(); }

    void advance(std::uint32_t ms) { ticks.fake.advance(ms); }

    // The frames an end put on the line since the last call, as hex without the FCS.
    std::vector<std::string> sentBy(LoopbackSccDevicePair::End& end)
    {
        std::size_t& seen = (&end == &line.first()) ? m_instSeen : m_lccSeen;
        const std::vector<SDLCFrame> frames = end.transmittedFrames();
        std::vector<std::string> texts;
        for (std::size_t i = seen; i < frames.size(); ++i)
            texts.push_back(bytesToHex(frames[i].getBytes(false)));
        seen = frames.size();
        return texts;
    }
    std::vector<std::string> instSent() { return sentBy(instEnd()); }
    std::vector<std::string> lccSent() { return sentBy(lccEnd()); }

    // Only the address and control byte of each new frame.
    std::vector<std::string> headsOf(const std::vector<std::string>& frames)
    {
        std::vector<std::string> heads;
        for (const std::string& frame : frames)
            heads.push_back(frame.substr(0, 5));
        return heads;
    }

    std::uint32_t linkErrors()
    {
        return services.statistics().getArrayCount(CommsStatistics::Errors, kLcc);
    }

    std::vector<std::shared_ptr<const LogEntry>> entriesOfType(LogType type) const
    {
        std::vector<std::shared_ptr<const LogEntry>> found;
        for (const auto& entry : logger.cachedEntries()) {
            if (entry->getType() == type)
                found.push_back(entry);
        }
        return found;
    }

    // The instation sets the link up with the LCC: SABM from the instation, UA from the LCC.
    void bringUpBoth()
    {
        inst.connect();
        lcc.connect();
        inst.service();
        advance(1000);
        lcc.service();
        advance(1400);
        inst.service();
        lcc.service();
        inst.service();
        ASSERT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
        ASSERT_EQ(lcc.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
        instSent();
        lccSent();
    }

    // The instation alone, its link set up by a SABM the test injects as the LCC.
    void bringUpInstationAlone()
    {
        inst.connect();
        inst.service();
        instEnd().inject(frameOf("03 3F"));
        inst.service();
        ASSERT_EQ(inst.getLinkState(), CommsDriverLAPB::LinkInformationTransfer);
        ASSERT_EQ(inst.getSubState(), CommsDriverLAPB::SubReady);
        ASSERT_EQ(instSent(), std::vector<std::string>{"03 73"});
    }

    // Injects a frame into the instation's end and runs one instation cycle.
    std::vector<std::string> answerTo(const SDLCFrame& frame)
    {
        instEnd().inject(frame);
        inst.service();
        return instSent();
    }
    std::vector<std::string> answerTo(const std::string& frame) { return answerTo(frameOf(frame)); }

    void cycleBoth(int count)
    {
        for (int i = 0; i < count; ++i) {
            inst.service();
            lcc.service();
        }
    }

    platform::ScopedFakeTicks ticks{100000u};
    OwnedServices services;
    Logger& logger;
    LoopbackSccDevicePair line;
    FakeLapbRouter instRouter;
    FakeLapbRouter lccRouter;
    CommsDriverLAPB inst;
    CommsDriverLAPB lcc;

private:
    std::size_t m_instSeen = 0;
    std::size_t m_lccSeen = 0;
};

}  // namespace lapbtest
