#pragma once

#include "ETerminal/Bytestring.h"

#include <cstddef>
#include <cstdint>

// The Engineer's Terminal framing on a COM port, both directions: a 16-bit big-endian count N,
// then the N message bytes (code byte first). No delimiter, no checksum: a frame ends when N bytes
// have followed the count. A receiver accepts N from 1 to 8190.
//
// Receiving: feed every byte to take(); the answer says whether the frame needs more bytes, is
// complete (message() and messageLength() give it, frame() the bytes with the count), or the bytes
// collected so far are garbage (frame() still holds them for the log until clear()). After
// Complete or Garbage the caller logs what it needs and calls clear(); a byte taken without
// clear() starts a new frame all the same.
class EtFraming {
public:
    enum class Outcome {
        More,
        Complete,
        Garbage,
    };

    static constexpr std::size_t kHeaderLength = 2;
    // The largest count a receiver accepts (a frame of 8192 bytes).
    static constexpr std::size_t kMaxReceivedMessage = 8190;
    static constexpr std::size_t kMaxReceivedFrame = kMaxReceivedMessage + kHeaderLength;
    // The largest message a send buffer holds with its count.
    static constexpr std::size_t kMaxSentMessage = Bytestring::kMaxLength - kHeaderLength;

    // Builds the frame of a message into out (emptied first). A message longer than a frame
    // buffer holds is refused: false, and out stays empty, so nothing goes out under a wrong count.
    static bool frame(const std::uint8_t* message, std::size_t count, Bytestring& out);

    Outcome take(std::uint8_t byte);

    // The bytes collected for the current frame, count included.
    const Bytestring& frame() const { return m_buffer; }
    // The message of a complete frame (code byte first); empty before it is complete.
    const std::uint8_t* message() const { return m_buffer.data() + kHeaderLength; }
    std::size_t messageLength() const { return m_complete ? m_buffer.length() - kHeaderLength : 0; }

    bool isEmpty() const { return m_buffer.isEmpty(); }
    void clear();

private:
    Bytestring m_buffer;
    bool m_complete = false;
    bool m_finished = false;
};
