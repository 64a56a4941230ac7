#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Logger/LogClassification.h"
#include "Protocol/MessageTable.h"

namespace {

// A class of a family with no type in the table takes this (outstation and transponder
// families; the instation-LCC families depend on the message's link flag).
LogType familyDefault(MessageFamily family)
{
    switch (family) {
    case MessageFamily::VeskToOutstation:
        return LogType::GenericOutstation;
    case MessageFamily::VeskToTransponder:
    case MessageFamily::VeskToLcc:
        return LogType::TprUserDefined;
    default:
        return LogType::System;
    }
}

}  // namespace

// Every decoded class is logged with its row's types: the classification reads the table.
TEST(LogClassificationTest, DecodedMessagesTakeTheirRowsTypes)
{
    for (const MessageRow& row : messageRows()) {
        if (row.tables.empty() || row.family == MessageFamily::InstToLcc ||
            row.family == MessageFamily::LccToInst) {
            continue;
        }
        SCOPED_TRACE(row.name);
        ByteSequence bytes(80, 0);
        bytes[0] = row.code;
        // The transponder link's TRAFFIC DATA takes its lane count in that link's mode.
        OperatingMode mode = OperatingMode::TransponderOutstation;
        if (row.tables.has(DecodeTable::TransponderLink)) {
            mode = OperatingMode::LccTransponder;
        } else if (row.tables.has(DecodeTable::SimTransponder)) {
            mode = OperatingMode::TransponderSimulation;
        }
        const MessageDecoder decoder(bytes, nullptr, mode);
        const std::unique_ptr<DraskMessage> message = row.factory(decoder, {});
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(classifyMessage(*message), row.logType.value_or(familyDefault(row.family)));
        EXPECT_EQ(classifyEtMessage(*message), row.engineersTerminalType.value_or(LogType::System));
    }
}
