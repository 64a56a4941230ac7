/*
 * Holds eight algorithms' parameter bytes, filled either from two message byte sequences or from
 * the configuration file through RecordItemReader. Both paths store the data length only as the
 * size of each algorithm's bytes, so the getters read nothing else. read clears first, so after a
 * failure the algorithms read before it keep their bytes and the rest are empty.
 */
#include "Protocol/Records/AlgorithmParameters.h"

#include "Protocol/Records/RecordItemReader.h"
#include "Utility/TextHelpers.h"

AlgorithmParameters::AlgorithmParameters(const ByteSequence& dataLengths,
                                         const ByteSequence& parameterBytes)
{
    std::size_t offset = 0;
    for (int index = 0; index < kNumberOfAlgorithms; ++index) {
        // Example: length bytes 0x01 and 0x02 give 1 * 256 + 2 = 258 parameter bytes.
        const std::size_t length = dataLengths.at(2 * index) * 256u + dataLengths.at(2 * index + 1);
        // mid() clips to the bytes there are.
        m_parameters[index] = parameterBytes.mid(offset, length);
        // The offset advances by the stated length even when mid() returned fewer bytes, so
        // algorithms starting past the end get none.
        offset += length;
    }
}

void AlgorithmParameters::clear()
{
    m_parameters.fill(ByteSequence());
}

std::int32_t AlgorithmParameters::getDataLength(int index) const
{
    return isValidIndex(index) ? static_cast<std::int32_t>(m_parameters[index].size()) : 0;
}

ByteSequence AlgorithmParameters::getParameters(int index) const
{
    return isValidIndex(index) ? m_parameters[index] : ByteSequence();
}

std::string AlgorithmParameters::getText(int index) const
{
    if (!isValidIndex(index)) {
        return std::string();
    }
    // Numbered from 1 for display: index 0 gives "Algorithm 1: ".
    std::string text = "Algorithm " + intToString(index + 1) + ": ";
    if (m_parameters[index].empty()) {
        text += "Not Defined";
    } else {
        text += bytesToHex(m_parameters[index]);
    }
    return text;
}

bool AlgorithmParameters::read(FileTokenizer& tokenizer, std::string& errorText)
{
    clear();
    RecordItemReader items(tokenizer, errorText);
    for (int algorithm = 1; algorithm <= kNumberOfAlgorithms; ++algorithm) {
        const std::string prefix = "Algorithm " + intToString(algorithm);
        std::int32_t length = 0;
        if (!items.number(length, 0, 255, prefix + " data length not found",
                          prefix + " data length out-of-range")) {
            return false;
        }
        ByteSequence& parameters = m_parameters[static_cast<std::size_t>(algorithm - 1)];
        // The length is already checked to 0..255, so at most 255 bytes are reserved.
        parameters.reserve(static_cast<std::size_t>(length));
        for (int parameter = 1; parameter <= length; ++parameter) {
            const std::string item = prefix + " parameter " + intToString(parameter);
            std::int32_t value = 0;
            if (!items.number(value, 0, 255, item + " not found", item + " out-of-range")) {
                return false;
            }
            parameters.append(static_cast<std::uint8_t>(value));
        }
    }
    return true;
}
