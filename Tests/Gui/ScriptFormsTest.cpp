/*
 * Exercises three script windows: the viewer that draws a ScriptPainter's lines in a paint box
 * with scroll bars, a display window, and a prompt with a continue button, a stop button and a
 * timeout timer. The fixture creates the application before any widget and can refill the shared
 * painter with identical lines, so viewer tests can size content against one visible page. Tests
 * find widgets by object name, drive them with QTest clicks and keys or direct calls, then check
 * captions, sizes, scroll ranges, timer state, visibility and callbacks. A second fixture loads
 * script text through ProgramFixture to check that an open viewer follows a load.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "Gui/TFormDisplay.h"
#include "Gui/TFormPrompt.h"
#include "Gui/TFormScript.h"
#include "Gui/TestApplication.h"
#include "Script/ProgramFixture.h"
#include "Script/ScriptLexer.h"
#include "Script/ScriptPainter.h"

namespace {

// Finds a named child of the requested type; when none exists it records a non-fatal failure
// naming it and returns null.
template <typename Widget>
Widget* child(QWidget& form, const char* name)
{
    Widget* widget = form.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// The same lookup with any QObject as parent, used here for the prompt's QTimer.
template <typename Object>
Object* childObject(QObject& form, const char* name)
{
    Object* object = form.findChild<Object*>(name);
    EXPECT_NE(object, nullptr) << name;
    return object;
}

class ScriptFormsTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, so the application exists before painter and before
    // everything built in the test bodies.
    QApplication& application = testApplication();  // before any widget
    ScriptPainter painter;

    // Empties the painter, then adds the given number of lines, each tokenised from the same
    // assignment-with-comment text by one reused lexer; 0 adds nothing after the refresh.
    void fillPainter(int lines)
    {
        painter.refresh();
        ScriptLexer lexer;
        for (int i = 0; i < lines; ++i) {
            lexer.tokenise("@A := @A + 1 ; line");
            painter.addLine(lexer);
        }
    }
};

TEST_F(ScriptFormsTest, ViewerDesign)
{
    TFormScript form(painter);
    EXPECT_EQ(form.windowTitle(), "Script Viewer");
    EXPECT_EQ(form.size(), QSize(800, 500));
    auto* x = child<QScrollBar>(form, "ScrollBarX");
    EXPECT_EQ(x->minimum(), 0);
    EXPECT_EQ(x->maximum(), 1800);
    EXPECT_EQ(x->singleStep(), 18);
    EXPECT_EQ(x->pageStep(), 180);
    EXPECT_EQ(child<QScrollBar>(form, "ScrollBarY")->orientation(), Qt::Vertical);
    child<QWidget>(form, "PaintBox");
    child<QStatusBar>(form, "StatusBar");
    form.setStatusText("site.scr");
    EXPECT_EQ(form.statusText(), "site.scr");
}

TEST_F(ScriptFormsTest, VerticalScrollBarOnlyPastOnePage)
{
    fillPainter(0);
    TFormScript form(painter);
    form.show();
    QApplication::processEvents();
    auto* x = child<QScrollBar>(form, "ScrollBarX");
    auto* y = child<QScrollBar>(form, "ScrollBarY");
    auto* status = child<QStatusBar>(form, "StatusBar");
    // Lines per page: the paint height (form height less the horizontal bar and status bar) over
    // 18 pixels a line, less one, never below 1. With a 463-pixel paint height, 463 / 18 = 25,
    // less 1 gives 24.
    const int page = std::max(1, (form.height() - x->height() - status->height()) / 18 - 1);

    // With no added lines a recomputation must leave the vertical bar disabled.
    form.FormResize();
    EXPECT_FALSE(y->isEnabled());

    fillPainter(page - 1);  // page Lines with the open one
    form.scriptLoaded();
    EXPECT_FALSE(y->isEnabled());

    // One line more than a page enables the bar with a range of a single line and the page as its
    // page step.
    fillPainter(page);
    form.scriptLoaded();
    EXPECT_TRUE(y->isEnabled());
    EXPECT_EQ(y->maximum(), 1);
    EXPECT_EQ(y->pageStep(), page);

    // page + 40 lines plus the open one, less one page, gives a maximum of 41. Setting the value
    // to 5 first lets the check see the load hook move it back to the top.
    fillPainter(page + 40);
    y->setValue(5);
    painter.loaded();  // what a load does through the hook
    EXPECT_EQ(y->maximum(), 41);
    EXPECT_EQ(y->value(), 0);

    // It paints: the picture holds the background and some text.
    QImage image(form.findChild<QWidget*>("PaintBox")->size(), QImage::Format_RGB32);
    form.findChild<QWidget*>("PaintBox")->render(&image);
    // The bottom-right corner lies past any text, so it must show the background colour.
    EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(0, 0, 128));
    // Scans the first 18-pixel row, where the first line is drawn, for any pixel off the
    // background; one such pixel counts as text.
    bool text = false;
    for (int px = 0; px < image.width() && !text; ++px) {
        for (int py = 0; py < 18 && !text; ++py)
            text = image.pixelColor(px, py) != QColor(0, 0, 128);
    }
    EXPECT_TRUE(text);
    form.close();
}

TEST_F(ScriptFormsTest, EscapeClosesTheViewerAndReleasesTheButton)
{
    TFormScript form(painter);
    int released = 0;
    form.setOnClose([&] { ++released; });
    form.show();
    QApplication::processEvents();
    // Escape must both hide the viewer and fire the close callback exactly once.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(released, 1);
}

TEST_F(ScriptFormsTest, DisplayWindow)
{
    TFormDisplay form;
    EXPECT_EQ(form.size(), QSize(412, 241));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    form.setDisplay("Tries: 3", "Result");
    auto* label = child<QLabel>(form, "LabelDisplayString");
    EXPECT_EQ(label->text(), "Tries: 3");
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(label->alignment(), Qt::AlignCenter);
    EXPECT_EQ(form.windowTitle(), "Result");
    // The centring rectangle is supplied by a callback set before show, since the position is
    // checked only after the form is shown.
    form.setCentreOn([] { return QRect(100, 100, 1000, 800); });
    form.show();
    QApplication::processEvents();
    // Centred, give or take the window frame.
    EXPECT_LE((form.geometry().center() - QRect(100, 100, 1000, 800).center()).manhattanLength(),
              8);
    form.hide();
}

TEST_F(ScriptFormsTest, PromptDesign)
{
    TFormPrompt form;
    EXPECT_EQ(form.windowTitle(), "Vesk Script Prompt");
    EXPECT_EQ(form.size(), QSize(412, 241));
    auto* ok = child<QPushButton>(form, "ButtonOK");
    EXPECT_EQ(ok->text(), "Continue");
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(ok->size(), QSize(99, 25));
    child<QToolButton>(form, "SpdBtnStopScript");
    child<QWidget>(form, "Panel1");
    EXPECT_FALSE(child<QLabel>(form, "LabelPrompt")->wordWrap());
    // A fresh prompt has its timer stopped; only showing with a non-zero timeout starts it.
    EXPECT_FALSE(childObject<QTimer>(form, "Tick")->isActive());
}

TEST_F(ScriptFormsTest, ContinueClosesThePrompt)
{
    TFormPrompt form;
    form.setPrompt("Ready", "Step");
    // The timeout is in seconds: 5 gives a 5000 ms interval once shown. Continue must then both
    // hide the form and stop the timer.
    form.setPromptTimeout(5);
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(child<QLabel>(form, "LabelPrompt")->text(), "Ready");
    EXPECT_EQ(form.windowTitle(), "Step");
    auto* tick = childObject<QTimer>(form, "Tick");
    EXPECT_TRUE(tick->isActive());
    EXPECT_EQ(tick->interval(), 5000);
    QTest::mouseClick(child<QPushButton>(form, "ButtonOK"), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(tick->isActive());
}

TEST_F(ScriptFormsTest, TickClosesThePromptAndZeroNeverStartsIt)
{
    TFormPrompt form;
    auto* tick = childObject<QTimer>(form, "Tick");
    // A zero timeout leaves the timer stopped, so the prompt stays up until hidden by hand.
    form.setPromptTimeout(0);
    form.show();
    QApplication::processEvents();
    EXPECT_FALSE(tick->isActive());
    EXPECT_TRUE(form.isVisible());
    form.hide();

    form.setPromptTimeout(2);
    form.show();
    EXPECT_TRUE(tick->isActive());
    // The timer's expiry, delivered by hand.
    EXPECT_TRUE(QMetaObject::invokeMethod(tick, "timeout", Qt::DirectConnection));
    // Expiry has the same effect as Continue: the prompt hides and the timer stops.
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(tick->isActive());
}

TEST_F(ScriptFormsTest, StopButtonHaltsTheScriptAndCloses)
{
    TFormPrompt form;
    int halted = 0;
    // The stop button must call the halt hook once and close the prompt.
    form.setOnHaltScript([&] { ++halted; });
    form.show();
    QApplication::processEvents();
    QTest::mouseClick(child<QToolButton>(form, "SpdBtnStopScript"), Qt::LeftButton);
    EXPECT_EQ(halted, 1);
    EXPECT_FALSE(form.isVisible());
}

}  // namespace

namespace {

// Takes its painter and loadLines from ProgramFixture; the application comes from testApplication
// as in the fixture above.
class ScriptViewerLoadTest : public ProgramFixture {
protected:
    QApplication& application = testApplication();
};

TEST_F(ScriptViewerLoadTest, LoadingAScriptUpdatesTheOpenViewer)
{
    TFormScript form(painter);
    form.show();
    QApplication::processEvents();
    auto* y = form.findChild<QScrollBar*>("ScrollBarY");
    auto* x = form.findChild<QScrollBar*>("ScrollBarX");
    auto* status = form.findChild<QStatusBar*>("StatusBar");
    // The same page formula as in the viewer test.
    const int page = std::max(1, (form.height() - x->height() - status->height()) / 18 - 1);
    std::vector<std::string> lines;
    for (int i = 0; i < page + 20; ++i)
        lines.push_back(i == 3 ? "12b" : "WAITSEC 1 ; wait");
    // The bar is forced on and moved off the top so the check after loading can see the load reset
    // it.
    y->setEnabled(true);
    y->setValue(3);
    EXPECT_EQ(loadLines(lines), 1);
    // The lines, the empty text after the last line feed and the open line.
    EXPECT_EQ(painter.getLineCount(), page + 22);
    EXPECT_TRUE(y->isEnabled());
    // page + 22 lines less one page leaves a maximum of 22, and the value is back at 0.
    EXPECT_EQ(y->maximum(), 22);
    EXPECT_EQ(y->value(), 0);
    form.close();
}

}  // namespace
