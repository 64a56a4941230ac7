/*
 * Computes MD5 digests. update gathers input into 64-byte blocks and runs transform on each full
 * one, while m_count carries the message length in bits as a 64-bit value. digest pads the input,
 * appends that length, encodes the four state words as the result and resets the engine for the
 * next message. reset and wipe zero any buffered input, also on destruction, and computeMd5 wraps
 * one engine for a single buffer.
 */
#include "MD5Engine.h"

#include <cstring>

namespace ostrel {
namespace {

// Left-rotation amounts, four per round, cycled through by the sixteen steps of each round.
constexpr std::uint32_t S11 = 7, S12 = 12, S13 = 17, S14 = 22;
constexpr std::uint32_t S21 = 5, S22 = 9, S23 = 14, S24 = 20;
constexpr std::uint32_t S31 = 4, S32 = 11, S33 = 16, S34 = 23;
constexpr std::uint32_t S41 = 6, S42 = 10, S43 = 15, S44 = 21;

// A 0x80 byte followed by zeros: the single 1 bit and the zero fill that end the message before
// its length.
const std::uint8_t Padding[64] = {0x80};

inline std::uint32_t rotateLeft(std::uint32_t x, std::uint32_t n)
{
    // Only called with the shift amounts above, all between 4 and 23, so neither shift reaches 32.
    return (x << n) | (x >> (32 - n));
}

inline std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return (x & y) | (~x & z);
}
inline std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return (x & z) | (y & ~z);
}
inline std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return x ^ y ^ z;
}
inline std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return y ^ (x | ~z);
}

// Each step adds a round function, one message word and a constant to a, rotates the sum, and adds
// b.
inline void FF(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
               std::uint32_t s, std::uint32_t ac)
{
    a = rotateLeft(a + F(b, c, d) + x + ac, s) + b;
}
inline void GG(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
               std::uint32_t s, std::uint32_t ac)
{
    a = rotateLeft(a + G(b, c, d) + x + ac, s) + b;
}
inline void HH(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
               std::uint32_t s, std::uint32_t ac)
{
    a = rotateLeft(a + H(b, c, d) + x + ac, s) + b;
}
inline void II(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
               std::uint32_t s, std::uint32_t ac)
{
    a = rotateLeft(a + I(b, c, d) + x + ac, s) + b;
}

// Little-endian: the word 0x04030201 becomes the bytes 01 02 03 04. length counts bytes and is 8
// or DigestSize here, both multiples of 4.
void encode(std::uint8_t* out, const std::uint32_t* in, std::uint32_t length)
{
    for (std::uint32_t i = 0, j = 0; j < length; ++i, j += 4) {
        out[j] = static_cast<std::uint8_t>(in[i]);
        out[j + 1] = static_cast<std::uint8_t>(in[i] >> 8);
        out[j + 2] = static_cast<std::uint8_t>(in[i] >> 16);
        out[j + 3] = static_cast<std::uint8_t>(in[i] >> 24);
    }
}

// Inverse of encode, used to read the 64 block bytes into 16 words.
void decode(std::uint32_t* out, const std::uint8_t* in, std::uint32_t length)
{
    for (std::uint32_t i = 0, j = 0; j < length; ++i, j += 4)
        out[i] = std::uint32_t(in[j]) | (std::uint32_t(in[j + 1]) << 8) |
                 (std::uint32_t(in[j + 2]) << 16) | (std::uint32_t(in[j + 3]) << 24);
}

}  // namespace

MD5Engine::MD5Engine()
{
    // Reserved up front so that the resize in digest does not have to allocate.
    m_digest.reserve(DigestSize);
    reset();
}

MD5Engine::~MD5Engine()
{
    // Resetting on destruction zeroes the buffered input bytes and the count.
    reset();
}

std::uint32_t MD5Engine::digestLength() const
{
    return DigestSize;
}

void MD5Engine::wipe()
{
    std::memset(m_state, 0, sizeof m_state);
    std::memset(m_count, 0, sizeof m_count);
    std::memset(m_buffer, 0, sizeof m_buffer);
}

