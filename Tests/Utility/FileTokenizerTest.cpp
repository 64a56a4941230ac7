/*
 * Checks FileTokenizer on files written into a fresh temporary folder for each test. It covers how
 * lines split into trimmed tokens at a separator, how comments, quotes, CR LF, NUL and blank lines
 * are treated, which line number follows each call, and the share of the file read. Each call
 * yields one token and says whether more follow: the last token comes with false, and any call
 * after that leaves the caller's string as it was. The view form must give the same tokens and
 * line numbers as the copying form.
 */
#include "Utility/FileTokenizer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Support/TemporaryFolder.h"

namespace {

// A file in a folder of its own, removed with the fixture.
class FileTokenizerTest : public testing::Test {
protected:
    // Binary mode keeps CR LF and NUL bytes exactly as written, and several cases depend on that.
    std::string write(const std::string& content, const std::string& name = "input.txt")
    {
        const std::filesystem::path path = m_folder / name;
        std::ofstream out(path, std::ios::binary);
        out << content;
        return path.string();
    }

    testsupport::TemporaryFolder m_temporary{"vesk-tokenizer"};
    // Relies on m_temporary being declared first, so the folder already exists when its path is
    // copied here.
    const std::filesystem::path m_folder = m_temporary.path();
};

// One call of nextToken as seen afterwards: the token, the returned flag and the line number at
// that moment.
struct Call {
    std::string token;
    bool more;
    std::int32_t line;
    bool operator==(const Call& other) const
    {
        return token == other.token && more == other.more && line == other.line;
    }
};

std::ostream& operator<<(std::ostream& out, const Call& call)
{
    return out << "{\"" << call.token << "\", " << (call.more ? "true" : "false") << ", "
               << call.line << "}";
}

// Every call up to and including the one that returns false.
std::vector<Call> readAll(FileTokenizer& tokenizer)
{
    std::vector<Call> calls;
    // The guard bounds the loop at 1000 calls in case the tokenizer never returns false.
    for (int guard = 0; guard < 1000; ++guard) {
        // Starting from a marker shows whether the call wrote the token, even on the final call.
        std::string token = "<untouched>";
        const bool more = tokenizer.nextToken(token);
        calls.push_back({token, more, tokenizer.getLineNumber()});
        if (!more)
            break;
    }
    return calls;
}

}  // namespace

