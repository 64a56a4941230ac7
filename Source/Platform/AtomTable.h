#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

// Texts handed to the GUI thread by number, as global atoms carry a text with a window message:
// the sender adds the text and posts its number, the handler reads it and deletes it. Bounded,
// so a flood of messages nobody drains cannot grow it without end.
namespace platform {

class AtomTable {
public:
    static constexpr std::uint16_t kFirstAtom = 0xC000;
    static constexpr std::size_t kDefaultCapacity = 256;

    explicit AtomTable(std::size_t capacity = kDefaultCapacity) : m_capacity(capacity) {}

    // The new atom's number; 0 when the table is full.
    std::uint16_t add(const std::string& text);
    std::optional<std::string> text(std::uint16_t atom) const;
    // Reads the text and deletes the atom in one step.
    std::optional<std::string> take(std::uint16_t atom);
    bool remove(std::uint16_t atom);
    std::size_t size() const;

private:
    mutable std::mutex m_mutex;
    std::map<std::uint16_t, std::string> m_texts;
    std::size_t m_capacity;
    std::uint16_t m_next = kFirstAtom;
};

}  // namespace platform
