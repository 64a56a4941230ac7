#pragma once

#include <cstdint>

#include "Protocol/Frames/MessageHeader.h"
#include "Utility/ByteSequence.h"

// What the message router tells a running test script and asks of it. The script runtime's
// processor implements it; the router skips every hook while none is bound.
class ScriptHooks {
public:
    virtual ~ScriptHooks() = default;

    // A message was queued (tag 0 for broadcasts and untracked sends); the script keeps it as
    // its last transmitted message.
    virtual void noteTransmittedMessage(std::uint8_t address, MessageTag tag,
                                        const ByteSequence& message) = 0;
    // A queued message was delivered (true) or dropped unsent (false).
    virtual void noteLinkActivity(std::uint8_t address, MessageTag tag, bool delivered) = 0;
    // A valid received message, for the script's receive queue.
    virtual void receiveMessage(std::uint8_t address, const ByteSequence& message) = 0;
    // A device used up its resends; a running script stops. Never called under a router lock.
    virtual void deviceNotResponding(std::uint8_t address) = 0;
    // Whether the loaded script's MODE line named a configuration file.
    virtual bool usesConfiguration() const = 0;
    // The script's transponder address (SETTPR), 0 when none was set.
    virtual std::uint8_t getTransponderAddress() const = 0;
};
