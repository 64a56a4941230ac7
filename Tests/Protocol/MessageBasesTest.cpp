/*
 * Checks behaviour shared by the message base classes in every family. Each class reports its
 * family and that family's name. Every received outstation-link class refuses empty input and
 * every too-short prefix of a valid message. A received message keeps its own copy of its bytes, a
 * copy carries bytes, description and decoded fields, and the LCC-link flag can be stored and
 * replaced without touching the bytes. Four minimal subclasses supply the LCC-link families, and
 * one helper builds every received outstation-link class from the same bytes so the loops can
 * treat them alike.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Protocol/EngineersTerminal/HostStatus.h"
#include "Protocol/EngineersTerminal/LoggingControl.h"
#include "Protocol/EngineersTerminal/StationStatusData.h"
#include "Protocol/EngineersTerminal/StationStatusRequest.h"
#include "Protocol/InstToLcc.h"
#include "Protocol/LccToInst.h"
#include "Protocol/LccToVesk.h"
#include "Protocol/Outstation/AlertAcknowledge.h"
#include "Protocol/Outstation/DeviceModificationReply.h"
#include "Protocol/Outstation/DeviceModificationRequest.h"
#include "Protocol/Outstation/DraskAlert.h"
#include "Protocol/Outstation/ExtendedStatusReply.h"
#include "Protocol/Outstation/ExtendedStatusRequest.h"
#include "Protocol/Outstation/OutstationUpdateTime.h"
#include "Protocol/Outstation/TrafficData.h"
#include "Protocol/Outstation/VehicleData.h"
#include "Protocol/VeskToLcc.h"

namespace {

// Minimal classes of the LCC-link families, as those families will derive them.
class LinkRequest : public InstToLcc {
public:
    // Sending constructor: the flag goes to the base and the body is a single byte, which
    // describe() accepts because it checks only for a length of one.
    explicit LinkRequest(std::uint8_t flag) : InstToLcc(flag) { m_bytes.assign(0x36); }
    // Receiving constructor: the caller's bytes are kept as given, so describe() succeeds only if
    // exactly one byte was passed.
    LinkRequest(const ByteSequence& bytes, std::uint8_t flag) : InstToLcc(bytes, flag) {}
    std::string getName() const override { return "RESET"; }
    bool describe() override { return m_bytes.size() == 1; }
};

// Its describe() always succeeds, so any received body, including an empty one, is accepted.
class LinkReply : public LccToInst {
public:
    explicit LinkReply(std::uint8_t flag) : LccToInst(flag) { m_bytes.assign(0x3F); }
    LinkReply(const ByteSequence& bytes, std::uint8_t flag) : LccToInst(bytes, flag) {}
    std::string getName() const override { return "LCC MODE"; }
    bool describe() override { return true; }
};

// This family has only a receiving constructor, and its base takes no LCC-link flag.
class SimRequest : public LccToVesk {
public:
    explicit SimRequest(const ByteSequence& bytes) : LccToVesk(bytes) {}
    std::string getName() const override { return "RESET"; }
    bool describe() override { return true; }
};

// Default construction builds a sent body of one byte, with no flag and no received bytes.
class SimReply : public VeskToLcc {
public:
    SimReply() { m_bytes.assign(0x36); }
    std::string getName() const override { return "MESSAGE ACKNOWLEDGE"; }
    bool describe() override { return true; }
};

// Builds one instance of every received outstation-link class from the same bytes. TrafficData
// appears twice, with second arguments 1 and 0; the prefix test reads that value back through
// getLaneCount() to find the header-only instance.
std::vector<std::unique_ptr<DraskMessage>> receivedOutstationLinkMessages(const ByteSequence& bytes)
{
    std::vector<std::unique_ptr<DraskMessage>> messages;
    messages.push_back(std::make_unique<OutstationUpdateTime>(bytes));
    messages.push_back(std::make_unique<DeviceModificationRequest>(bytes));
    messages.push_back(std::make_unique<ExtendedStatusRequest>(bytes));
    messages.push_back(std::make_unique<AlertAcknowledge>(bytes));
    messages.push_back(std::make_unique<DeviceModificationReply>(bytes));
    messages.push_back(std::make_unique<ExtendedStatusReply>(bytes));
    messages.push_back(std::make_unique<DraskAlert>(bytes));
    messages.push_back(std::make_unique<TrafficData>(bytes, 1));
    messages.push_back(std::make_unique<TrafficData>(bytes, 0));
    messages.push_back(std::make_unique<VehicleData>(bytes));
    messages.push_back(std::make_unique<HostStatus>(bytes));
    messages.push_back(std::make_unique<StationStatusData>(bytes));
    return messages;
}

}  // namespace

// Each case pairs a message with its expected family and the exact text messageFamilyName() must
// give for it.
TEST(MessageBases, EveryClassReportsItsFamily)
{
    const ByteSequence none;
    struct Case {
        std::unique_ptr<DraskMessage> message;
        MessageFamily family;
        const char* familyName;
    };
    Case cases[] = {
        {std::make_unique<DeviceModificationRequest>(), MessageFamily::VeskToOutstation,
         "VeskToOutstation"},
        {std::make_unique<LoggingControl>(1, false, false), MessageFamily::VeskToOutstation,
         "VeskToOutstation"},
        {std::make_unique<HostStatus>(none), MessageFamily::OutstationToVesk, "OutstationToVesk"},
        {std::make_unique<VehicleData>(none), MessageFamily::OutstationToVesk, "OutstationToVesk"},
        {std::make_unique<StationStatusRequest>(), MessageFamily::VeskToTransponder,
         "VeskToTransponder"},
        {std::make_unique<StationStatusData>(none), MessageFamily::TransponderToVesk,
         "TransponderToVesk"},
        {std::make_unique<SimRequest>(none), MessageFamily::LccToVesk, "LccToVesk"},
        {std::make_unique<SimReply>(), MessageFamily::VeskToLcc, "VeskToLcc"},
        {std::make_unique<LinkReply>(none, 0), MessageFamily::LccToInst, "LccToInst"},
        {std::make_unique<LinkRequest>(1), MessageFamily::InstToLcc, "InstToLcc"},
    };
    for (const Case& c : cases) {
        // The message name is streamed only to identify a failing case.
        EXPECT_EQ(c.message->getFamily(), c.family) << c.message->getName();
        EXPECT_STREQ(messageFamilyName(c.message->getFamily()), c.familyName);
    }
    // Within a family the class is told apart by its type.
    const DraskMessage& reply = *cases[3].message;
    // cases[3] is the VehicleData entry, which shares OutstationToVesk with HostStatus, so only
    // the dynamic type tells them apart.
    EXPECT_NE(dynamic_cast<const VehicleData*>(&reply), nullptr);
    EXPECT_EQ(dynamic_cast<const HostStatus*>(&reply), nullptr);
}

TEST(MessageBases, EmptyBytesAreRefusedByEveryReceivedClass)
{
    // Empty input must leave every received class with length 0, no bytes and code 0, and
    // describe() must refuse it.
    for (const auto& message : receivedOutstationLinkMessages(ByteSequence())) {
        EXPECT_EQ(message->getLength(), 0u);
        EXPECT_TRUE(message->getBytes().empty());
        EXPECT_EQ(message->getCode(), 0);
        EXPECT_FALSE(message->describe()) << message->getName();
    }
}

TEST(MessageBases, EveryPrefixOfAValidMessageIsReadSafely)
{
    // Every class is handed every shorter prefix of valid messages: each is refused, and none is
    // read past its end (the sanitizer build would report it).
    const ByteSequence valid[] = {
        {0x01, 0x17, 0x3B, 0x3B},
        {0x20, 0x0A, 0xFF},
        {0x21, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0x34},
        {0x30, 0x0C, 0x00, 0x00, 0x01, 0x07, 0x02, 0x05},
        {0x31, 0x08, 0x1E, 0x00, 0xAB, 0xCD, 0x0F, 0x1F, 0x64, 1, 2, 3, 4, 5, 6},
        {0x33, 0x0A, 0x1E, 0x2D, 0x1F, 0x50, 0x2D, 0x0C},
        {0x24, 0x01, 0x0A, 0x02},
        {0x25, 0x12, 0x34, 0x08, 0x00, 0x3B, 0, 1, 0, 2, 0,    3,
         0,    4,    0,    5,    0,    6,    0, 7, 0, 8, 0x0A, 0x05},
    };
    for (const ByteSequence& full : valid) {
        for (std::size_t length = 0; length < full.size(); ++length) {
            // Lengths run from 0 to size - 1, so the full valid message itself is never passed
            // here.
            const ByteSequence prefix = full.mid(0, length);
            for (const auto& message : receivedOutstationLinkMessages(prefix)) {
                // With a lane count of 0 TRAFFIC DATA reads no site record: any 8 bytes will do.
                const auto* traffic = dynamic_cast<const TrafficData*>(message.get());
                // length >= 8 is tested before prefix[0] is read, so the empty prefix is never
                // indexed. For example, the fifteen-byte message starting 0x31 has prefixes of
                // lengths 8 to 14, so those seven must be accepted by the lane-count-0 TrafficData
                // and refused by every other class.
                const bool headerOnly =
                    traffic && traffic->getLaneCount() == 0 && length >= 8 && prefix[0] == 0x31;
                EXPECT_EQ(message->describe(), headerOnly) << message->getName() << " " << length;
            }
        }
    }
}

TEST(MessageBases, ReceivedMessageKeepsItsOwnBytes)
{
    // These are the same three bytes that CopyIsAValue decodes successfully.
    ByteSequence bytes{0x20, 0x0A, 0xFF};
    DeviceModificationReply reply(bytes);
    // The description stays empty until describe() is called.
    EXPECT_TRUE(reply.getDescription().empty());
    // Changing the caller's sequence after construction must not reach the reply's stored bytes.
    bytes[1] = 0x0B;
    bytes.append(0x00);
    EXPECT_EQ(reply.getBytes(), (ByteSequence{0x20, 0x0A, 0xFF}));
    // ASSERT stops the test here, so the description is checked only after a successful
    // describe().
    ASSERT_TRUE(reply.describe());
    EXPECT_FALSE(reply.getDescription().empty());
}

TEST(MessageBases, CopyIsAValue)
{
    DeviceModificationReply original(ByteSequence{0x20, 0x0A, 0xFF});
    ASSERT_TRUE(original.describe());
    // The copy is made after describe(), so the decoded state must travel with it.
    DeviceModificationReply copy = original;
    EXPECT_EQ(copy.getBytes(), original.getBytes());
    EXPECT_EQ(copy.getDescription(), original.getDescription());
    std::uint8_t modification = 0;
    std::uint8_t storesType = 0;
    // Bytes 1 and 2 of the body come back as the modification (0x0A) and the stores type (0xFF).
    copy.getModification(modification, storesType);
    EXPECT_EQ(modification, 0x0A);
    EXPECT_EQ(storesType, 0xFF);
}

TEST(MessageBases, LccLinkFlagIsKeptAndReplaced)
{
    LinkRequest sent(1);
    // The flag given at construction is what isLccLink() reports.
    EXPECT_EQ(sent.isLccLink(), 1);
    EXPECT_EQ(sent.getBytes(), ByteSequence{0x36});
    // Replacing the flag must leave the one-byte body unchanged.
    sent.setLccLink(0);
    EXPECT_EQ(sent.isLccLink(), 0);
    EXPECT_EQ(sent.getBytes(), ByteSequence{0x36});

    // A received reply keeps its four bytes and stays undescribed, so its description is empty.
    LinkReply received(ByteSequence{0xBF, 0x01, 0x00, 0x00}, 0);
    EXPECT_EQ(received.isLccLink(), 0);
    EXPECT_EQ(received.getLength(), 4u);
    EXPECT_TRUE(received.getDescription().empty());
    received.setLccLink(1);
    EXPECT_EQ(received.isLccLink(), 1);
    EXPECT_EQ(received.getBytes(), (ByteSequence{0xBF, 0x01, 0x00, 0x00}));

    // Both sides of the link have both kinds of constructor.
    LinkReply sentReply(0);
    EXPECT_EQ(sentReply.isLccLink(), 0);
    EXPECT_EQ(sentReply.getBytes(), ByteSequence{0x3F});
    // One byte is exactly what LinkRequest::describe() accepts, but it sets no text, so the
    // description stays empty.
    LinkRequest receivedRequest(ByteSequence{0x36}, 1);
    EXPECT_EQ(receivedRequest.isLccLink(), 1);
    EXPECT_TRUE(receivedRequest.describe());
    EXPECT_TRUE(receivedRequest.getDescription().empty());
}