void MD5Engine::reset()
{
    wipe();
    // The standard MD5 starting chaining values.
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
}

void MD5Engine::update(const std::uint8_t* bytes, std::uint32_t count)
{
    if (count == 0)
        return;
    // index is the number of bytes already waiting in m_buffer: the byte count (bits >> 3) modulo
    // 64.
    std::uint32_t index = (m_count[0] >> 3) & 0x3F;
    // A carry out of the low word shows as the sum wrapping below the addend and goes to the high
    // word, and count >> 29 adds the top bits that count << 3 dropped.
    if ((m_count[0] += count << 3) < (count << 3))
        ++m_count[1];
    m_count[1] += count >> 29;

    const std::uint32_t partLength = 64 - index;
    std::uint32_t i = 0;
    // Example: with 10 bytes waiting and 100 fed, 54 bytes fill the buffer, which is transformed.
    // The 46 left are fewer than 64, so they are copied to the buffer's start, and 110 % 64 = 46
    // bytes wait.
    if (count >= partLength) {
        std::memcpy(&m_buffer[index], bytes, partLength);
        transform(m_buffer);
        // Whole blocks straight from the caller's bytes.
        for (i = partLength; i + 63 < count; i += 64)
            transform(&bytes[i]);
        index = 0;
    }
    // When the block cannot be filled, i stays 0 and all bytes are appended after index.
    std::memcpy(&m_buffer[index], &bytes[i], count - i);
}

const std::vector<std::uint8_t>& MD5Engine::digest()
{
    // The bit count is captured before padding, because the padding goes through update and raises
    // it.
    std::uint8_t bits[8];
    encode(bits, m_count, 8);

    const std::uint32_t index = (m_count[0] >> 3) & 0x3F;
    // Pads to 56 modulo 64 so the 8 length bytes end the final block: with 10 bytes waiting the
    // pad is 46, and with 60 waiting it is 60, spilling into one more block.
    const std::uint32_t padLength = index < 56 ? 56 - index : 120 - index;
    update(Padding, padLength);
    update(bits, 8);

    m_digest.resize(DigestSize);
    encode(m_digest.data(), m_state, DigestSize);
    reset();
    return m_digest;
}

