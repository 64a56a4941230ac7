/*
 * Checks ScriptPainter using lines that the fixture feeds in by tokenising text with one shared
 * ScriptLexer and passing that lexer to addLine, so lines pile up in the order added. The tests
 * read back the stored elements, the default fonts and the line prefixes, then the calls a drawing
 * pass makes. RecordingCanvas gives every character a width of 10 and logs each drawText with the
 * colour and style last set by setTextStyle, so expected x positions can be worked out by hand.
 */
#include "Script/ScriptPainter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Script/KeywordsInfo.h"
#include "Script/ScriptLexer.h"
#include "Script/Token.h"

namespace {

// A canvas with fixed-width characters that records what is drawn.
class RecordingCanvas : public ScriptCanvas {
public:
    // One drawText call, captured with the colour and style in force when it was made.
    struct Draw {
        std::int32_t x;
        std::int32_t y;
        std::string text;
        ScriptColour colour;
        std::int32_t style;
    };
    std::vector<Draw> draws;
    std::string font;
    std::int32_t size = 0;
    ScriptColour colour;
    std::int32_t style = 0;

    void setFont(const std::string& name, std::int32_t s) override
    {
        font = name;
        size = s;
    }
    void setTextStyle(const ScriptColour& c, std::int32_t st) override
    {
        colour = c;
        style = st;
    }
    std::int32_t textWidth(const std::string& text) override
    {
        // Every byte is 10 wide, so the 13-character line prefix measures 130 and "WAITSEC"
        // measures 70; the expected positions in the drawing test rest on this.
        return static_cast<std::int32_t>(text.size()) * 10;
    }
    void drawText(std::int32_t x, std::int32_t y, const std::string& text) override
    {
        draws.push_back({x, y, text, colour, style});
    }
    // The fill colour goes into the same field as the text colour, so after fillBackground the
    // test reads the background colour from colour.
    void fillRectangle(std::int32_t, std::int32_t, const ScriptColour& c) override { colour = c; }
};

// Flattens a line into (source, kind) pairs so a whole line can be compared with one EXPECT_EQ.
std::vector<std::pair<std::string, std::int32_t>> elementsOf(const ScriptPainter::Line& line)
{
    std::vector<std::pair<std::string, std::int32_t>> result;
    for (const auto& e : line.elements)
        result.emplace_back(e.source, e.kind);
    return result;
}

class ScriptPainterTest : public ::testing::Test {
protected:
    // Tokenise first: addLine takes its tokens from the lexer's current state.
    void add(const std::string& line)
    {
        lexer.tokenise(line);
        painter.addLine(lexer);
    }

