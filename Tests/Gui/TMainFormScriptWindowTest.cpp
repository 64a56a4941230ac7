/*
 * Checks the script viewer window against the loaded script. View Script and its tool button stay
 * disabled until a script loads, and the button's check follows the window's visibility however
 * the window is closed. Other tool windows and Close Script hide the window. paintedPixels grabs
 * the paint box and counts the pixels that differ from the navy background, so a count of zero
 * means nothing was drawn. QuietDialogs keeps every message, so a failed load can be reported with
 * the assertion.
 */
#include "Gui/TMainForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QToolButton>

#include "Gui/TFormScript.h"
#include "Gui/TestApplication.h"
#include "MainFormFixture.h"
#include "Script/ScriptPainter.h"

namespace {

// Cancels every selection and file dialog and confirms every question. boxes collects "title|text"
// for each message box and warning, in the order they came.
struct QuietDialogs : Dialogs {
    std::vector<std::string> boxes;
    std::optional<std::uint8_t> selectTransponder(const LCC&, OperatingMode) override
    {
        return std::nullopt;
    }
    std::optional<std::int32_t> selectProtocol(OperatingMode) override { return std::nullopt; }
    void messageBox(const std::string& text, const std::string& title, MessageIcon) override
    {
        boxes.push_back(title + "|" + text);
    }
    void warningDialog(const std::string& title, const std::string& text) override
    {
        boxes.push_back(title + "|" + text);
    }
    bool confirm(const std::string&) override { return true; }
    std::optional<std::string> openFile(FileDialogKind, const std::string&) override
    {
        return std::nullopt;
    }
};

using TMainFormScriptWindowTest = mainform_test::MainFormFixture<QuietDialogs>;

// Pixels of the paint box that are not the navy background: text was drawn.
int paintedPixels(TFormScript& window)
{
    auto* box = window.findChild<QWidget*>("PaintBox");
    const QImage image = box->grab().toImage();
    // The comparison is exact, pixel by pixel. Any anti-aliased edge of the text also counts as
    // painted.
    const QRgb background = qRgb(0, 0, 128);
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                ++painted;
    return painted;
}

TEST_F(TMainFormScriptWindowTest, ViewScriptShowsTheLoadedScriptAndClosingReleasesTheButton)
{
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    TFormScript& window = form.scriptForm();
    QAction* view = form.action("m_pActionViewScript");
    auto* button = qobject_cast<QToolButton*>(form.control("m_pToolButtonViewScript"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(view->isEnabled());
    EXPECT_FALSE(button->isEnabled());

    const std::string name = (mainform_test::dataFolder() / "Scripts" / "off.scr").string();
    form.core().loadScript(name);
    // If the load fails, the first recorded box is streamed with the assertion so the reason
    // shows. When the list is empty, an empty string is streamed instead.
    ASSERT_TRUE(form.core().isScriptLoaded()) << (dialogs.boxes.empty() ? "" : dialogs.boxes[0]);
    EXPECT_TRUE(view->isEnabled());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(window.statusText(), QString::fromStdString(name));
    // At least one line per line of the file, and the open line.
    EXPECT_GE(form.core().scriptPainter().getLineCount(), 15);

    view->trigger();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(button->isChecked());
    // A nonzero count proves the painter drew the script's lines into the box after the window was
    // shown.
    EXPECT_GT(paintedPixels(window), 0);

    // Closed by its frame (or Escape): the button goes up and View Script shows it again.
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(button->isChecked());
    // The button toggles the window. One click shows it and checks the button, and the next click
    // hides it and unchecks the button.
    button->click();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(button->isChecked());
    button->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(button->isChecked());
}

TEST_F(TMainFormScriptWindowTest, OtherToolWindowsAndCloseScriptHideIt)
{
    TMainForm form(options(), queue, &dialogs);
    ASSERT_TRUE(form.startUp());
    TFormScript& window = form.scriptForm();
    auto* button = qobject_cast<QToolButton*>(form.control("m_pToolButtonViewScript"));
    form.core().loadScript((mainform_test::dataFolder() / "Scripts" / "off.scr").string());
    ASSERT_TRUE(form.core().isScriptLoaded());

    form.action("m_pActionViewScript")->trigger();
    ASSERT_TRUE(window.isVisible());
    form.action("m_pActionViewAlertDialog")->trigger();  // clutter is prevented by default
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(button->isChecked());
    // The second trigger closes the alert window again, so it is not open during the Close Script
    // half of the test.
    form.action("m_pActionViewAlertDialog")->trigger();

    form.action("m_pActionViewScript")->trigger();
    ASSERT_TRUE(window.isVisible());
    // Closing the script does more than hide the window and disable the button. It also clears the
    // status text, cuts the painter back to a single line and leaves an empty paint box.
    form.core().actionCloseScript();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(button->isChecked());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(window.statusText(), QString());
    // One line remains after the close; the load test above counts this open line as well.
    EXPECT_EQ(form.core().scriptPainter().getLineCount(), 1);
    EXPECT_EQ(paintedPixels(window), 0);
}

}  // namespace
