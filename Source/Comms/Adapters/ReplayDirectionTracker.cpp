/*
 * Keeps, for each address byte, the direction of the last non-UI frame of a replayed trace, fixes
 * once which way commands travel from the first frame with a direction, and counts an error for a
 * repeat in that direction. After each frame, account also tells the caller what to do with its
 * polled address; reset restores the starting state.
 */
#include "Comms/Adapters/ReplayDirectionTracker.h"

#include "Comms/CommsStatistics.h"

// Every entry starts at None, so the first non-UI frame to any address finds no earlier direction
// and never counts as an error.
std::array<FrameDirection, 256> ReplayDirectionTracker::filled()
{
    std::array<FrameDirection, 256> none;
    none.fill(FrameDirection::None);
    return none;
}

std::uint8_t ReplayDirectionTracker::addressByte(const SDLCFrame& frame)
{
    const ByteSequence bytes = frame.getBytes(true);
    return bytes.empty() ? 0 : bytes[0];
}

void ReplayDirectionTracker::reset()
{
    m_awaitingFirstFrame = true;
    m_firstFrameReceived = false;
    m_directionOf = filled();
}

ReplayDirectionTracker::PolledAddress
ReplayDirectionTracker::account(const SDLCFrame& frame, bool counted, CommsStatistics& statistics)
{
    const std::uint8_t address = addressByte(frame);
    const bool ui = frame.getType() == FrameType::UI;
    // Only the first frame with a direction fixes m_firstFrameReceived; later frames leave it as
    // it is, whichever way they go.
    switch (frame.getDirection()) {
    case FrameDirection::Received:
        if (m_awaitingFirstFrame) {
            m_firstFrameReceived = true;
            m_awaitingFirstFrame = false;
        }
        if (!ui) {
            // Example: the trace opens with a received frame; two non-UI received frames to
            // address 5 with no transmitted one to 5 between them count one error for 5. UI frames
            // neither count nor change the record.
            if (m_directionOf[address] == FrameDirection::Received && m_firstFrameReceived) {
                statistics.countError(address);
            }
            m_directionOf[address] = FrameDirection::Received;
        }
        if (counted) {
            statistics.signalReceive();
            statistics.countReceived(address);
        }
        return PolledAddress::Keep;
    case FrameDirection::Transmitted:
        if (m_awaitingFirstFrame) {
            m_firstFrameReceived = false;
            m_awaitingFirstFrame = false;
        }
        if (!ui) {
            if (m_directionOf[address] == FrameDirection::Transmitted && !m_firstFrameReceived) {
                statistics.countError(address);
            }
            m_directionOf[address] = FrameDirection::Transmitted;
        }
        if (counted) {
            statistics.signalTransmit();
            statistics.countTransmitted(address);
            // A counted transmission makes its address the polled one, and an uncounted one clears
            // it. A received frame never changes the polled address.
            return PolledAddress::Set;
        }
        return PolledAddress::Clear;
    case FrameDirection::None:
    default:
        // A frame with no direction wipes the record of its address, so the next frame to that
        // address cannot count an error.
        m_directionOf[address] = FrameDirection::None;
        return PolledAddress::Keep;
    }
}
