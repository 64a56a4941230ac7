#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "Comms/Monitor/MessageAssemblerSDLC.h"
#include "Protocol/DraskMessage.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Utility/ByteSequence.h"

class OutstationLookup;
class TransponderLookup;

// Joins the application messages of a monitored link from its frames, whatever their
// interleaving, and decodes each one that completes. One assembler per message under way, the
// newest first; a frame goes to the first that it continues, or starts a new message. A message
// whose frames stop coming stays until the list is cleared.
//
// Not locked: the monitor uses it from one thread at a time under its own lock.
class SDLCDecoder {
public:
    SDLCDecoder();
    ~SDLCDecoder();
    SDLCDecoder(const SDLCDecoder&) = delete;
    SDLCDecoder& operator=(const SDLCDecoder&) = delete;

    // The outstation link of one transponder; the outstation is the configured one of the frame's
    // address, or null. Null while the message is not complete (complete is left as it was);
    // once it is: complete set, its bytes in bytes, and the decoded message, or null when the
    // bytes do not decode.
    std::unique_ptr<DraskMessage> decodeOutstationFrame(const SDLCFrame& frame, bool& complete,
                                                        ByteSequence& bytes,
                                                        const OutstationLookup* outstation);
    // The LCC-transponder link; the transponder is the configured one of the frame's address, or
    // null.
    std::unique_ptr<DraskMessage> decodeTransponderFrame(const SDLCFrame& frame, bool& complete,
                                                         ByteSequence& bytes,
                                                         const TransponderLookup* transponder);

    // The newest message under way that the frame continues (its index, 0 = newest).
    bool findAssembler(const SDLCFrame& frame, std::size_t& index);
    // Null for an index at or past the number of assemblers.
    MessageAssemblerSDLC* assemblerAt(std::size_t index) const;
    void removeAssembler(std::size_t index);
    void clear();
    std::size_t getNumberOfAssemblers() const { return m_assemblers.size(); }

    // A new message from the frame: true when the frame alone completes it (then nothing stays in
    // the list). A frame that carries nothing to join starts nothing.
    bool startOutstationMessage(const SDLCFrame& frame, ByteSequence& bytes);
    bool startTransponderMessage(const SDLCFrame& frame, ByteSequence& bytes);

    // The text of the message under way at the index (0 = newest); false past the last.
    bool describeAssembler(std::size_t index, std::string& text) const;

private:
    // The frame added to the message it continues, or to a new one; true when a message completed.
    bool joinFrame(const SDLCFrame& frame, ByteSequence& bytes, bool outstationLink);
    bool startMessage(const SDLCFrame& frame, ByteSequence& bytes, bool outstationLink);

    std::deque<std::unique_ptr<MessageAssemblerSDLC>> m_assemblers;
};
