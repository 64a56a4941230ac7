#include "Utility/FileTokenizer.h"

#include "Utility/TextHelpers.h"

FileTokenizer::FileTokenizer(const std::string& fileName, char separator, char commentCharacter)
    : m_fileName(fileName),
      m_separator(separator),
      m_commentCharacter(commentCharacter)
{
    // Binary: line ends are handled here, so files written on Windows read the same.
    m_input.open(fileName, std::ios::in | std::ios::binary);
    m_moreTokens = m_input.is_open();
    if (m_moreTokens) {
        m_input.seekg(0, std::ios::end);
        const std::streamoff size = m_input.tellg();
        m_fileSize = size > 0 ? size : 0;
        m_input.seekg(0, std::ios::beg);
        if (!m_input)
            m_endOfFile = true;
    } else {
        m_endOfFile = true;
    }
}

FileTokenizer::~FileTokenizer() = default;

void FileTokenizer::readLine(std::string& text)
{
    text.clear();
    std::getline(m_input, text, '\n');
    // The end of the file, and any read error, end the reading alike.
    if (!m_input || m_input.eof())
        m_endOfFile = true;
    // The line ends at a NUL; a CR before the end is the rest of a CR LF.
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
}

bool FileTokenizer::nextToken(std::string& token)
{
    if (!m_moreTokens)
        return false;

    if (m_currentLine.empty() && !m_endOfFile) {
        std::string line;
        do {
            readLine(line);
            ++m_lineNumber;
            if (m_commentCharacter != '\0') {
                const std::size_t comment = line.find(m_commentCharacter);
                if (comment != std::string::npos)
                    line.resize(comment);
            }
            trim(line);
        } while (line.empty() && !m_endOfFile);
        m_currentLine = std::move(line);
    }

    // Where the token ends: a token that opens with a double quote runs to its closing quote,
    // and the separator is looked for from there on.
    std::size_t searchFrom = 0;
    const std::size_t start = m_currentLine.find_first_not_of(" \t");
    bool wholeRest = false;
    if (start != std::string::npos && m_currentLine[start] == '"') {
        const std::size_t closing = m_currentLine.find('"', start + 1);
        if (closing == std::string::npos)
            wholeRest = true;
        else
            searchFrom = closing;
    }
    const std::size_t end =
        wholeRest ? std::string::npos : m_currentLine.find(m_separator, searchFrom);

    std::string result;
    if (end == std::string::npos) {
        result = std::move(m_currentLine);
        m_currentLine.clear();
    } else {
        result = m_currentLine.substr(0, end);
        m_currentLine.erase(0, end + 1);
    }
    trim(result);

    m_moreTokens = m_endOfFile ? !m_currentLine.empty() : true;
    token = std::move(result);
    return m_moreTokens;
}

std::int32_t FileTokenizer::getPercentRead()
{
    if (!m_input.is_open())
        return 0;
    if (m_endOfFile)
        return 100;
    if (m_fileSize <= 0)
        return 0;
    const std::streamoff position = m_input.tellg();
    if (position < 0)
        return 100;
    const std::int64_t percent = static_cast<std::int64_t>(position) * 100 / m_fileSize;
    return static_cast<std::int32_t>(percent > 100 ? 100 : percent);
}