TEST_F(FileTokenizerTest, TokensOfLines)
{
    struct Case {
        const char* name;
        std::string content;
        char separator;
        char comment;
        std::vector<Call> calls;
    };
    // Trailing blanks are trimmed, but a CR inside a line is kept. "a,,b" yields an empty token,
    // while a separator at the line's end yields none ("a,\n" gives only "a"). A final line feed
    // moves the line number on, so the last false call reports the next line. The comment
    // character cuts the line even inside quotes. Quotes group a field only when they open it, an
    // unclosed quote takes the rest of the line, and a NUL ends the line so that ",c" after it is
    // never read.
    const Case cases[] = {
        {"empty field", "a,,b", ',', '\0', {{"a", true, 1}, {"", true, 1}, {"b", false, 1}}},
        {"blanks trimmed",
         "a, b\t,  c  ",
         ',',
         '\0',
         {{"a", true, 1}, {"b", true, 1}, {"c", false, 1}}},
        {"line feed at the end",
         "a,b\n",
         ',',
         '\0',
         {{"a", true, 1}, {"b", true, 1}, {"", false, 2}}},
        {"no line feed at the end", "a,b", ',', '\0', {{"a", true, 1}, {"b", false, 1}}},
        {"empty file", "", ',', '!', {{"", false, 1}}},
        {"blank lines only", "\n  \n\t\n", ',', '!', {{"", false, 4}}},
        {"CR LF",
         "a,b\r\nc\r\n",
         ',',
         '\0',
         {{"a", true, 1}, {"b", true, 1}, {"c", true, 2}, {"", false, 3}}},
        {"CR LF, last line without", "a\r\nb\r", ',', '\0', {{"a", true, 1}, {"b", false, 2}}},
        {"semicolon",
         "1;2 ; 3\n4",
         ';',
         '!',
         {{"1", true, 1}, {"2", true, 1}, {"3", true, 1}, {"4", false, 2}}},
        {"comment after a value", "12 ! note\n", ',', '!', {{"12", true, 1}, {"", false, 2}}},
        {"comment lines counted",
         "! head\n\n  ! more\nx,y ! z\n",
         ',',
         '!',
         {{"x", true, 4}, {"y", true, 4}, {"", false, 5}}},
        {"comment cuts inside quotes", "\"a!b\",c\n", ',', '!', {{"\"a", true, 1}, {"", false, 2}}},
        {"no comment character", "a!b,c", ',', '\0', {{"a!b", true, 1}, {"c", false, 1}}},
        {"quoted field keeps its quotes",
         "\"x,y\",z",
         ',',
         '\0',
         {{"\"x,y\"", true, 1}, {"z", false, 1}}},
        {"quoted field after others",
         "a, b, \"c,d\"",
         ',',
         '\0',
         {{"a", true, 1}, {"b", true, 1}, {"\"c,d\"", false, 1}}},
        {"quoted field in the middle",
         "a,\"b,c\" ,d\n",
         ',',
         '\0',
         {{"a", true, 1}, {"\"b,c\"", true, 1}, {"d", true, 1}, {"", false, 2}}},
        {"quote inside a token is plain",
         "ab\"c,d\"",
         ',',
         '\0',
         {{"ab\"c", true, 1}, {"d\"", false, 1}}},
        {"unclosed quote", "a,\"b,c,d", ',', '\0', {{"a", true, 1}, {"\"b,c,d", false, 1}}},
        {"NUL ends the line",
         std::string("a,b\0,c\nd", 8),
         ',',
         '\0',
         {{"a", true, 1}, {"b", true, 1}, {"d", false, 2}}},
        {"CR before a NUL",
         std::string("a,b\r\0x\r\nc", 9),
         ',',
         '\0',
         {{"a", true, 1}, {"b", true, 1}, {"c", false, 2}}},
        {"CR inside a line is kept",
         "a\rb,c\r\n",
         ',',
         '\0',
         {{"a\rb", true, 1}, {"c", true, 1}, {"", false, 2}}},
        {"trailing separator", "a,\n", ',', '\0', {{"a", true, 1}, {"", false, 2}}},
        {"tabs and spaces around", "\t x y \t", ',', '\0', {{"x y", false, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileTokenizer tokenizer(write(c.content), c.separator, c.comment);
        ASSERT_TRUE(tokenizer.isOpen());
        // hasMoreTokens is true before the first call, even for an empty file. It turns false only
        // once a call has returned false.
        EXPECT_TRUE(tokenizer.hasMoreTokens());
        EXPECT_EQ(readAll(tokenizer), c.calls);
        EXPECT_FALSE(tokenizer.hasMoreTokens());
        std::string token = "kept";
        // Past the end, a further call leaves the caller's string untouched.
        EXPECT_FALSE(tokenizer.nextToken(token));
        EXPECT_EQ(token, "kept");
    }
}

TEST_F(FileTokenizerTest, MissingFile)
{
    // The folder is fresh, so this file does not exist.
    const std::string name = (m_folder / "missing.mot").string();
    FileTokenizer tokenizer(name, ',', '!');
    EXPECT_FALSE(tokenizer.isOpen());
    EXPECT_FALSE(tokenizer.hasMoreTokens());
    std::string token = "kept";
    EXPECT_FALSE(tokenizer.nextToken(token));
    EXPECT_EQ(token, "kept");
    // No file was opened, so no line has been read: the number stays 0 and so does the share read.
    EXPECT_EQ(tokenizer.getLineNumber(), 0);
    EXPECT_EQ(tokenizer.getFileName(), name);
    EXPECT_EQ(tokenizer.getPercentRead(), 0);
}

TEST_F(FileTokenizerTest, SkipLine)
{
    FileTokenizer tokenizer(write("a,b,c\n\n! note\nd,e\n"), ',', '!');
    std::string token;
    EXPECT_TRUE(tokenizer.nextToken(token));
    EXPECT_EQ(token, "a");
    tokenizer.skipLine();
    EXPECT_TRUE(tokenizer.nextToken(token));
    EXPECT_EQ(token, "d");
    EXPECT_EQ(tokenizer.getLineNumber(), 4);
    EXPECT_TRUE(tokenizer.nextToken(token));
    EXPECT_EQ(token, "e");
}

TEST_F(FileTokenizerTest, PercentRead)
{
    // 100 lines of 21 bytes make 2100 bytes.
    std::string content;
    for (int i = 0; i < 100; ++i)
        content += "0123456789,abcdefghi\n";  // 21 bytes a line
    FileTokenizer tokenizer(write(content), ',', '\0');
    EXPECT_EQ(tokenizer.getPercentRead(), 0);
    std::string token;
    int last = 0;
    bool more = true;
    while (more) {
        more = tokenizer.nextToken(token);
        const int percent = tokenizer.getPercentRead();
        // The share must never go back and never pass 100.
        EXPECT_GE(percent, last);
        EXPECT_LE(percent, 100);
        last = percent;
        if (tokenizer.getLineNumber() == 50 && token == "abcdefghi") {
            EXPECT_EQ(percent, 50);
        }
    }
    EXPECT_EQ(last, 100);

    FileTokenizer empty(write("", "empty.txt"), ',', '\0');
    empty.nextToken(token);
    // An empty file reports 100 once it has been read, not 0.
    EXPECT_EQ(empty.getPercentRead(), 100);
}

TEST_F(FileTokenizerTest, LongLinesAndManyLines)
{
    std::string line(5000, 'x');
    std::string content;
    // 300 lines, each a 5000-byte token, a comma, its index and CR LF, giving 600 tokens.
    for (int i = 0; i < 300; ++i)
        content += line + "," + std::to_string(i) + "\r\n";
    FileTokenizer tokenizer(write(content), ',', '!');
    std::string token;
    int count = 0;
    while (tokenizer.nextToken(token)) {
        if (count % 2 == 0) {
            EXPECT_EQ(token.size(), 5000u);
        } else {
            // Odd calls give the second token of line count / 2; for example, call 7 gives "3".
            EXPECT_EQ(token, std::to_string(count / 2));
        }
        ++count;
    }
    EXPECT_EQ(count, 600);
    EXPECT_EQ(tokenizer.getLineNumber(), 301);
}

// Lines far longer than one read of the file, lines across read boundaries, CR LF, a NUL, a
// quoted separator and comments: the view form gives every token the copying form gives, and the
// share read after each line is the bytes of the lines taken so far.
TEST_F(FileTokenizerTest, ViewsMatchCopiesAcrossReadBoundaries)
{
    std::string content;
    std::vector<std::size_t> lineEnds;
    for (int i = 0; i < 400; ++i) {
        std::string line = "t" + std::to_string(i) + "; \"a;b\" ;";
        // Every seventh line carries more than 70000 bytes of x, and the others 97 * i % 900
        // bytes, so lines end at many different offsets.
        line += std::string(static_cast<std::size_t>(i % 7 == 0 ? 70000 + i : 97 * i % 900), 'x');
        // Every fifth line ends in a comment holding a separator, and every eleventh has a NUL
        // with text after it. Neither must yield tokens.
        if (i % 5 == 0)
            line += " ! comment; not a token";
        if (i % 11 == 0)
            line += std::string(1, '\0') + "after a NUL";
        line += i % 2 ? "\r\n" : "\n";
        content += line;
        // The running size after each line is where that line ends; it gives the expected share.
        lineEnds.push_back(content.size());
    }
    const std::string name = write(content);
    // Two tokenizers on the same file, read in step, one for each form.
    FileTokenizer copies(name, ';', '!');
    FileTokenizer views(name, ';', '!');
    int tokens = 0;
    bool more = true;
    while (more) {
        std::string copy = "<untouched>";
        std::string_view view;
        more = copies.nextToken(copy);
        ASSERT_EQ(views.nextTokenView(view), more);
        // The view is copied into a string at once, before the next call on that tokenizer.
        ASSERT_EQ(std::string(view), copy) << "token " << tokens;
        ASSERT_EQ(views.getLineNumber(), copies.getLineNumber());
        const std::int32_t line = copies.getLineNumber();
        // The final call (more false) is left out, because its line number can be one past the
        // last line and would index past lineEnds.
        if (more && line >= 1) {
            // Bytes up to the end of the current line, times 100, divided by the file size, worked
            // out in 64-bit arithmetic.
            const auto expected = static_cast<std::int32_t>(
                static_cast<std::int64_t>(lineEnds[static_cast<std::size_t>(line - 1)]) * 100 /
                static_cast<std::int64_t>(content.size()));
            ASSERT_EQ(copies.getPercentRead(), expected) << "line " << line;
        }
        ++tokens;
    }
    // Three tokens per line ("t<i>", the quoted "a;b" kept whole, and the run of x), plus the
    // final call that returns false.
    EXPECT_EQ(tokens, 400 * 3 + 1);
    EXPECT_EQ(copies.getPercentRead(), 100);
}
