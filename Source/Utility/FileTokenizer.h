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
    // Drops the rest of the current line.
    void skipLine() { m_currentLine = {}; }
    // How much of the file has been read, 0 to 100 (100 once the end is reached). Counted from
    // the bytes taken, so asking after every line costs no system call.
    std::int32_t getPercentRead();

private:
    // One line (without its line end) as a view into the read buffer; notes when the end of the
    // file is reached. The view lasts until the next call.
    std::string_view readLine();
    // Reads more of the file behind the unread bytes; false at the end or on a read error.
    bool fill();

    std::ifstream m_input;
    std::string m_fileName;
    bool m_moreTokens = false;
    std::int32_t m_lineNumber = 0;
    // The unread rest of the current line, inside m_buffer.
    std::string_view m_currentLine;
    char m_separator;
    char m_commentCharacter;
    std::streamoff m_fileSize = 0;
    // Bytes of the file taken as lines (line ends included): where a line-by-line reader would
    // stand.
    std::streamoff m_consumed = 0;
    bool m_endOfFile = false;
    // The file is read in large blocks; lines are cut out of the buffer in place.
    std::vector<char> m_buffer;
    std::size_t m_readPosition = 0;
    std::size_t m_filled = 0;
};
