#pragma once

#include <array>
#include <cstdint>

#include "Protocol/Frames/SDLCFrame.h"

class SequenceWindow;

// Why a well-formed frame is refused with FRMR; the numbers are the link driver's read-out.
enum class FrameRejectReason : std::int32_t {
    None = 0,
    ControlField = 1,    // W: a kind the link does not take, or a command kind as a response
    UnexpectedInfo = 2,  // W and X: an I-field where none is permitted
    InfoTooLong = 3,     // Y: an I-field longer than N1 allows
    InvalidNr = 4,       // Z: N(R) outside V(A) to the highest N(S) sent plus one
};

// The W, X, Y and Z bits of an FRMR for a reason.
struct FrameRejectBits {
    bool w = false;
    bool x = false;
    bool y = false;
    bool z = false;
};
FrameRejectBits frameRejectBits(FrameRejectReason reason);

// The check every received frame passes before it reaches a link state: does it belong to the
// link, is it well formed for its kind, does its N(R) fit the window. It keeps no link state;
// it only counts what it drops, by reason.
class FrameGate {
public:
    // Why a frame was dropped without an answer.
    enum class Drop : std::int32_t {
        Damaged = 0,     // under 4 octets or a wrong FCS: damaged on the line, not the peer's doing
        ForeignAddress,  // neither link address
        Refused,         // rejected outside information transfer, where no FRMR is sent
        NoInfoField,     // an I-frame without I-field, or an FRMR of the wrong length
        Count
    };

    // What the link does with a frame.
    enum class Action {
        Accept,   // on to the frame actions of the link state
        Drop,     // nothing: dropped
        Reject,   // FRMR with the reason (only in information transfer)
        AnswerDm  // a poll command of a kind the link does not take, outside information
                  // transfer: DM with F=1
    };

    struct Verdict {
        Action action = Action::Drop;
        FrameRejectReason reason = FrameRejectReason::None;
        bool command = false;        // came with the receive command address
        bool pollCommand = false;    // a command with P=1
        bool finalResponse = false;  // a response with F=1
        bool pollFinal = false;
        std::uint8_t control = 0;
    };

    static constexpr std::int32_t kMaxFrameOctets = 68;  // N1 / 8

    void setAddresses(std::uint8_t receiveCommand, std::uint8_t receiveResponse);

    // window may be null for a link without numbered frames in its current state; then every
    // N(R) passes.
    Verdict check(const SDLCFrame& frame, bool informationTransfer, const SequenceWindow* window);

    std::uint32_t dropCount(Drop reason) const { return m_drops[static_cast<std::size_t>(reason)]; }

private:
    Verdict drop(Verdict verdict, Drop reason);
    Verdict reject(Verdict verdict, FrameRejectReason reason, bool informationTransfer);

    std::uint8_t m_receiveCommand = 0;
    std::uint8_t m_receiveResponse = 0;
    std::array<std::uint32_t, static_cast<std::size_t>(Drop::Count)> m_drops{};
};
