#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ScriptLexer;
class Token;

// An RGB colour of the viewer.
struct ScriptColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const ScriptColour& other) const
    {
        return red == other.red && green == other.green && blue == other.blue;
    }
};

// What the painter draws on; the window layer implements it over its own painting.
class ScriptCanvas {
public:
    virtual ~ScriptCanvas();
    // size: the font size property (negative: character height in pixels).
    virtual void setFont(const std::string& name, std::int32_t size) = 0;
    // style: 0 plain, 1 bold, 2 italic, 3 bold italic.
    virtual void setTextStyle(const ScriptColour& colour, std::int32_t style) = 0;
    virtual std::int32_t textWidth(const std::string& text) = 0;
    // (x, y) is the top left of the text.
    virtual void drawText(std::int32_t x, std::int32_t y, const std::string& text) = 0;
    virtual void fillRectangle(std::int32_t width, std::int32_t height,
                               const ScriptColour& colour) = 0;
};

// The content of the script viewer: one Line of coloured token sources per physical line of the
// loaded script, plus the open Line that receives the next tokens. The program's entry owns one and
// hands it to the Program that fills it and the viewer that paints it; both work on the GUI thread,
// so no lock.
class ScriptPainter {
public:
    struct SyntaxElement {
        std::string source;
        std::int32_t kind = 0;
    };
    struct Line {
        std::vector<SyntaxElement> elements;
    };
    struct FontDescriptor {
        ScriptColour colour;
        std::int32_t style = 0;
    };

    static constexpr std::int32_t kLineHeight = 18;
    static constexpr std::int32_t kFontSize = -12;
    static constexpr ScriptColour kBackground{0, 0, 128};
    static constexpr ScriptColour kPrefixColour{0, 128, 128};

    ScriptPainter();
    virtual ~ScriptPainter();
    ScriptPainter(const ScriptPainter&) = delete;
    ScriptPainter& operator=(const ScriptPainter&) = delete;

    // Every Line removed; one empty open Line.
    void refresh();
    // The lexer's tokens up to and including the first End of Line.
    void addLine(ScriptLexer& lexer);
    void addToken(const Token& token);

    std::int32_t getLineCount() const { return static_cast<std::int32_t>(m_lines.size()); }
    std::int32_t getLineHeight() const { return kLineHeight; }
    const std::vector<Line>& getLines() const { return m_lines; }
    const FontDescriptor& getFont(std::int32_t displayClass) const;
    const std::string& getFontName() const { return m_fontName; }

    void fillBackground(ScriptCanvas& canvas, std::int32_t width, std::int32_t height) const;
    // Lines from verticalOffset / lineHeight on, lineCount + 1 of them, never the open Line.
    void drawLines(ScriptCanvas& canvas, std::int32_t horizontalOffset, std::int32_t verticalOffset,
                   std::int32_t lineCount) const;
    // "    " then the number (from 1) right-aligned in six columns, ":  ".
    static std::string linePrefix(std::int32_t lineIndex);

    // Set by the viewer: called after a load so it recomputes its scroll range, repaints and
    // scrolls to the top.
    void setViewerHook(std::function<void()> hook) { m_viewerHook = std::move(hook); }
    void loaded();

private:
    std::vector<Line> m_lines;
    FontDescriptor m_fonts[14];
    std::string m_fontName = "Courier New";
    std::function<void()> m_viewerHook;
};
