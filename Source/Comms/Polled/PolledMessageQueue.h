#pragma once

#include <cstdint>

#include "MultiThread/ThreadSafeQueue.h"
#include "Protocol/Frames/MessageAssembler.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Protocol/Frames/TaggedMessage.h"
#include "Utility/ByteSequence.h"

class SerialRouterLink;

// What both ends of a polled link do alike with their outgoing messages and incoming I-fields.
namespace PolledMessageQueue {

void queueMessage(ThreadSafeQueue<TaggedMessage>& messages, MessageTag tag,
                  const ByteSequence& message);
void queueMessageWithHeader(ThreadSafeQueue<TaggedMessage>& messages, MessageTag tag,
                            std::uint8_t headerByte0, std::uint8_t headerByte1,
                            std::uint8_t headerByte3, const ByteSequence& message);
void queueMessageWithSequence(ThreadSafeQueue<TaggedMessage>& messages, MessageTag tag,
                              std::uint8_t headerByte0, std::uint8_t headerByte1,
                              std::uint8_t firstPacketNumber, std::uint8_t headerByte3,
                              const ByteSequence& message);

// Keep the order of the rest; each dropped message is reported to messageDiscarded after the
// queue's lock is released.
void dropWithCode(ThreadSafeQueue<TaggedMessage>& messages, std::uint8_t code,
                  SerialRouterLink& router, std::uint8_t address);
void dropWithTag(ThreadSafeQueue<TaggedMessage>& messages, MessageTag tag, SerialRouterLink& router,
                 std::uint8_t address);

// The front packet still to send; when none is left, the next message is cut into packets and
// its tag becomes the current one.
bool nextPacket(ThreadSafeQueue<ByteSequence>& packets, ThreadSafeQueue<TaggedMessage>& messages,
                MessageTag& currentTag, ByteSequence& packet);

// Adds the frame's I-field to the assembler and hands a completed message to the router.
void deliverInfoField(const SDLCFrame& frame, MessageAssembler& assembler, SerialRouterLink& router,
                      std::uint8_t address);

}  // namespace PolledMessageQueue
