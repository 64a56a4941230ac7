#pragma once

#include <cstdint>
#include <fstream>
#include <string>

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

    bool hasMoreTokens() const { return m_moreTokens; }
    bool isOpen() const { return m_input.is_open(); }
    // The number of the line whose tokens are being delivered, comment and blank lines counted.
    std::int32_t getLineNumber() const { return m_lineNumber; }
    const std::string& getFileName() const { return m_fileName; }
    // Drops the rest of the current line.
    void skipLine() { m_currentLine.clear(); }
    // How much of the file has been read, 0 to 100 (100 once the end is reached).
    std::int32_t getPercentRead();

private:
    // Reads one line into text (without its line end); notes when the end of the file is reached.
    void readLine(std::string& text);

    std::ifstream m_input;
    std::string m_fileName;
    bool m_moreTokens = false;
    std::int32_t m_lineNumber = 0;
    std::string m_currentLine;
    char m_separator;
    char m_commentCharacter;
    std::streamoff m_fileSize = 0;
    bool m_endOfFile = false;
};
