/*
 * Keeps the numbered state of one end of a modulo-8 link: payloads wait in a thread-safe queue,
 * takeNext moves them into m_sent as they are first sent, and acknowledge and goBack trim m_sent
 * from the front while moving V(A) and V(S). The sent end marks where new payloads join m_sent, so
 * V(S) behind it means a go-back pass is reading stored payloads again. reset hands back
 * everything unacknowledged or unsent and zeroes all numbers.
 */
#include "Comms/LAPB/SequenceWindow.h"

#include <utility>

namespace {
// kModulus is 8, so the mask is 7 and every step wraps: (7 + 1) & 7 = 0.
constexpr std::uint32_t kMask = SequenceWindow::kModulus - 1;
}

SequenceWindow::SequenceWindow(std::uint32_t k) : m_k(k) {}

void SequenceWindow::queue(ByteSequence payload)
{
    m_sendQueue.push(std::move(payload));
}

std::vector<ByteSequence> SequenceWindow::reset()
{
    // Sent payloads come before queued ones, so the result stays in send order.
    std::vector<ByteSequence> left(m_sent.begin(), m_sent.end());
    m_sent.clear();
    ByteSequence payload;
    while (m_sendQueue.pop(payload))
        left.push_back(std::move(payload));
    m_vs = 0;
    m_va = 0;
    m_vr = 0;
    m_sentEnd = 0;
    m_rejectSent = false;
    return left;
}

bool SequenceWindow::takeNext(ByteSequence& payload, std::uint32_t& ns)
{
    const std::uint32_t vs = m_vs;
    if (vs != m_sentEnd) {
        // A go-back pass reads the payload at its offset from V(A): with V(A) = 6 and V(S) = 1 the
        // offset is 3, the fourth stored payload.
        payload = m_sent[distance(m_va, vs)];
    } else {
        // With k payloads stored, nothing new goes out, and queued payloads stay in the queue.
        if (m_sent.size() >= m_k || !m_sendQueue.pop(payload))
            return false;
        m_sent.push_back(payload);
        m_sentEnd = (vs + 1) & kMask;
    }
    ns = vs;
    m_vs = (vs + 1) & kMask;
    return true;
}

bool SequenceWindow::isValidNr(std::uint32_t nr) const
{
    // With V(A) = 6 and the sent end at 1, three frames are sent, so N(R) 6, 7, 0 and 1 pass and 2
    // (distance 4) fails.
    return distance(m_va, nr & kMask) <= sentCount();
}

void SequenceWindow::acknowledge(std::uint32_t nr)
{
    nr &= kMask;
    const std::uint32_t va = m_va;
    const std::uint32_t count = distance(va, nr);
    // A count of 0 frees nothing, and a count past the stored payloads would erase beyond the end,
    // so such an N(R) changes nothing.
    if (count == 0 || count > m_sent.size())
        return;
    // With V(A) = 2, V(S) = 3 during a go-back and N(R) = 5, the count of 3 is past V(S)'s
    // distance of 1, so V(S) moves to 5.
    const bool beyondVs = count > distance(va, m_vs);
    m_sent.erase(m_sent.begin(), m_sent.begin() + count);
    m_va = nr;
    if (beyondVs)
        m_vs = nr;
}

void SequenceWindow::goBack(std::uint32_t nr)
{
    acknowledge(nr);
    // V(S) restarts at the new V(A), so the next takeNext calls send the stored payloads again
    // from the oldest.
    m_vs = m_va.load();
}

SequenceWindow::Receipt SequenceWindow::receive(std::uint32_t ns)
{
    // Only N(S) equal to V(R) is in sequence; a repeated frame counts as out of sequence too.
    if ((ns & kMask) == m_vr) {
        m_vr = (m_vr + 1) & kMask;
        m_rejectSent = false;
        return Receipt::InSequence;
    }
    if (m_rejectSent)
        return Receipt::Drop;
    m_rejectSent = true;
    return Receipt::Reject;
}

std::uint32_t SequenceWindow::outstanding() const
{
    return distance(m_va, m_vs);
}

std::uint32_t SequenceWindow::waiting()
{
    // Frames to resend (V(S) up to the sent end) plus payloads still queued.
    return distance(m_vs, m_sentEnd) + m_sendQueue.size();
}
