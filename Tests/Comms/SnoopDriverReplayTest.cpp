/*
 * Records a transponder's outstation link through the owned services' trace writer, reads the
 * numbered trace file back through the replay source, and replays it unpaced through a SnoopDriver
 * on one end of a loopback device pair into the sample site's model. The event log must then hold
 * exactly the expected decoded messages in order, with one end-of-replay record, one stopped post
 * and no bad message. Both outstations must end connected and responding, and station 1 must hold
 * the bytes of its modification reply.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Comms/Adapters/LoopbackSccDevicePair.h"
#include "Comms/Monitor/SnoopDriver.h"
#include "Comms/MonitorFrames.h"
#include "Comms/OwnedServices.h"
#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/Transponder.h"
#include "Platform/WindowMessages.h"
#include "Support/RecordingQueue.h"
#include "Support/TemporaryFolder.h"
#include "Support/WaitFor.h"
#include "Utility/FileTokenizer.h"
#include "Support/SourceTree.h"

using namespace monitorframes;
using testsupport::waitFor;

namespace {

std::filesystem::path dataFolder()
{
    // Sample data under the source tree, where the site configuration read below lives.
    return testsupport::sourceRoot() / "Data";
}

constexpr std::uint8_t kTransponder = 5;

// A frame with no information field and a send count of 0; only the RR call passes an nr.
SDLCFrame built(std::uint8_t address, FrameType type, std::uint32_t nr = 0)
{
    return SDLCFrame(address, true, type, nr, 0);
}

SDLCFrame builtInfo(std::uint8_t address, std::uint32_t ns, std::uint32_t nr,
                    const ByteSequence& field)
{
    // Takes ns before nr, but the constructor takes nr before ns, so the two are swapped on the
    // way through.
    return SDLCFrame(address, true, FrameType::INFO, nr, ns, field);
}

}  // namespace

// A transponder's outstation link recorded by the trace writer, read back by the trace reader
// and replayed through the monitor into the sample site's model.
TEST(SnoopDriverReplayTest, RecordedTraceReplaysIntoTheStationModel)
{
    testsupport::TemporaryFolder folder("vesk-snoop-replay");
    testsupport::RecordingQueue window;
    OwnedServices::Options options;
    options.traceFileName = folder.file("link.mtr");
    options.eventLogName = "snoop-replay-test.log";
    options.uiQueue = &window.queue;
    OwnedServices holder(options);
    holder.eventLog().setFileLoggingSuspended(true);
    holder.alerts().enable();

    // The master's side is transmitted, the outstations' side received.
    SDLCLogger& trace = holder.trace();
    // The size limit is off, so the whole trace is read back from numbered file 1 alone.
    trace.setSizeLimit(false);
    trace.enable();
    // Device data split into two outstation packets, sent as INFO frames with ns 1 and 2, which
    // decode once as a single message.
    const auto deviceDataPackets = outstationPackets(deviceData());
    trace.logTransmitted(built(1, FrameType::SNRM));
    trace.logReceived(built(1, FrameType::UA));
    trace.logTransmitted(built(2, FrameType::SNRM));
    trace.logReceived(built(2, FrameType::UA));
    trace.logTransmitted(builtInfo(1, 0, 0, {0x10}));
    trace.logReceived(builtInfo(1, 0, 1, {0x20, 0x0A, 0xFF}));
    trace.logTransmitted(builtInfo(2, 0, 0, {0x11}));
    // A raw line marked invalid still counts when parsed: eleven logged frames plus this line make
    // the twelve expected below.
    trace.logBytes("RX; INVALID; FRAME=", ByteSequence({0x02, 0x71, 0x0A}));
    trace.logReceived(
        builtInfo(2, 0, 1, {0x21, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0x34}));
    trace.logTransmitted(builtInfo(1, 1, 1, deviceDataPackets[0]));
    trace.logTransmitted(builtInfo(1, 2, 1, deviceDataPackets[1]));
    trace.logReceived(built(1, FrameType::RR, 3));
    trace.disable();

    SDLCParser& replay = holder.replaySource();
    FileTokenizer tokenizer(SDLCLogger::numberedFileName(folder.file("link.mtr"), 1), ';', '!');
    std::string error;
    ASSERT_TRUE(replay.parseFile(tokenizer, error)) << error;
    ASSERT_EQ(replay.frameCount(), 12u);

    LCC lcc(nullptr);
    FileTokenizer site((dataFolder() / "site.mot").string(), ',', '!');
    ASSERT_TRUE(lcc.readConfiguration(site, error, false)) << error;

    LoopbackSccDevicePair pair(holder.services());
    LoopbackSccDevicePair::End& adapter = pair.first();
    // Replay mode without pacing, so the frames run through with no replay pause between them.
    adapter.setReplayMode(true);
    adapter.setReplayPaced(false);

    SnoopDriver driver(&adapter, &lcc, holder.services());
    driver.setTransponderLink(kTransponder);
    // Empties any partial messages without writing a reset record.
    driver.clearQueue(false);
    // The run may end before start has looked, so start's answer is not asked for here.
    driver.start();
    // Done only when the replay source is used up and the monitor thread has ended on its own.
    ASSERT_TRUE(waitFor([&] { return replay.atEnd() && !driver.isActive(); }));

    std::vector<std::string> decoded;
    std::size_t endOfReplay = 0;
    std::size_t badMessages = 0;
    for (const auto& entry : holder.eventLog().cachedEntries()) {
        // Keeps decoded-message records only, leaving out system and bad-message records and every
        // frame-level type from HdlcFrame upward.
        if (entry->getType() != LogType::System && entry->getType() != LogType::BadMessage &&
            entry->getType() < LogType::HdlcFrame)
            decoded.push_back(entry->getSummaryText());
        if (entry->getSummaryText() == "END OF REPLAY")
            ++endOfReplay;
        if (entry->getType() == LogType::BadMessage)
            ++badMessages;
    }
    // The 0x11 request goes to station 2 and its reply comes after the invalid line, which must
    // not stop that decode; the two device data packets give one record.
    EXPECT_EQ(decoded, std::vector<std::string>(
                           {"DEVICE MODIFICATION REQUEST", "DEVICE MODIFICATION REPLY",
                            "EXTENDED STATUS REQUEST", "EXTENDED STATUS REPLY", "DEVICE DATA"}));
    EXPECT_EQ(endOfReplay, 1u);
    EXPECT_EQ(badMessages, 0u);
    EXPECT_EQ(window.count(WM_VESK_SNOOP_STOPPED, 0), 1u);

    Transponder* transponder = lcc.getTransponder(kTransponder);
    ASSERT_NE(transponder, nullptr);
    // Both stations saw SNRM answered by UA and sent decoded replies, so each must be connected
    // and responding.
    for (std::uint8_t address : {1, 2}) {
        bool connected = false;
        bool responding = false;
        transponder->getOutstation(address)->getConnectionState(connected, responding);
        EXPECT_TRUE(connected) << int(address);
        EXPECT_TRUE(responding) << int(address);
    }
    std::uint8_t softwareModification = 0;
    std::uint8_t storesTypeNumber = 0;
    transponder->getOutstation(1)->getDeviceModification(softwareModification, storesTypeNumber);
    // Taken from the reply bytes 0x20, 0x0A, 0xFF sent by station 1.
    EXPECT_EQ(softwareModification, 0x0A);
    EXPECT_EQ(storesTypeNumber, 0xFF);
}