void MD5Engine::transform(const std::uint8_t* block)
{
    // Works on copies of the state. The four rounds of 16 steps rotate the roles of a, b, c and d
    // at every step and visit the 16 words in a different order each round.
    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    std::uint32_t x[16];
    decode(x, block, 64);

    FF(a, b, c, d, x[0], S11, 0xd76aa478);
    FF(d, a, b, c, x[1], S12, 0xe8c7b756);
    FF(c, d, a, b, x[2], S13, 0x242070db);
    FF(b, c, d, a, x[3], S14, 0xc1bdceee);
    FF(a, b, c, d, x[4], S11, 0xf57c0faf);
    FF(d, a, b, c, x[5], S12, 0x4787c62a);
    FF(c, d, a, b, x[6], S13, 0xa8304613);
    FF(b, c, d, a, x[7], S14, 0xfd469501);
    FF(a, b, c, d, x[8], S11, 0x698098d8);
    FF(d, a, b, c, x[9], S12, 0x8b44f7af);
    FF(c, d, a, b, x[10], S13, 0xffff5bb1);
    FF(b, c, d, a, x[11], S14, 0x895cd7be);
    FF(a, b, c, d, x[12], S11, 0x6b901122);
    FF(d, a, b, c, x[13], S12, 0xfd987193);
    FF(c, d, a, b, x[14], S13, 0xa679438e);
    FF(b, c, d, a, x[15], S14, 0x49b40821);

    GG(a, b, c, d, x[1], S21, 0xf61e2562);
    GG(d, a, b, c, x[6], S22, 0xc040b340);
    GG(c, d, a, b, x[11], S23, 0x265e5a51);
    GG(b, c, d, a, x[0], S24, 0xe9b6c7aa);
    GG(a, b, c, d, x[5], S21, 0xd62f105d);
    GG(d, a, b, c, x[10], S22, 0x02441453);
    GG(c, d, a, b, x[15], S23, 0xd8a1e681);
    GG(b, c, d, a, x[4], S24, 0xe7d3fbc8);
    GG(a, b, c, d, x[9], S21, 0x21e1cde6);
    GG(d, a, b, c, x[14], S22, 0xc33707d6);
    GG(c, d, a, b, x[3], S23, 0xf4d50d87);
    GG(b, c, d, a, x[8], S24, 0x455a14ed);
    GG(a, b, c, d, x[13], S21, 0xa9e3e905);
    GG(d, a, b, c, x[2], S22, 0xfcefa3f8);
    GG(c, d, a, b, x[7], S23, 0x676f02d9);
    GG(b, c, d, a, x[12], S24, 0x8d2a4c8a);

    HH(a, b, c, d, x[5], S31, 0xfffa3942);
    HH(d, a, b, c, x[8], S32, 0x8771f681);
    HH(c, d, a, b, x[11], S33, 0x6d9d6122);
    HH(b, c, d, a, x[14], S34, 0xfde5380c);
    HH(a, b, c, d, x[1], S31, 0xa4beea44);
    HH(d, a, b, c, x[4], S32, 0x4bdecfa9);
    HH(c, d, a, b, x[7], S33, 0xf6bb4b60);
    HH(b, c, d, a, x[10], S34, 0xbebfbc70);
    HH(a, b, c, d, x[13], S31, 0x289b7ec6);
    HH(d, a, b, c, x[0], S32, 0xeaa127fa);
    HH(c, d, a, b, x[3], S33, 0xd4ef3085);
    HH(b, c, d, a, x[6], S34, 0x04881d05);
    HH(a, b, c, d, x[9], S31, 0xd9d4d039);
    HH(d, a, b, c, x[12], S32, 0xe6db99e5);
    HH(c, d, a, b, x[15], S33, 0x1fa27cf8);
    HH(b, c, d, a, x[2], S34, 0xc4ac5665);

    II(a, b, c, d, x[0], S41, 0xf4292244);
    II(d, a, b, c, x[7], S42, 0x432aff97);
    II(c, d, a, b, x[14], S43, 0xab9423a7);
    II(b, c, d, a, x[5], S44, 0xfc93a039);
    II(a, b, c, d, x[12], S41, 0x655b59c3);
    II(d, a, b, c, x[3], S42, 0x8f0ccc92);
    II(c, d, a, b, x[10], S43, 0xffeff47d);
    II(b, c, d, a, x[1], S44, 0x85845dd1);
    II(a, b, c, d, x[8], S41, 0x6fa87e4f);
    II(d, a, b, c, x[15], S42, 0xfe2ce6e0);
    II(c, d, a, b, x[6], S43, 0xa3014314);
    II(b, c, d, a, x[13], S44, 0x4e0811a1);
    II(a, b, c, d, x[4], S41, 0xf7537e82);
    II(d, a, b, c, x[11], S42, 0xbd3af235);
    II(c, d, a, b, x[2], S43, 0x2ad7d2bb);
    II(b, c, d, a, x[9], S44, 0xeb86d391);

    // The round results are added into the state, so each block builds on the ones before it.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    // Clears the decoded message words from the stack.
    std::memset(x, 0, sizeof x);
}

// out must have room for DigestSize bytes, and count is 32-bit, so one call hashes at most 2^32 -
// 1 bytes.
void computeMd5(const std::uint8_t* bytes, std::uint32_t count,
                std::uint8_t out[MD5Engine::DigestSize])
{
    MD5Engine engine;
    engine.feed(bytes, count);
    const std::vector<std::uint8_t>& result = engine.digest();
    std::memcpy(out, result.data(), MD5Engine::DigestSize);
}

}  // namespace ostrel
