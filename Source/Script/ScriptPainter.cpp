/*
 * Collects tokenised lines as syntax elements and draws them with a colour and style per token
 * kind. addLine() copies a lexer's tokens up to End of Line into the last, open line and starts a
 * new one; drawLines() paints the lines in view, each behind a numbered prefix, picking fonts
 * through the KeywordsInfo display class of each element's kind. refresh() resets to a single open
 * line, and the open line is never drawn.
 */
#include "Script/ScriptPainter.h"

#include <cstdio>

#include "Script/KeywordsInfo.h"
#include "Script/ScriptLexer.h"
#include "Script/Token.h"

ScriptCanvas::~ScriptCanvas() = default;

ScriptPainter::ScriptPainter()
{
    const ScriptColour red{255, 0, 0};
    const ScriptColour yellow{255, 255, 0};
    const ScriptColour lime{0, 255, 0};
    m_fonts[DisplayUndefined] = {red, 3};
    m_fonts[DisplayAssignment] = {yellow, 0};
    m_fonts[DisplayComment] = {lime, 2};
    m_fonts[DisplayField] = {{192, 192, 192}, 0};
    m_fonts[DisplayKeyword] = {{255, 255, 255}, 1};
    m_fonts[DisplayLabel] = {{255, 0, 255}, 2};
    m_fonts[DisplayOldStyleString] = {red, 0};
    m_fonts[DisplayContinuation] = {yellow, 0};
    m_fonts[DisplayNumber] = {lime, 0};
    m_fonts[DisplayNumberMask] = {{0, 128, 0}, 1};
    m_fonts[DisplayOperator] = {yellow, 0};
    m_fonts[DisplaySeparator] = {yellow, 0};
    m_fonts[DisplayString] = {red, 0};
    m_fonts[DisplayVariable] = {{0, 255, 255}, 0};
    // refresh() leaves one open line for addToken to fill.
    refresh();
}

ScriptPainter::~ScriptPainter() = default;

void ScriptPainter::refresh()
{
    m_lines.clear();
    m_lines.emplace_back();
}

void ScriptPainter::addLine(ScriptLexer& lexer)
{
    // Rewinds before and after, leaving the lexer's cursor at its first token.
    lexer.rewind();
    for (const Token& token : lexer.getTokens()) {
        addToken(token);
        if (token.getKind() == TokenEndOfLine)
            break;
    }
    lexer.rewind();
}

void ScriptPainter::addToken(const Token& token)
{
    // Elements keep the token's source, not its text, so blanks and comment text appear as
    // written.
    m_lines.back().elements.push_back({token.getSource(), token.getKind()});
    if (token.getKind() == TokenEndOfLine)
        m_lines.emplace_back();
}

const ScriptPainter::FontDescriptor& ScriptPainter::getFont(std::int32_t displayClass) const
{
    // Outside the 14 classes, slot 0's font is used.
    if (displayClass < 0 || displayClass >= 14)
        return m_fonts[0];
    return m_fonts[displayClass];
}

void ScriptPainter::fillBackground(ScriptCanvas& canvas, std::int32_t width,
                                   std::int32_t height) const
{
    canvas.fillRectangle(width, height, kBackground);
}

std::string ScriptPainter::linePrefix(std::int32_t lineIndex)
{
    char prefix[32];
    // E.g. index 4 gives nine blanks, then "5:  "; numbering is 1-based.
    std::snprintf(prefix, sizeof prefix, "%s%s %6d:  ", " ", "  ", lineIndex + 1);
    return prefix;
}

void ScriptPainter::drawLines(ScriptCanvas& canvas, std::int32_t horizontalOffset,
                              std::int32_t verticalOffset, std::int32_t lineCount) const
{
    canvas.setFont(m_fontName, kFontSize);
    // Lines first to first + lineCount inclusive are tried, so up to lineCount + 1 lines are
    // drawn; y is relative to the scroll offset.
    const std::int32_t first = verticalOffset / kLineHeight;
    const std::int64_t total = static_cast<std::int64_t>(m_lines.size());
    for (std::int64_t i = first; i <= static_cast<std::int64_t>(first) + lineCount; ++i) {
        // The open Line is never drawn.
        if (i < 0 || i + 1 >= total)
            continue;
        const std::int32_t index = static_cast<std::int32_t>(i);
        const std::int32_t y = index * kLineHeight - verticalOffset;
        const std::string prefix = linePrefix(index);
        canvas.setTextStyle(kPrefixColour, 0);
        canvas.drawText(2 - horizontalOffset, y, prefix);
        std::int32_t x = canvas.textWidth(prefix);
        for (const SyntaxElement& element : m_lines[static_cast<std::size_t>(index)].elements) {
            const FontDescriptor& font = getFont(KeywordsInfo::kindDisplayClass(element.kind));
            // Style numbers outside 1 to 3 are drawn as 0.
            const std::int32_t style = font.style >= 1 && font.style <= 3 ? font.style : 0;
            canvas.setTextStyle(font.colour, style);
            canvas.drawText(x - horizontalOffset, y, element.source);
            x += canvas.textWidth(element.source);
            // The text after LOG and REM brings its own leading blanks.
            if (element.kind != KwLOG && element.kind != KwREM)
                x += canvas.textWidth(" ");
        }
    }
}

void ScriptPainter::loaded()
{
    // Only calls the hook when one is set.
    if (m_viewerHook)
        m_viewerHook();
}
