/*
 * Shows the script's receive-check results as plain text. resultsText pulls six counters and six
 * percentages through the reader's two callbacks and formats them into message and frame sections.
 * currentText hands that text to the auto-updating base dialog each time it refreshes.
 */
#include "Gui/TFormTestStats.h"

#include <array>
#include <charconv>
#include <cmath>

#include <QVBoxLayout>

namespace {

// "%.2f" with a point whatever the user's locale.
std::string twoDecimals(double value)
{
    // An infinite or NaN percentage prints as 0.00 rather than in a non-numeric form.
    if (!std::isfinite(value))
        value = 0.0;
    // Ample room: any finite double in fixed form with two decimals needs only a few hundred
    // characters.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    return std::string(text, result.ptr);
}

}  // namespace

TFormTestStats::TFormTestStats(QWidget* owner, Reader reader)
    : AutoUpdateDialog(owner),
      m_reader(std::move(reader))
{
    setObjectName("TFormTestStats");
    setWindowTitle(QStringLiteral("Test Results"));
    setWindowFlags(Qt::Window);
    setModal(false);
    resize(340, 300);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    addTextAndStatusBar(layout, "MemoTestStats");
}

TFormTestStats::~TFormTestStats() = default;

std::string TFormTestStats::resultsText(const Reader& reader)
{
    std::array<std::uint64_t, 6> c{};
    std::array<double, 6> p{};
    for (int i = 0; i < 6; ++i) {
        // A reader whose callback is unset gives 0 for that counter or percentage.
        c[i] = reader.counter ? reader.counter(i) : 0;
        p[i] = reader.percentage ? reader.percentage(i) : 0.0;
    }
    // For example, counters 5, 3, 2, 4, 0, 1 give 10 messages, 5 frames and 15 tests in total; the
    // percentages come from the reader, not from these sums.
    const std::uint64_t messages = c[0] + c[1] + c[2];
    const std::uint64_t frames = c[3] + c[4] + c[5];
    auto counted = [&](const char* name, int i) {
        return std::string(name) + std::to_string(c[i]) + " ( " + twoDecimals(p[i]) + "% )";
    };
    const char* const eol = "\r\n";
    std::string text;
    text += "Total Number of Tests: " + std::to_string(messages + frames) + eol;
    // The heading's own CR LF pairs plus eol leave a blank line before the heading and one after
    // it.
    text += std::string("\r\nResults for CHECKRECV MESSAGE ...\r\n") + eol;
    text += "Number of Messages Checked: " + std::to_string(messages) + eol;
    text += counted("Messages Passed: ", 0) + eol;
    text += counted("Messages Failed: ", 1) + eol;
    text += counted("Message Timeouts: ", 2) + eol;
    text += std::string("\r\nResults for CHECKRECV FRAME ...\r\n") + eol;
    text += "Number of Frames Checked: " + std::to_string(frames) + eol;
    text += counted("Frames Passed: ", 3) + eol;
    text += counted("Frames Failed: ", 4) + eol;
    // The last line gets no trailing CR LF.
    text += counted("Frame Timeouts: ", 5);
    return text;
}

std::string TFormTestStats::currentText() const
{
    return resultsText(m_reader);
}
