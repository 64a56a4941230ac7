#include "Script/FrameMessage.h"

#include <mutex>

#include "Logger/LogClassification.h"
#include "Script/FieldTable.h"

namespace {

// The message table cannot name a class of this folder: its row goes in before the first
// message of the class exists, so before it can be logged.
void addFrameMessageRow()
{
    static std::once_flag once;
    std::call_once(once, [] {
        addLogClassification(LogClassificationTable::EngineersTerminal,
                             MessageFamily::VeskToOutstation, typeid(FrameMessage),
                             LogType::EtFrameMessage);
    });
}

}  // namespace

FrameMessage::FrameMessage(const ByteSequence& bytes) : VeskToOutstation(bytes)
{
    addFrameMessageRow();
    describe();
}

FrameMessage::~FrameMessage() = default;

std::string FrameMessage::getName() const
{
    return "FRAME MESSAGE";
}

bool FrameMessage::describe()
{
    m_description = "Frame message analyse";
    return true;
}

bool FrameMessage::findField(const std::string& name, bool alert)
{
    return FieldTable::findField(name, alert ? FieldTable::kAlertTable : FieldTable::kVehicleTable);
}

std::int32_t FrameMessage::findVehicleField(const std::string& name)
{
    return FieldTable::findVehicleField(name);
}
