#include "Platform/AtomTable.h"

namespace platform {

std::uint16_t AtomTable::add(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_texts.size() >= m_capacity || m_texts.size() >= 0x10000u - kFirstAtom)
        return 0;
    // The next free number at or after the last one given, wrapping within the atom range, so a
    // number just deleted is not handed out again at once.
    for (;;) {
        const std::uint16_t atom = m_next;
        m_next = m_next == 0xFFFF ? kFirstAtom : static_cast<std::uint16_t>(m_next + 1);
        if (m_texts.find(atom) == m_texts.end()) {
            m_texts.emplace(atom, text);
            return atom;
        }
    }
}

std::optional<std::string> AtomTable::text(std::uint16_t atom) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_texts.find(atom);
    if (found == m_texts.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string> AtomTable::take(std::uint16_t atom)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_texts.find(atom);
    if (found == m_texts.end())
        return std::nullopt;
    std::string text = std::move(found->second);
    m_texts.erase(found);
    return text;
}

bool AtomTable::remove(std::uint16_t atom)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_texts.erase(atom) > 0;
}

std::size_t AtomTable::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_texts.size();
}

}  // namespace platform
