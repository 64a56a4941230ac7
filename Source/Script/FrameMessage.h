#pragma once

#include <cstdint>
#include <string>

#include "Protocol/VeskToOutstation.h"

// The bytes a script hands to the Engineer's Terminal in ENGTERM (SEND FRAME, SEND MESSAGE),
// carried unchanged as a message so that the driver queues, logs and frees them like its own
// requests. Never decoded, always valid; the event log files it among the terminal's requests
// ("ET Frame Message").
//
// The class also answers the parser's questions about VEHICLE[i] and ALERT[i] field names; the
// names themselves are the script language's FieldTable.
class FrameMessage final : public VeskToOutstation {
public:
    explicit FrameMessage(const ByteSequence& bytes);
    ~FrameMessage() override;

    std::string getName() const override;
    // Sets the description and is always true.
    bool describe() override;

    // True when name is a field of the alert records (alert) or of the vehicle records.
    static bool findField(const std::string& name, bool alert);
    // The field's code: ".exists" 0, the time stamp 1 to 3, vehicle fields 4 to 8, alert fields
    // 9 to 12; a value that is none of them for any other name.
    static std::int32_t findVehicleField(const std::string& name);
};
