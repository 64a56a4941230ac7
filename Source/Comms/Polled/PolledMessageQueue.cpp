/*
 * Helpers used by both ends of a polled link. Outgoing messages wait in a tagged queue. Each
 * message is cut into packets only when the previous one's packets are used up, and the front
 * packet is peeked, not popped, so an unacknowledged packet is sent again. Drops remove queued
 * messages by first payload byte or by tag and report each removed message to the router. Incoming
 * I-fields go to the assembler, and the router receives a message only when the assembler
 * completes one.
 */
#include "Comms/Polled/PolledMessageQueue.h"

#include <vector>

#include "Comms/SerialRouterLink.h"
#include "Protocol/Frames/MessagePacketizer.h"

namespace PolledMessageQueue {

void queueMessage(ThreadSafeQueue<TaggedMessage>& messages, MessageTag tag,
                  const ByteSequence& message)
{
    messages.push(TaggedMessage(tag, message));
}

void queueMessageWithHeader(ThreadSafeQueue<TaggedMessage>& messages, MessageTag tag,
                            std::uint8_t headerByte0, std::uint8_t headerByte1,
                            std::uint8_t headerByte3, const ByteSequence& message)
{
    // Packet number 0 with the flag false: the packetizer is not asked to continue a numbering.
    messages.push(TaggedMessage(tag, headerByte0, headerByte1, headerByte3, message, 0, false));
}

void queueMessageWithSequence(ThreadSafeQueue<TaggedMessage>& messages, MessageTag tag,
                              std::uint8_t headerByte0, std::uint8_t headerByte1,
                              std::uint8_t firstPacketNumber, std::uint8_t headerByte3,
                              const ByteSequence& message)
{
    // The same header fields as above, but the packetizer starts from firstPacketNumber with its
    // continuation flag set.
    messages.push(TaggedMessage(tag, headerByte0, headerByte1, headerByte3, message,
                                firstPacketNumber, true));
}

void dropWithCode(ThreadSafeQueue<TaggedMessage>& messages, std::uint8_t code,
                  SerialRouterLink& router, std::uint8_t address)
{
    // A message with an empty payload never matches a code. The router is called only after
    // removeIf has returned the removed messages, in their queue order.
    const std::vector<TaggedMessage> dropped = messages.removeIf([code](const TaggedMessage& m) {
        const ByteSequence payload = m.getPayload();
        return !payload.empty() && payload[0] == code;
    });
    for (const TaggedMessage& message : dropped)
        router.messageDiscarded(address, message.getTag());
}

void dropWithTag(ThreadSafeQueue<TaggedMessage>& messages, MessageTag tag, SerialRouterLink& router,
                 std::uint8_t address)
{
    const std::vector<TaggedMessage> dropped =
        messages.removeIf([tag](const TaggedMessage& m) { return m.getTag() == tag; });
    for (const TaggedMessage& message : dropped)
        router.messageDiscarded(address, message.getTag());
}

bool nextPacket(ThreadSafeQueue<ByteSequence>& packets, ThreadSafeQueue<TaggedMessage>& messages,
                MessageTag& currentTag, ByteSequence& packet)
{
    // Peeked, not popped. The packet stays at the front until the sender pops it on
    // acknowledgement, so a retry resends the same packet.
    if (packets.front(packet))
        return true;
    TaggedMessage message;
    // With no packet and no message, there is nothing to send.
    if (!messages.pop(message))
        return false;
    const ByteSequence payload = message.getPayload();
    ByteSequence next;
    if (message.hasHeader()) {
        MessagePacketizer packetizer(payload, message.getHeaderByte0(), message.getHeaderByte1(),
                                     message.getHeaderByte3(), message.getFirstPacketNumber(),
                                     message.continuesNumbering());
        while (packetizer.nextPacket(next))
            packets.push(next);
    } else {
        MessagePacketizer packetizer(payload);
        while (packetizer.nextPacket(next))
            packets.push(next);
    }
    // The tag changes only when a new message is cut, so it stays the tag of every packet of that
    // message.
    currentTag = message.getTag();
    // False if the packetizer gave no packets, even though the message is already taken and its
    // tag set.
    return packets.front(packet);
}

void deliverInfoField(const SDLCFrame& frame, MessageAssembler& assembler, SerialRouterLink& router,
                      std::uint8_t address)
{
    ByteSequence field;
    // A frame with no I-field adds nothing.
    if (!frame.getInfoField(field))
        return;
    ByteSequence message;
    PacketHeader header;
    // Only a true result hands on a message. Earlier packets of a message stay in the assembler.
    if (assembler.addPacket(field, message, header))
        router.receive(address, message, header, false);
}

}  // namespace PolledMessageQueue
