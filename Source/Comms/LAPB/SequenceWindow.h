#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

#include "MultiThread/ThreadSafeQueue.h"
#include "Utility/ByteSequence.h"

// The numbered side of a balanced link, modulo 8: the payloads waiting to be sent, the window of
// at most k sent and unacknowledged I-frames, and the three state variables. It knows nothing of
// timers or link states, so every link driver that numbers its frames can keep one (or one per
// station).
//
// Sending: V(A) is the oldest unacknowledged N(S), V(S) the N(S) of the next frame to go out and
// "sent end" one past the highest N(S) sent. V(S) lies behind the sent end only while frames go
// out again after a go-back; an N(R) is valid anywhere from V(A) to the sent end, so an
// acknowledgement of frames sent before the go-back is still taken.
//
// Receiving: V(R) and the reject condition. After one REJ, further out-of-sequence frames are
// dropped without another REJ until the expected frame arrives or the condition is cleared.
class SequenceWindow {
public:
    static constexpr std::uint32_t kModulus = 8;

    // What to do with a received I-frame.
    enum class Receipt {
        InSequence,  // N(S) = V(R): take it (V(R) has stepped on)
        Reject,      // out of sequence, first one: send REJ (the reject condition is now set)
        Drop,        // out of sequence while a REJ is outstanding: drop it silently
    };

    explicit SequenceWindow(std::uint32_t k);

    // Any thread: one payload to the back of the send queue.
    void queue(ByteSequence payload);

    // Everything else runs in the link's own thread.

    // Sequence variables to 0, reject condition cleared; returns every payload not yet
    // acknowledged or not yet sent, oldest first.
    std::vector<ByteSequence> reset();

    // True with the payload and its N(S) when a frame may go out: first the frames of a go-back,
    // then new payloads while fewer than k are unacknowledged. V(S) steps on.
    bool takeNext(ByteSequence& payload, std::uint32_t& ns);

    // Whether N(R) lies between V(A) and the sent end, both included.
    bool isValidNr(std::uint32_t nr) const;
    // Frees the frames an N(R) acknowledges (it must be valid). V(S) follows when the N(R) lies
    // beyond it: those frames arrived and need not go again.
    void acknowledge(std::uint32_t nr);
    // Acknowledges up to N(R) (it must be valid) and sends again from there, in order.
    void goBack(std::uint32_t nr);

    Receipt receive(std::uint32_t ns);
    // T1 recovery or a poll answered with V(R): a REJ is no longer outstanding.
    void clearRejectCondition() { m_rejectSent = false; }
    bool isRejectConditionSet() const { return m_rejectSent; }

    // Read-outs, any thread.
    std::uint32_t vs() const { return m_vs.load(); }
    std::uint32_t va() const { return m_va.load(); }
    std::uint32_t vr() const { return m_vr.load(); }
    // Sent in the current pass and not acknowledged: V(A) up to V(S).
    std::uint32_t outstanding() const;
    // Waiting to go out: frames to send again after a go-back, then the send queue.
    std::uint32_t waiting();
    std::uint32_t window() const { return m_k; }

    // Distance from one sequence number to another, modulo 8.
    static std::uint32_t distance(std::uint32_t from, std::uint32_t to)
    {
        return (to + kModulus - from) & (kModulus - 1);
    }

private:
    std::uint32_t sentCount() const { return distance(m_va.load(), m_sentEnd.load()); }

    const std::uint32_t m_k;
    ThreadSafeQueue<ByteSequence> m_sendQueue;
    // Payloads of N(S) V(A), V(A)+1, ... up to the sent end, oldest first.
    std::deque<ByteSequence> m_sent;
    std::atomic<std::uint32_t> m_vs{0};
    std::atomic<std::uint32_t> m_va{0};
    std::atomic<std::uint32_t> m_vr{0};
    std::atomic<std::uint32_t> m_sentEnd{0};
    std::atomic<bool> m_rejectSent{false};
};
