#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Utility/ByteSequence.h"

class FileTokenizer;

// The parameter bytes of an outstation's eight algorithms, algorithm 1 first. The data length of
// an algorithm is the length of its bytes; none means the algorithm is not defined.
class AlgorithmParameters {
public:
    static constexpr int kNumberOfAlgorithms = 8;

    AlgorithmParameters() = default;
    // Algorithm i takes as its length the 16-bit value of length bytes 2i (high) and 2i+1 (low),
    // and that many parameter bytes from where algorithm i-1's ended. Lengths or parameter bytes
    // missing from the sequences count as none.
    AlgorithmParameters(const ByteSequence& dataLengths, const ByteSequence& parameterBytes);
    AlgorithmParameters(const AlgorithmParameters&) = default;
    AlgorithmParameters& operator=(const AlgorithmParameters&) = default;
    virtual ~AlgorithmParameters() = default;

    void clear();

    // Reads, for algorithms 1 to 8, the data length (0..255) and that many parameter bytes of the
    // configuration file. On the first failure writes one message and returns false, keeping the
    // algorithms read before it.
    bool read(FileTokenizer& tokenizer, std::string& errorText);

    // Index 0..7; 0 for any other index.
    std::int32_t getDataLength(int index) const;
    // Index 0..7; empty for any other index.
    ByteSequence getParameters(int index) const;
    // "Algorithm N: 0A 0B" or "Algorithm N: Not Defined"; empty for an index outside 0..7.
    std::string getText(int index) const;

private:
    static bool isValidIndex(int index) { return index >= 0 && index < kNumberOfAlgorithms; }

    std::array<ByteSequence, kNumberOfAlgorithms> m_parameters;
};
