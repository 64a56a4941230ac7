/*
 * Checks both classifications of the seven STL messages: classifyEtMessage gives each its own
 * number from 34 to 40, while classifyMessage puts the requests and the baud rate set under
 * GenericOutstation, the baud rate reply under System, and the fault report and loop status
 * replies under their own types.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Logger/LogClassification.h"
#include "Protocol/EngineersTerminal/StlBaudRateReply.h"
#include "Protocol/EngineersTerminal/StlBaudRateRequest.h"
#include "Protocol/EngineersTerminal/StlBaudRatesSet.h"
#include "Protocol/EngineersTerminal/StlFaultReportReply.h"
#include "Protocol/EngineersTerminal/StlFaultReportRequest.h"
#include "Protocol/EngineersTerminal/StlLoopStatusReply.h"
#include "Protocol/EngineersTerminal/StlLoopStatusRequest.h"

// The STL messages on the Engineer's Terminal link, and the two long replies in the message log.
TEST(StlLogTypeTest, EachStlMessageHasItsType)
{
    // Holds unique_ptr members, so the array is built in place and read only by reference.
    const struct {
        std::unique_ptr<DraskMessage> message;
        int etType;
        LogType messageType;
    } cases[] = {
        {std::make_unique<StlBaudRatesSet>(), 34, LogType::GenericOutstation},
        {std::make_unique<StlBaudRateRequest>(), 35, LogType::GenericOutstation},
        {std::make_unique<StlBaudRateReply>(ByteSequence{0xC9}), 36, LogType::System},
        {std::make_unique<StlFaultReportRequest>(), 37, LogType::GenericOutstation},
        {std::make_unique<StlFaultReportReply>(ByteSequence{0xC4}), 38,
         LogType::StlFaultReportReply},
        {std::make_unique<StlLoopStatusRequest>(), 39, LogType::GenericOutstation},
        {std::make_unique<StlLoopStatusReply>(ByteSequence{0xDA}), 40, LogType::StlLoopStatusReply},
    };
    for (const auto& c : cases) {
        // Names the message in every failure raised during this iteration.
        SCOPED_TRACE(c.message->getName());
        EXPECT_EQ(toInt(classifyEtMessage(*c.message)), c.etType);
        EXPECT_EQ(classifyMessage(*c.message), c.messageType);
    }
}
