#pragma once

#include <cstdint>
#include <vector>

namespace ostrel {

// Base of the digest engines: bytes go in through feed, the finished digest comes out of digest.
class DigestEngine {
public:
    virtual ~DigestEngine();
    virtual std::uint32_t digestLength() const = 0;
    // Drops whatever was fed and starts a new digest.
    virtual void reset() = 0;
    // Finishes the digest and resets the engine; the bytes stay valid until the next call.
    virtual const std::vector<std::uint8_t>& digest() = 0;

    void feed(const std::uint8_t* bytes, std::uint32_t count) { update(bytes, count); }

protected:
    DigestEngine() = default;
    DigestEngine(const DigestEngine&) = default;
    DigestEngine& operator=(const DigestEngine&) = default;

    virtual void update(const std::uint8_t* bytes, std::uint32_t count) = 0;
};

}  // namespace ostrel
