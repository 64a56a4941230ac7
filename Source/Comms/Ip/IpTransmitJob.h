#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "Utility/ByteSequence.h"
#include "Utility/Socket.h"

// One message on its way into a non-blocking socket: what the socket did not take this cycle
// goes in the next ones, before anything else. Raw messages go in pieces (each piece announced
// once); a frame is one piece.
class IpTransmitJob {
public:
    enum Outcome {
        Done,     // nothing (more) to send
        Waiting,  // the socket is full; the rest goes later
        Failed,   // the socket refused the bytes; the job is dropped
    };

    void set(ByteSequence bytes, std::size_t pieceSize)
    {
        m_bytes = std::move(bytes);
        m_offset = 0;
        m_pieceSize = pieceSize == 0 ? m_bytes.size() : pieceSize;
        m_announced = false;
    }
    void clear() { set(ByteSequence(), 0); }
    bool busy() const { return m_offset < m_bytes.size(); }
    std::size_t remaining() const { return m_bytes.size() - m_offset; }

    // pieceStarted() runs before the first byte of each piece is written.
    template <typename PieceStarted>
    Outcome writeTo(Socket& socket, PieceStarted pieceStarted)
    {
        while (busy()) {
            const std::size_t intoPiece = m_offset % m_pieceSize;
            if (intoPiece == 0 && !m_announced)
                pieceStarted();
            m_announced = true;
            const std::size_t count = std::min(m_pieceSize - intoPiece, remaining());
            const int sent = socket.write(m_bytes.data() + m_offset, static_cast<int>(count));
            if (sent > 0) {
                m_offset += static_cast<std::size_t>(sent);
                if (m_offset % m_pieceSize == 0)
                    m_announced = false;  // the next piece is announced in its turn
                continue;
            }
            if (Socket::getLastError() == Socket::ErrorWouldBlock)
                return Waiting;
            clear();
            return Failed;
        }
        return Done;
    }

private:
    ByteSequence m_bytes;
    std::size_t m_offset = 0;
    std::size_t m_pieceSize = 0;
    bool m_announced = false;  // the piece at the offset has been announced
};
