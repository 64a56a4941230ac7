/*
 * Implements the shared-storage byte sequence, where a null pointer stands for empty. Constructors
 * given no bytes leave the pointer null, so an empty sequence allocates nothing. Writers that
 * change bytes in place call detach first, which makes the storage this object's own; assign and
 * clear instead replace or drop the pointer. Readers go through size, data and begin/end, which
 * fall back to a static empty vector or a zero byte when there is no storage. Slices are copied
 * into new sequences rather than sharing ranges.
 */
#include "Utility/ByteSequence.h"

#include <algorithm>

namespace {
// Gives a sequence with no storage a begin/end pair from one vector, so begin() == end() holds for
// it.
const std::vector<std::uint8_t>& emptyVector()
{
    static const std::vector<std::uint8_t> empty;
    return empty;
}
}  // namespace

ByteSequence::ByteSequence() = default;

ByteSequence::ByteSequence(const std::uint8_t* bytes, std::size_t count)
{
    if (count > 0)
        m_data = std::make_shared<std::vector<std::uint8_t>>(bytes, bytes + count);
}

ByteSequence::ByteSequence(std::size_t count, std::uint8_t fill)
{
    if (count > 0)
        m_data = std::make_shared<std::vector<std::uint8_t>>(count, fill);
}

ByteSequence::ByteSequence(std::initializer_list<std::uint8_t> bytes)
{
    if (bytes.size() > 0)
        m_data = std::make_shared<std::vector<std::uint8_t>>(bytes);
}

ByteSequence::ByteSequence(std::vector<std::uint8_t> bytes)
{
    if (!bytes.empty())
        m_data = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
}

ByteSequence ByteSequence::fromString(const std::string& text)
{
    return ByteSequence(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void ByteSequence::detach()
{
    // Null storage becomes a fresh empty vector. Shared storage is copied, so the other copies
    // keep the old bytes. A sole owner is left alone.
    if (!m_data)
        m_data = std::make_shared<std::vector<std::uint8_t>>();
    else if (m_data.use_count() > 1)
        m_data = std::make_shared<std::vector<std::uint8_t>>(*m_data);
}

std::uint8_t& ByteSequence::operator[](std::size_t index)
{
    detach();
    return (*m_data)[index];
}

std::uint8_t ByteSequence::at(std::size_t index) const
{
    return index < size() ? (*m_data)[index] : 0;
}

const std::uint8_t* ByteSequence::data() const
{
    // Never null, so callers may pass it with a length of 0 to memcpy and the like.
    static const std::uint8_t none = 0;
    return (m_data && !m_data->empty()) ? m_data->data() : &none;
}

std::uint8_t* ByteSequence::mutableData()
{
    detach();
    return m_data->data();
}

ByteSequence::const_iterator ByteSequence::begin() const
{
    return m_data ? m_data->cbegin() : emptyVector().cbegin();
}

ByteSequence::const_iterator ByteSequence::end() const
{
    return m_data ? m_data->cend() : emptyVector().cend();
}

void ByteSequence::clear()
{
    m_data.reset();
}

void ByteSequence::reserve(std::size_t capacity)
{
    detach();
    m_data->reserve(capacity);
}

void ByteSequence::resize(std::size_t count, std::uint8_t fill)
{
    detach();
    m_data->resize(count, fill);
}

void ByteSequence::assign(std::uint8_t byte)
{
    // Replaces the pointer without detaching, so copies sharing the old storage keep their bytes.
    m_data = std::make_shared<std::vector<std::uint8_t>>(1, byte);
}

void ByteSequence::assign(const std::uint8_t* bytes, std::size_t count)
{
    *this = ByteSequence(bytes, count);
}

void ByteSequence::append(std::uint8_t byte)
{
    detach();
    m_data->push_back(byte);
}

void ByteSequence::append(const ByteSequence& other)
{
    if (other.empty())
        return;
    // Copy first: other may share this sequence's storage.
    std::vector<std::uint8_t> tailBytes(other.begin(), other.end());
    detach();
    m_data->insert(m_data->end(), tailBytes.begin(), tailBytes.end());
}

void ByteSequence::append(const std::uint8_t* bytes, std::size_t count)
{
    if (count == 0)
        return;
    detach();
    m_data->insert(m_data->end(), bytes, bytes + count);
}

void ByteSequence::appendWordBigEndian(std::uint16_t value)
{
    append(static_cast<std::uint8_t>(value >> 8));
    append(static_cast<std::uint8_t>(value & 0xFF));
}

ByteSequence ByteSequence::mid(std::size_t offset, std::size_t count) const
{
    // With 10 bytes, offset 7 and count 5 give bytes 7 to 9. An offset of 10 or more gives an
    // empty sequence.
    const std::size_t length = size();
    if (offset >= length)
        return ByteSequence();
    count = std::min(count, length - offset);
    return ByteSequence(data() + offset, count);
}

ByteSequence ByteSequence::tail(std::size_t offset) const
{
    return offset >= size() ? ByteSequence() : mid(offset, size() - offset);
}

void ByteSequence::eraseFront(std::size_t count)
{
    // Erasing everything releases the storage instead of erasing in place. A count of 0 returns
    // before detach, so shared storage stays shared.
    if (count >= size()) {
        clear();
        return;
    }
    if (count == 0)
        return;
    detach();
    m_data->erase(m_data->begin(), m_data->begin() + static_cast<std::ptrdiff_t>(count));
}

std::vector<std::uint8_t> ByteSequence::toVector() const
{
    return std::vector<std::uint8_t>(begin(), end());
}

std::string ByteSequence::toString() const
{
    return std::string(begin(), end());
}

bool ByteSequence::operator==(const ByteSequence& other) const
{
    // The same pointer, two nulls included, is equal at once. A null and an empty vector still
    // compare equal through size 0.
    if (m_data == other.m_data)
        return true;
    return size() == other.size() && std::equal(begin(), end(), other.begin());
}
