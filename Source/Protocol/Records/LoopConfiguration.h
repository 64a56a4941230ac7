#pragma once

#include <cstdint>
#include <string>

#include "Utility/ByteSequence.h"

class FileTokenizer;

// An outstation's loop configuration: one byte per loop, loop 1 first (bit 0 present, bits 1-3
// site, bits 4-6 lane, bit 7 upstream; 0 = loop not defined), and a free description text.
class LoopConfiguration {
public:
    static constexpr int kNumberOfLoops = 32;
    // Only these loops take part in loop pairs.
    static constexpr int kNumberOfPairedLoops = 20;
    // The description of a loop configuration built from received bytes.
    static constexpr const char* kReceivedDescription = "Loop Configuration Description";

    // 32 zero bytes, empty description.
    LoopConfiguration();
    // Keeps the bytes as given (32 expected); description "Loop Configuration Description".
    explicit LoopConfiguration(const ByteSequence& loopBytes);
    LoopConfiguration(const LoopConfiguration&) = default;
    LoopConfiguration& operator=(const LoopConfiguration&) = default;
    virtual ~LoopConfiguration() = default;

    void clear();

    // Reads the description token and the 32 loop bytes of the configuration file. On the first
    // failure writes one message and returns false, keeping the items read before it.
    bool read(FileTokenizer& tokenizer, std::string& errorText);

    ByteSequence getBytes() const { return m_loopBytes; }
    std::string getDescription() const { return m_description; }

    // The byte of loop index 0..31; 0 for any other index (or one the bytes do not reach).
    std::uint8_t getLoopByte(int index) const;
    bool isLoopDefined(int index) const { return getLoopByte(index) != 0; }
    // The four fields of a loop byte; false with all of them zero for an index outside 0..31.
    bool decodeLoop(int index, bool& present, std::int32_t& site, std::int32_t& lane,
                    bool& upstream) const;

    // "Loop N: Site s, lane l upstream loop (present)" or "Loop N: Not Defined"; empty outside 0..31.
    std::string getLoopText(int index) const;
    // "Loop Pair N: Site s, lane l" for the pair index from 0, or "Loop Pair N: Not Defined".
    std::string getLoopPairText(int pairIndex) const;

private:
    ByteSequence m_loopBytes;
    std::string m_description;
};
