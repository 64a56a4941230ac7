/*
 * Tests the behaviour that SccDevice shares across adapters, using the two ends of a
 * LoopbackSccDevicePair as the device under test. The two ends are linked: a frame transmitted by
 * one is read by the other with receive or snoop. Each end can also corrupt, drop or fail its next
 * frames and can replay a loaded trace. The fixture's services collect the trace, the event
 * records, the alerts and the statistics that each check reads. A final test covers
 * SccDeviceFactory's start-up choice between the simulated adapter and a list of hardware kinds.
 */
#include "Comms/Adapters/SccDevice.h"

#include <gtest/gtest.h>

#include <thread>

#include "Comms/AdapterFixture.h"
#include "Comms/Adapters/LoopbackSccDevicePair.h"
#include "Comms/Adapters/SccDeviceFactory.h"
#include "Comms/Adapters/SimSccDevice.h"
#include "Platform/Clock.h"

namespace {

using adaptertest::AdapterFixture;

class SccDeviceTest : public AdapterFixture {
protected:
    // Both ends share the fixture's services, so either end's reports land in the same trace,
    // records, alerts and statistics.
    LoopbackSccDevicePair pair{services};
};

// Each kind of failure lands in the trace, the event log, the alert list and the statistics.
TEST_F(SccDeviceTest, FailureIsReportedInFourPlaces)
{
    // The clock is fixed at 08:01:02.030, which prints as "08:01:02.03" in trace lines, record
    // timestamps and alert text.
    platform::ScopedFakeClock clock([] {
        platform::LocalTime t;
        t.hour = 8;
        t.minute = 1;
        t.second = 2;
        t.millisecond = 30;
        return t;
    }());
    using S = SccDevice;
    // One row per kind of failure, holding its trace prefix, log type, summary, alert category,
    // the counter flags it carries and the statistics array those flags must raise.
    const struct {
        const char* traceText;
        std::int32_t logType;
        const char* summary;
        std::int32_t category;
        unsigned counts;
        int array;  // the counter the report must raise for the address
    } cases[] = {
        {"RX; INVALID; FRAME=", 83, "INVALID FRAME", 1, S::CountFramingError | S::CountLinkError,
         CommsStatistics::FramingErrors},
        {"TX; FAILURE; FRAME=", 85, "TX FAILURE", 4, S::CountTxFailure,
         CommsStatistics::TxFailures},
        {"TX; TIMEOUT; FRAME=", 85, "TX TIMEOUT", 4, S::CountTxFailure,
         CommsStatistics::TxFailures},
        {"RX; FAILED; FRAME=", 86, "RX FAILURE", 3, S::CountRxFailure | S::CountLinkError,
         CommsStatistics::RxFailures},
        {"TX; ERROR; FRAME=05 93; CHECK FRAME=", 87, "TX ERROR", 5, S::CountTxError,
         CommsStatistics::TxErrors},
        {"RX; TIMEOUT; FRAME=", 88, "RX TIMEOUT", 8, S::CountRxTimeout | S::CountLinkError,
         CommsStatistics::RxTimeouts},
    };
    const SDLCFrame frame(5, true, FrameType::SNRM, 0, 0);
    std::size_t index = 0;
    for (const auto& c : cases) {
        SccDevice::Failure failure;
        failure.traceText = c.traceText;
        failure.traceBytes = ByteSequence{0x05, 0x83};
        failure.logType = c.logType;
        failure.summary = c.summary;
        failure.detail = frame.describe(true);
        failure.alertCategory = c.category;
        failure.counts = c.counts;
        failure.address = 5;
        const std::uint64_t before = stats().getArrayCount(c.array, 5);
        // reportFailure returns one sequence number that the record and the alert share, and that
        // tie is checked below.
        const std::uint64_t sequence = pair.first().reportFailure(failure);

        // The trace line is the time, the prefix, then the bytes in hex (05 83), ending in CRLF.
        EXPECT_NE(traceText().find(std::string("08:01:02.03; ") + c.traceText + "05 83;\r\n"),
                  std::string::npos)
            << c.summary;
        const auto entries = records();
        // Every report adds exactly one record and one alert, so after case n there are n + 1 of
        // each.
        ASSERT_EQ(entries.size(), index + 1);
        EXPECT_EQ(toInt(entries.back()->getType()), c.logType) << c.summary;
        EXPECT_EQ(entries.back()->getSummaryText(), c.summary);
        EXPECT_EQ(entries.back()->getDetail(), frame.describe(true));
        EXPECT_EQ(entries.back()->getSequenceNumber(), sequence);
        EXPECT_EQ(entries.back()->getTimestamp().toString(), "08:01:02.03");

        ASSERT_EQ(alerts.getCount(), static_cast<std::int32_t>(index + 1));
        EXPECT_EQ(alerts.getSequenceNumber(static_cast<std::int32_t>(index)), sequence)
            << c.summary;
        std::string text;
        ASSERT_TRUE(alerts.getAlertText(static_cast<std::int32_t>(index), text));
        // Alert text is the time and summary, a blank line, then the frame description.
        EXPECT_EQ(text,
                  std::string("08:01:02.03 ") + c.summary + "\r\n\r\n" + frame.describe(true));

        EXPECT_EQ(stats().getArrayCount(c.array, 5), before + 1) << c.summary;
        ++index;
    }
    // The alert categories: only the category of a case shows it.
    for (const auto& c : cases) {
        // After hiding all categories and showing one, at least one alert must remain for that
        // case's category.
        alerts.hideAll();
        alerts.setCategoryFilter(c.category, true);
        EXPECT_GE(alerts.getCount(), 1) << c.summary;
    }
    alerts.showAll();
    // Three of the six cases carry CountLinkError, and the Errors count for address 5 ends at 3.
    EXPECT_EQ(stats().getArrayCount(CommsStatistics::Errors, 5), 3u);

    // A frame reject: event and alert only.
    const std::size_t traceSize = traceText().size();
    const SDLCFrame frmr(5, true, 0x13, 1, false, 0, true, false, false, false);
    const std::uint64_t sequence =
        pair.first().reportFrameReject(frmr, PrecisionTimestamp(7, 0, 0, 0));
    EXPECT_EQ(traceText().size(), traceSize);
    EXPECT_EQ(records().back()->getType(), LogType::FrameReject);
    EXPECT_EQ(records().back()->getSummaryText(), "FRAME REJECT");
    alerts.hideAll();
    alerts.setCategoryFilter(AlertLogger::FrameReject, true);
    ASSERT_EQ(alerts.getCount(), 1);
    EXPECT_EQ(alerts.getSequenceNumber(0), sequence);
}

TEST_F(SccDeviceTest, SharedMembersStartAsSpecified)
{
    // Expected defaults: a cache limit of 400, an empty buffer with no overrun, no polled address,
    // monitor selector 0 and buffer decoding off.
    SccDevice& device = pair.first();
    EXPECT_EQ(device.getMaxCacheSize(), 400);
    EXPECT_EQ(device.getBufferFill(), 0);
    EXPECT_FALSE(device.isBufferOverrun());
    EXPECT_EQ(device.getLastPolledAddress(), 0);
    EXPECT_EQ(device.getMonitorSelector(), 0);
    EXPECT_FALSE(device.getEnhanceBufferDecoding());
    device.setMonitorSelector(7);
    device.setEnhanceBufferDecoding(true);
    device.setMaxCacheSize(600);
    EXPECT_EQ(device.getMonitorSelector(), 7);
    EXPECT_TRUE(device.getEnhanceBufferDecoding());
    EXPECT_EQ(device.getMaxCacheSize(), 600);
}

TEST_F(SccDeviceTest, LoopbackCarriesFramesBothWays)
{
    auto& a = pair.first();
    auto& b = pair.second();
    // A receive wait of 0 makes a read with nothing waiting return at once instead of blocking.
    a.setReceiveWaitMs(0);
    b.setReceiveWaitMs(0);
    ASSERT_TRUE(a.transmit(SDLCFrame(3, true, FrameType::SNRM, 0, 0)));
    SDLCFrame frame;
    // snoop consumes the frame, so the receive after it finds nothing.
    ASSERT_TRUE(b.snoop(frame, false));
    EXPECT_EQ(frame.getType(), FrameType::SNRM);
    EXPECT_FALSE(b.receive(frame));
    ASSERT_TRUE(b.transmit(SDLCFrame(3, true, FrameType::UA, 0, 0)));
    ASSERT_TRUE(a.receive(frame));
    EXPECT_EQ(frame.getType(), FrameType::UA);
    EXPECT_EQ(a.transmittedFrames().size(), 1u);

    // A damaged FCS arrives as an invalid frame; a lost frame does not arrive.
    a.corruptNextFrames(1);
    // A corrupted frame still arrives, is received and marked invalid; a dropped one does not
    // arrive, yet both count in transmittedFrames, which reaches 3.
    ASSERT_TRUE(a.transmit(SDLCFrame(3, true, FrameType::RR, 0, 0)));
    ASSERT_TRUE(b.receive(frame));
    EXPECT_TRUE(frame.isInvalid());
    a.dropNextFrames(1);
    ASSERT_TRUE(a.transmit(SDLCFrame(3, true, FrameType::RR, 0, 0)));
    EXPECT_FALSE(b.receive(frame));
    EXPECT_EQ(a.transmittedFrames().size(), 3u);

    // An injected failure: false, the error code, a reported TX FAILURE.
    a.failNextTransmits(1, 1117);
    EXPECT_FALSE(a.transmit(SDLCFrame(3, true, FrameType::RR, 0, 0)));
    EXPECT_EQ(a.takeLastError(), 1117u);
    EXPECT_EQ(a.takeLastError(), 0u);
    EXPECT_EQ(records().back()->getSummaryText(), "TX FAILURE");
    EXPECT_EQ(b.pendingFrames(), 0u);
    EXPECT_TRUE(a.transmit(SDLCFrame(3, true, FrameType::RR, 0, 0)));
    EXPECT_EQ(b.pendingFrames(), 1u);

    // A closed end refuses to transmit; reopen with the resting profile opens it again, and link
    // mode and rate can then be set.
    a.close();
    EXPECT_FALSE(a.isOpen());
    EXPECT_FALSE(a.transmit(SDLCFrame(3, true, FrameType::RR, 0, 0)));
    a.reopen(kRestingLinkProfile);
    EXPECT_TRUE(a.isOpen());
    EXPECT_TRUE(a.setLinkMode(1));
    EXPECT_EQ(a.getLinkMode(), 1);
    EXPECT_TRUE(a.setBaudRate(9600));
    EXPECT_EQ(a.getBaudRate(), 9600);
}

TEST_F(SccDeviceTest, LoopbackEndsRunOnTheirOwnThreads)
{
    auto& a = pair.first();
    auto& b = pair.second();
    // The 2000 ms wait gives each side time to hear the other across threads; if the secondary
    // misses a frame it stops, and the count comes out short.
    a.setReceiveWaitMs(2000);
    b.setReceiveWaitMs(2000);
    constexpr int kFrames = 50;
    std::thread secondary([&b] {
        for (int i = 0; i < kFrames; ++i) {
            SDLCFrame command;
            if (!b.receive(command)) {
                return;
            }
            // The reply's N(R) is the command's N(S) plus one, mod 8: a command with N(S) 7 gets
            // N(R) 0.
            b.transmit(SDLCFrame(9, true, FrameType::RR, (command.getNs() + 1) % 8, 0));
        }
    });
    int replies = 0;
    for (int i = 0; i < kFrames; ++i) {
        a.transmit(SDLCFrame(9, true, FrameType::INFO, 0, static_cast<std::uint32_t>(i % 8),
                             ByteSequence{0x01}));
        SDLCFrame reply;
        if (a.receive(reply) && reply.getNr() == static_cast<std::uint32_t>((i + 1) % 8)) {
            ++replies;
        }
    }
    secondary.join();
    EXPECT_EQ(replies, kFrames);
}

TEST_F(SccDeviceTest, LoopbackReplaysLikeTheOtherAdapters)
{
    // A replay trace holding one RX TIMEOUT line.
    loadReplay("09:00:00.30; RX; TIMEOUT; FRAME=07 11;\n");
    auto& a = pair.first();
    a.setReplayMode(true);
    SDLCFrame frame;
    // In replay mode snoop reads the loaded trace: the timeout line gives no frame, logs RX
    // TIMEOUT, and ends the replay.
    EXPECT_FALSE(a.snoop(frame, true));
    EXPECT_TRUE(a.isReplayFinished());
    EXPECT_EQ(records().back()->getSummaryText(), "RX TIMEOUT");
}

TEST_F(SccDeviceTest, StartUpChoice)
{
    // Test mode: the simulated adapter, whether or not its script loads.
    SccDeviceFactory factory(services);
    auto choice = factory.createAtStartUp(true, folder.file("VESK.SIM"));
    ASSERT_NE(choice.device, nullptr);
    EXPECT_NE(dynamic_cast<SimSccDevice*>(choice.device.get()), nullptr);
    EXPECT_TRUE(choice.scriptFailed);
    EXPECT_EQ(choice.scriptError, "Script Not Found.");
    EXPECT_STREQ(SccDeviceFactory::kScriptFailedCaption, "VESK - VESK.SIM load failed");
    folder.write("VESK.SIM", "END_SCRIPT\n");
    choice = factory.createAtStartUp(true, folder.file("VESK.SIM"));
    EXPECT_FALSE(choice.scriptFailed);

    // Hardware: the first kind that opens; the last one whatever happens.
    struct Probe : LoopbackSccDevicePair::End {
        Probe(Services& s, bool open, int kind, std::vector<int>& made) : End(s), kind(kind)
        {
            made.push_back(kind);
            if (!open) {
                close();
            }
        }
        int kind;
    };
    std::vector<int> made;
    auto kind = [&made](int number, bool open) {
        return [&made, number, open](Services& s) {
            return std::unique_ptr<SccDevice>(std::make_unique<Probe>(s, open, number, made));
        };
    };
    // The kinds are tried in order and the first that opens is kept; if none opens, the last is
    // returned closed. So {false, true, true} makes two and keeps kind 3, and {false, false,
    // false} makes all three and keeps kind 4.
    const struct {
        bool open[3];
        int chosen;
        std::size_t made;
    } cases[] = {
        {{true, true, true}, 2, 1},
        {{false, true, true}, 3, 2},
        {{false, false, false}, 4, 3},
        {{false, false, true}, 4, 3},
    };
    for (const auto& c : cases) {
        made.clear();
        factory.setHardwareKinds({kind(2, c.open[0]), kind(3, c.open[1]), kind(4, c.open[2])});
        auto hardware = factory.createAtStartUp(false);
        ASSERT_NE(hardware.device, nullptr);
        EXPECT_EQ(static_cast<Probe*>(hardware.device.get())->kind, c.chosen);
        EXPECT_EQ(made.size(), c.made);
        EXPECT_FALSE(hardware.scriptFailed);
    }
    // With no hardware kinds the factory returns no device.
    factory.setHardwareKinds({});
    EXPECT_EQ(factory.createAtStartUp(false).device, nullptr);
}

}  // namespace
