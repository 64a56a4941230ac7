#include "Protocol/Records/AlgorithmParameters.h"

#include "Utility/TextHelpers.h"

AlgorithmParameters::AlgorithmParameters(const ByteSequence& dataLengths,
                                         const ByteSequence& parameterBytes)
{
    std::size_t offset = 0;
    for (int index = 0; index < kNumberOfAlgorithms; ++index) {
        const std::size_t length = dataLengths.at(2 * index) * 256u + dataLengths.at(2 * index + 1);
        // mid() clips to the bytes there are.
        m_parameters[index] = parameterBytes.mid(offset, length);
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
    std::string text = "Algorithm " + intToString(index + 1) + ": ";
    if (m_parameters[index].empty()) {
        text += "Not Defined";
    } else {
        text += bytesToHex(m_parameters[index]);
    }
    return text;
}
