// The messages a script makes itself: the five script-defined classes of the links a script
// drives and the Engineer's Terminal frame message. Each keeps the script's bytes, is always
// valid and is filed under its link's event-log type.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Logger/LogClassification.h"
#include "Protocol/GenericMessages.h"
#include "Protocol/LogType.h"
#include "Script/FrameMessage.h"

namespace {

struct GenericCase {
    const char* name;
    std::unique_ptr<DraskMessage> (*make)(const ByteSequence& bytes);
    MessageFamily family;
    LogType logType;
};

template <class Message>
std::unique_ptr<DraskMessage> make(const ByteSequence& bytes)
{
    return std::make_unique<Message>(bytes);
}

const GenericCase kGeneric[] = {
    {"TPROS", make<GenericMessageTPROS>, MessageFamily::VeskToOutstation,
     LogType::GenericOutstation},
    {"LCCTPR", make<GenericMessageLCCTPR>, MessageFamily::VeskToTransponder,
     LogType::TprUserDefined},
    // A simulated outstation's own reply is an outstation message, not a transponder one.
    {"OSTPR", make<GenericMessageOSTPR>, MessageFamily::VeskToTransponder,
     LogType::GenericOutstation},
    {"TPRLCC", make<GenericMessageTPRLCC>, MessageFamily::VeskToLcc, LogType::TprUserDefined},
    {"INSTLCC", make<GenericMessageINSTLCC>, MessageFamily::InstToLcc, LogType::LccUserDefined},
};

TEST(GenericMessages, EachClassKeepsTheBytesAndTakesItsLinksLogType)
{
    const std::vector<ByteSequence> samples = {ByteSequence{0x99}, ByteSequence{0x30, 0x00, 0xFF},
                                               ByteSequence(1000, 0x7E)};
    for (const GenericCase& c : kGeneric) {
        for (const ByteSequence& bytes : samples) {
            SCOPED_TRACE(c.name);
            const std::unique_ptr<DraskMessage> message = c.make(bytes);
            EXPECT_EQ(message->getName(), "SCRIPT-DEFINED MESSAGE");
            EXPECT_TRUE(message->describe());
            EXPECT_EQ(message->getDescription(), "");
            EXPECT_EQ(message->getBytes(), bytes);
            EXPECT_EQ(message->getFamily(), c.family);
            EXPECT_EQ(classifyMessage(*message), c.logType);
        }
    }
}

TEST(GenericMessages, OnlyTheInstationClassIsOnTheLccLink)
{
    const ByteSequence bytes{0x21, 0x05};
    EXPECT_EQ(GenericMessageINSTLCC(bytes).isLccLink(), 1);
}

TEST(FrameMessage, CarriesTheBytesAndIsFiledAsAnEtFrameMessage)
{
    const ByteSequence bytes{0x00, 0x00, 0x14, 0x03};
    FrameMessage message(bytes);
    EXPECT_EQ(message.getName(), "FRAME MESSAGE");
    EXPECT_EQ(message.getBytes(), bytes);
    EXPECT_EQ(message.getFamily(), MessageFamily::VeskToOutstation);
    EXPECT_EQ(message.getDescription(), "Frame message analyse");
    EXPECT_TRUE(message.describe());
    EXPECT_EQ(message.getDescription(), "Frame message analyse");
    EXPECT_EQ(classifyEtMessage(message), LogType::EtFrameMessage);
    // Outside the terminal's log it is just another message to an outstation.
    EXPECT_EQ(classifyMessage(message), LogType::GenericOutstation);
    EXPECT_TRUE(FrameMessage(ByteSequence()).describe());
}

}  // namespace
