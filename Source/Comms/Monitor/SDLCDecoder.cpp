/*
 * Frames reach joinFrame through the two decode functions: findAssembler offers the frame and its
 * I-field to each message under way, newest first, and the first that matches takes it; when none
 * does, startMessage builds an assembler in the link's mode and keeps it at the front if it took
 * the frame. Once addFrame reports a message complete, its assembler leaves the list and
 * MessageDecoder turns the joined bytes into a message, with the configured station lookup and, on
 * the transponder link, the completing frame's first I-field byte. describeAssembler gives the
 * text of a message still under way.
 */
#include "Comms/Monitor/SDLCDecoder.h"

#include "Protocol/MessageDecoder.h"
#include "Protocol/OperatingMode.h"
#include "Utility/TextHelpers.h"

SDLCDecoder::SDLCDecoder() = default;

SDLCDecoder::~SDLCDecoder()
{
    clear();
}

void SDLCDecoder::clear()
{
    m_assemblers.clear();
}

bool SDLCDecoder::findAssembler(const SDLCFrame& frame, std::size_t& index)
{
    // The I-field is taken out once for the whole walk; a frame without one stays empty and every
    // assembler refuses it.
    ByteSequence infoField;
    frame.getInfoField(infoField);
    for (std::size_t i = 0; i < m_assemblers.size(); ++i) {
        // The walk stops at the first match, so an older message that the frame would also
        // continue is not offered it.
        if (m_assemblers[i]->matches(frame, infoField)) {
            index = i;
            return true;
        }
    }
    return false;
}

MessageAssemblerSDLC* SDLCDecoder::assemblerAt(std::size_t index) const
{
    // An index past the end gives null instead of reading outside the deque.
    return index < m_assemblers.size() ? m_assemblers[index].get() : nullptr;
}

void SDLCDecoder::removeAssembler(std::size_t index)
{
    // An index past the end leaves the list as it is.
    if (index < m_assemblers.size())
        m_assemblers.erase(m_assemblers.begin() + static_cast<std::ptrdiff_t>(index));
}

bool SDLCDecoder::startMessage(const SDLCFrame& frame, ByteSequence& bytes, bool outstationLink)
{
    auto assembler = std::make_unique<MessageAssemblerSDLC>();
    // The mode decides how addFrame and matches read the I-field: outstation packet form or 5-byte
    // transponder header.
    if (outstationLink)
        assembler->setTransponderOutstationMode();
    else
        assembler->setLccTransponderMode();
    // A one-frame message completes here and the assembler is freed at return, so nothing is added
    // to the list.
    if (assembler->addFrame(frame, bytes))
        return true;
    // A frame the assembler did not take would leave an empty message that nothing continues.
    if (assembler->getFrameCount() > 0)
        m_assemblers.push_front(std::move(assembler));
    return false;
}

bool SDLCDecoder::startOutstationMessage(const SDLCFrame& frame, ByteSequence& bytes)
{
    return startMessage(frame, bytes, true);
}

bool SDLCDecoder::startTransponderMessage(const SDLCFrame& frame, ByteSequence& bytes)
{
    return startMessage(frame, bytes, false);
}

bool SDLCDecoder::joinFrame(const SDLCFrame& frame, ByteSequence& bytes, bool outstationLink)
{
    std::size_t index = 0;
    // No message under way continues the frame, so it starts one, which may complete at once.
    if (!findAssembler(frame, index))
        return startMessage(frame, bytes, outstationLink);
    MessageAssemblerSDLC& assembler = *m_assemblers[index];
    // The reference points into the deque; complete and isAbandoned are both read before
    // removeAssembler erases it.
    const bool complete = assembler.addFrame(frame, bytes);
    // A completed message leaves the list, and so does one dropped whole for its length.
    if (complete || assembler.isAbandoned())
        removeAssembler(index);
    return complete;
}

std::unique_ptr<DraskMessage> SDLCDecoder::decodeOutstationFrame(const SDLCFrame& frame,
                                                                 bool& complete,
                                                                 ByteSequence& bytes,
                                                                 const OutstationLookup* outstation)
{
    ByteSequence message;
    // Message not complete: null, and complete and bytes are left as the caller had them.
    if (!joinFrame(frame, message, true))
        return nullptr;
    std::unique_ptr<DraskMessage> decoded;
    {
        MessageDecoder decoder(message, outstation, OperatingMode::TransponderOutstation);
        decoded = decoder.decode();
    }
    // Complete is set even when decoding gave null, so the caller can tell undecodable bytes from
    // an incomplete message.
    complete = true;
    bytes = message;
    return decoded;
}

std::unique_ptr<DraskMessage>
SDLCDecoder::decodeTransponderFrame(const SDLCFrame& frame, bool& complete, ByteSequence& bytes,
                                    const TransponderLookup* transponder)
{
    ByteSequence message;
    if (!joinFrame(frame, message, false))
        return nullptr;
    // The completing frame's first I-field byte is the acknowledgement switch of the decoder.
    ByteSequence infoField;
    frame.getInfoField(infoField);
    // An empty I-field gives a switch of 0.
    const std::uint8_t replyFlag = infoField.empty() ? 0 : infoField[0];
    std::unique_ptr<DraskMessage> decoded;
    {
        MessageDecoder decoder(message, transponder);
        decoded = decoder.decode(replyFlag);
    }
    complete = true;
    bytes = message;
    return decoded;
}

bool SDLCDecoder::describeAssembler(std::size_t index, std::string& text) const
{
    const MessageAssemblerSDLC* assembler = assemblerAt(index);
    if (!assembler)
        return false;
    // The address in octal and the bytes in hex, lines separated by CR LF.
    text = "Message address: " + byteToOctal(assembler->getAddress()) +
           "\r\nTimestamp: " + assembler->getTimestampText() +
           "\r\nFrame type: " + frameTypeShortName(assembler->getFrameType()) +
           "\r\nFrame Count: " + std::to_string(assembler->getFrameCount()) +
           "\r\n\r\nHex: " + bytesToHex(assembler->getBytes());
    return true;
}