    ScriptPainter painter;
    ScriptLexer lexer;
};

TEST_F(ScriptPainterTest, FontsAndPrefix)
{
    EXPECT_EQ(painter.getLineHeight(), 18);
    EXPECT_EQ(painter.getFontName(), "Courier New");
    EXPECT_EQ(painter.getFont(DisplayUndefined).colour, (ScriptColour{255, 0, 0}));
    EXPECT_EQ(painter.getFont(DisplayUndefined).style, 3);
    EXPECT_EQ(painter.getFont(DisplayComment).colour, (ScriptColour{0, 255, 0}));
    EXPECT_EQ(painter.getFont(DisplayComment).style, 2);
    EXPECT_EQ(painter.getFont(DisplayKeyword).style, 1);
    EXPECT_EQ(painter.getFont(DisplayNumberMask).colour, (ScriptColour{0, 128, 0}));
    EXPECT_EQ(painter.getFont(DisplayVariable).colour, (ScriptColour{0, 255, 255}));
    EXPECT_EQ(painter.getFont(DisplayLabel).colour, (ScriptColour{255, 0, 255}));
    // linePrefix takes a zero-based index and shows it one-based, right-aligned in ten characters,
    // followed by a colon and two blanks; index 6 gives "7" in a 13-character prefix.
    EXPECT_EQ(ScriptPainter::linePrefix(6), "         7:  ");
    EXPECT_EQ(ScriptPainter::linePrefix(0), "         1:  ");
    EXPECT_EQ(ScriptPainter::linePrefix(123455), "    123456:  ");
}

TEST_F(ScriptPainterTest, LinesHoldTheTokenSourcesAndKinds)
{
    // A fresh painter already counts one line with no elements, and that empty line stays last as
    // lines are added, so four adds give five.
    EXPECT_EQ(painter.getLineCount(), 1);
    add("@A := 0x1F ; note");
    add("");
    add("JUMP A1");
    add("LOG   Speed @3dA");
    ASSERT_EQ(painter.getLineCount(), 5);
    const auto& lines = painter.getLines();
    using E = std::vector<std::pair<std::string, std::int32_t>>;
    EXPECT_EQ(elementsOf(lines[0]), (E{{"@A", TokenVariable},
                                       {":=", TokenAssign},
                                       {"0x1F", TokenNumber},
                                       {"; note", TokenEndOfLine}}));
    EXPECT_EQ(elementsOf(lines[1]), (E{{"", TokenEndOfLine}}));
    // Up to the fault in colour, then the rest as one error element.
    EXPECT_EQ(elementsOf(lines[2]),
              (E{{"JUMP", KwJUMP}, {"A1", TokenError}, {"", TokenEndOfLine}}));
    // LOG keeps the rest of the line, leading blanks included, as one old-style string element.
    EXPECT_EQ(elementsOf(lines[3]),
              (E{{"LOG", KwLOG}, {"   Speed @3dA", TokenOldStyleString}, {"", TokenEndOfLine}}));
    EXPECT_TRUE(lines[4].elements.empty());

    // refresh drops the added lines and goes back to the single empty one.
    painter.refresh();
    EXPECT_EQ(painter.getLineCount(), 1);
}

TEST_F(ScriptPainterTest, DrawsPrefixAndElementsButNeverTheOpenLine)
{
    add("WAITSEC 1 ; c");
    add("REM x");
    RecordingCanvas canvas;
    painter.fillBackground(canvas, 100, 100);
    EXPECT_EQ(canvas.colour, (ScriptColour{0, 0, 128}));
    painter.drawLines(canvas, 0, 0, 10);
    EXPECT_EQ(canvas.font, "Courier New");
    EXPECT_EQ(canvas.size, -12);
    // Each line up to its first End of Line: the comment ends it.
    ASSERT_EQ(canvas.draws.size(), 7u);
    // Elements start after the prefix width, 10 further right for each source character before
    // them: "1" follows "WAITSEC " and lands at 130 + 80, "; c" at 130 + 100, while the prefix
    // itself is drawn at x 2.
    const std::int32_t prefix = 13 * 10;
    const struct {
        std::int32_t x;
        std::int32_t y;
        const char* text;
        ScriptColour colour;
        std::int32_t style;
    } expected[] = {
        {2, 0, "         1:  ", {0, 128, 128}, 0},
        {prefix, 0, "WAITSEC", {255, 255, 255}, 1},
        {prefix + 80, 0, "1", {0, 255, 0}, 0},
        {prefix + 100, 0, "; c", {0, 255, 0}, 2},
        {2, 18, "         2:  ", {0, 128, 128}, 0},
        // REM's comment brings its own blank.
        {prefix, 18, "REM", {0, 255, 0}, 2},
        {prefix + 30, 18, " x", {0, 255, 0}, 2},
    };
    for (std::size_t i = 0; i < canvas.draws.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(canvas.draws[i].x, expected[i].x);
        EXPECT_EQ(canvas.draws[i].y, expected[i].y);
        EXPECT_EQ(canvas.draws[i].text, expected[i].text);
        EXPECT_EQ(canvas.draws[i].colour, expected[i].colour);
        EXPECT_EQ(canvas.draws[i].style, expected[i].style);
    }

    // Scrolled by one line and shifted left: only the second line, moved up and left.
    RecordingCanvas scrolled;
    // Horizontal offset 5 and vertical offset 18, one line height: the first line is skipped, and
    // the second is drawn at y 18 - 18 = 0 with its prefix at 2 - 5 = -3.
    painter.drawLines(scrolled, 5, 18, 0);
    ASSERT_EQ(scrolled.draws.size(), 3u);
    EXPECT_EQ(scrolled.draws[0].x, -3);
    EXPECT_EQ(scrolled.draws[0].y, 0);
    EXPECT_EQ(scrolled.draws[0].text, "         2:  ");
}

}  // namespace
