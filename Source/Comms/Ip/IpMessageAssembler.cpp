#include "Comms/Ip/IpMessageAssembler.h"

#include "Comms/Ip/DataPacket.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr std::uint8_t Delimiter[4] = {0x9B, 0x40, 0x64, 0x4F};
constexpr std::uint32_t MaxAnnounced = IpMessageAssembler::FrameLimit - 4;
}  // namespace

IpMessageAssembler::IpMessageAssembler() = default;

void IpMessageAssembler::reset()
{
    m_buffer.clear();
    m_announced = 0;
}

std::int32_t IpMessageAssembler::findDelimiter(std::uint32_t announced) const
{
    const std::uint8_t* bytes = m_buffer.data();
    const std::size_t total = m_buffer.size();
    // A message may itself hold the delimiter's bytes: where the whole announced frame is there,
    // the delimiter at its announced end wins.
    if (announced <= MaxAnnounced && total >= announced + 4 &&
        std::equal(std::begin(Delimiter), std::end(Delimiter), bytes + announced))
        return static_cast<std::int32_t>(announced);
    const std::uint8_t* found =
        std::search(bytes, bytes + total, std::begin(Delimiter), std::end(Delimiter));
    return found == bytes + total ? -1 : static_cast<std::int32_t>(found - bytes);
}

int IpMessageAssembler::assemble(const ByteSequence& received, ByteSequence& output,
                                 std::int32_t& position, std::int32_t& libraryResult,
                                 bool expectLcc)
{
    m_buffer = received;  // shares the caller's bytes, no copy
    const std::int64_t total = static_cast<std::int64_t>(m_buffer.size());
    position = -1;
    int status = Incomplete;
    output = m_buffer;

    if (total >= 4) {
        const std::uint8_t* bytes =
            m_buffer.data();  // read only: the bytes stay shared with the caller
        const std::uint32_t announced = (std::uint32_t(bytes[0]) << 24) |
                                        (std::uint32_t(bytes[1]) << 16) |
                                        (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
        m_announced = static_cast<std::int32_t>(announced);
        // Read unsigned, so that a length field of 2^31 or more is over the limit too.
        const bool lengthOver = announced > MaxAnnounced;
        position = findDelimiter(announced);

        if (position >= 0) {
            const std::int64_t end = std::int64_t(position) + 4;
            if (lengthOver || end > FrameLimit) {
                status = TooLong;
                if (total > FrameLimit)
                    output = m_buffer.mid(0, static_cast<std::size_t>(end));
            } else if (std::uint32_t(position) < announced) {
                status = DelimiterTooEarly;
            } else if (std::uint32_t(position) == announced) {
                const ByteSequence frame = m_buffer.mid(0, static_cast<std::size_t>(end));
                const std::int32_t result = unwrap(frame, output, expectLcc);
                if (result == 0) {
                    status = total == end ? Complete : CompleteWithMore;
                } else {
                    status = total == end ? Bad : BadWithMore;
                    libraryResult = result;
                }
            } else {
                status = BadWithMore;
            }
        } else if (lengthOver || total > FrameLimit) {
            if (total > FrameLimit) {
                status = NoDelimiter;
                output = m_buffer.mid(0, FrameLimit);
            } else {
                status = Bad;
            }
        }
    }
    reset();
    return status;
}

std::int32_t IpMessageAssembler::unwrap(const ByteSequence& frame, ByteSequence& output,
                                        bool expectLcc)
{
    const DataPacket source(frame);
    DataPacket destination;
    std::uint8_t pidHigh = 0;
    std::uint8_t pidLow = 0;
    const std::int32_t result = m_library.unwrap(source, destination, pidHigh, pidLow, false);
    if (result != 0) {
        output = frame;
        return result;
    }
    if (pidHigh != 0x80 || pidLow != (expectLcc ? 0x00 : 0x01)) {
        output = frame;
        return OstrelDLLFunc::LibraryMissing;
    }
    output = destination.toByteSequence();
    return 0;
}
