#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

// Reads a text file as tokens: line by line, comments and blank lines dropped, each line cut at
// the separator. A token that begins with a double quote runs to its closing quote (quotes kept),
// so a quoted field may hold the separator. Lines may end in LF or CR LF.
class FileTokenizer {
public:
    // commentCharacter '\0' means no comments.
    FileTokenizer(const std::string& fileName, char separator, char commentCharacter);
    virtual ~FileTokenizer();

    FileTokenizer(const FileTokenizer&) = delete;
    FileTokenizer& operator=(const FileTokenizer&) = delete;

    // Delivers the next token and returns whether more tokens may follow (not whether this call
    // delivered one): the last token of the file comes with false. When nothing more may follow,
    // returns false at once and leaves the token untouched.
    bool nextToken(std::string& token);
    // The same, without a copy: the view stays valid until the next call that moves to a new line
    // (the next call after the current line's last token, or after skipLine).
    bool nextTokenView(std::string_view& token);

    bool hasMoreTokens() const { return m_moreTokens; }
    bool isOpen() const { return m_input.is_open(); }
    // The number of the line whose tokens are being delivered, comment and blank lines counted.
    std::int32_t getLineNumber() const { return m_lineNumber; }
    const std::string& getFileName() const { return m_fileName; }
    char getSeparator() const { return m_separator; }
    // Drops the rest of the current line.
    void skipLine() { m_currentLine = {}; }
    // The unread rest of the current line, without taking it: the next line is read in first when
    // the current one is used up, as nextTokenView would. False (line untouched) when nothing more
    // may follow. The view lasts as long as a token view would.
    bool peekLine(std::string_view& line)
    {
        if (!m_moreTokens)
            return false;
        if (m_currentLine.empty() && !m_endOfFile)
            loadLine();
        line = m_currentLine;
        return true;
    }
    // Takes the whole rest of the current line, as if its tokens had all been delivered.
    void takeLine()
    {
        m_currentLine = {};
        m_moreTokens = !m_endOfFile;
    }
    // How much of the file has been read, 0 to 100 (100 once the end is reached). Counted from
    // the bytes taken, so asking after every line costs no system call.
    std::int32_t getPercentRead();

private:
    // One line (without its line end) as a view into the read buffer; notes when the end of the
    // file is reached. The view lasts until the next call.
    std::string_view readLine();
    // The first line end, NUL or comment character in [from, to), or to.
    const char* findStop(const char* from, const char* to) const;
    // Reads more of the file behind the unread bytes; false at the end or on a read error.
    bool fill();
    // Reads in the next line that holds anything once the current one is used up.
    void loadLine();

    std::ifstream m_input;
    std::string m_fileName;
    bool m_moreTokens = false;
    // Whether the file opened, kept so the progress asked after every line costs no library call.
    bool m_opened = false;
    std::int32_t m_lineNumber = 0;
    // The unread rest of the current line, inside m_buffer.
    std::string_view m_currentLine;
    char m_separator;
    char m_commentCharacter;
    std::streamoff m_fileSize = 0;
    // Bytes of the file taken as lines (line ends included): where a line-by-line reader would
    // stand.
    std::streamoff m_consumed = 0;
    // The per cent last given, and the count of bytes taken at which it next rises.
    std::int32_t m_percent = 0;
    std::streamoff m_nextPercentAt = 0;
    bool m_endOfFile = false;
    // The line readLine gave holds no NUL and no comment character.
    bool m_lineClean = false;
    // The file is read in large blocks; lines are cut out of the buffer in place.
    std::vector<char> m_buffer;
    std::size_t m_readPosition = 0;
    std::size_t m_filled = 0;
};
