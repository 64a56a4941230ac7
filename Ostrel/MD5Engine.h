#pragma once

#include "DigestEngine.h"

#include <cstdint>
#include <vector>

namespace ostrel {

// The MD5 message digest of RFC 1321.
class MD5Engine : public DigestEngine {
public:
    static constexpr std::uint32_t DigestSize = 16;

    MD5Engine();
    ~MD5Engine() override;
    MD5Engine(const MD5Engine&) = delete;
    MD5Engine& operator=(const MD5Engine&) = delete;

    std::uint32_t digestLength() const override;
    void reset() override;
    const std::vector<std::uint8_t>& digest() override;

protected:
    void update(const std::uint8_t* bytes, std::uint32_t count) override;

private:
    void transform(const std::uint8_t* block);
    void wipe();

    std::uint32_t m_state[4];
    std::uint32_t m_count[2];  // bits fed so far, low word first
    std::uint8_t m_buffer[64];
    std::vector<std::uint8_t> m_digest;
};

// The MD5 digest of one buffer into out.
void computeMd5(const std::uint8_t* bytes, std::uint32_t count,
                std::uint8_t out[MD5Engine::DigestSize]);

}  // namespace ostrel
