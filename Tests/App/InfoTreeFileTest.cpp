// The ".MIF" information tree file: its bytes, its default name and the Save Info Tree command.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "App/InfoTreeFile.h"
#include "App/MainWindowCore.h"
#include "MainWindowToolsFixture.h"

namespace {

// Reads the whole file in binary mode, so CR LF pairs and 8-bit bytes are compared exactly as
// written.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(InfoTreeFileTest, LinesInDisplayOrderWithTabsByDepthAndCrLf)
{
    tools_test::ToolInfo info;
    // An empty tree gives an empty text, with no line ending.
    EXPECT_EQ(InfoTreeFile::text(info), "");
    info.lines = {{0, "LCC"}, {1, "A"}, {2, "G"}, {1, "B"}};
    // Each line gets one tab per depth level and ends in CR LF. Lines keep the order given, so B
    // at depth 1 follows G at depth 2.
    EXPECT_EQ(InfoTreeFile::text(info), "LCC\r\n\tA\r\n\t\tG\r\n\tB\r\n");
    // 8-bit texts go out byte for byte.
    info.lines = {{0, "Temp 20\xB0"
                      "C"}};
    EXPECT_EQ(InfoTreeFile::text(info), "Temp 20\xB0"
                                        "C\r\n");
}

TEST(InfoTreeFileTest, DefaultNameIsDatedToTheMinute)
{
    // Seconds are dropped, so 14:05:09 becomes 14_05. The folder is prefixed exactly as given,
    // trailing slash included.
    EXPECT_EQ(InfoTreeFile::defaultName("/logs/", platform::makeLocalTime(2009, 3, 7, 14, 5, 9)),
              "/logs/INFO_2009_03_07__14_05.MIF");
}

class InfoTreeSaveTest : public tools_test::MainWindowToolsFixture {};

TEST_F(InfoTreeSaveTest, SaveWritesTheTreeAndReplacesAnOldFile)
{
    start();
    const std::string name = folder.file("tree.MIF");
    // The old file is longer than the new text, so the exact byte comparison below shows the file
    // was truncated rather than overwritten in place.
    std::ofstream(name) << "an older and longer file of the same name";
    info.lines = {{0, "LCC"}, {1, "A"}, {2, "G"}, {1, "B"}};
    dialogs.saveName = name;
    core->actionSaveInfoTree();
    // The save dialog is offered the dated name inside the log folder, built from the time the
    // fixture supplies.
    EXPECT_EQ(dialogs.saveDefault, core->getLogFolder() + "INFO_2009_03_07__14_05.MIF");
    EXPECT_EQ(readBytes(name), "LCC\r\n\tA\r\n\t\tG\r\n\tB\r\n");

    info.lines.clear();
    // An empty tree still creates the file, at zero bytes, and raises no message box.
    core->actionSaveInfoTree();
    EXPECT_TRUE(std::filesystem::exists(name));
    EXPECT_EQ(std::filesystem::file_size(name), 0u);
    EXPECT_TRUE(dialogs.boxes.empty());

    // Cancel writes nothing.
    dialogs.saveName.reset();
    info.lines = {{0, "LCC"}};
    core->actionSaveInfoTree();
    EXPECT_EQ(std::filesystem::file_size(name), 0u);
}

TEST_F(InfoTreeSaveTest, AFileThatCannotBeCreatedIsNamedWithTheReason)
{
    start();
    // The parent folder does not exist, so creation fails. The message names the full path and the
    // system's reason text.
    const std::string name = (folder.path() / "no such folder" / "tree.MIF").string();
    dialogs.saveName = name;
    info.lines = {{0, "LCC"}};
    core->actionSaveInfoTree();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes.front(),
              "VESK|Cannot create file \"" + name + "\". No such file or directory");
}

TEST_F(InfoTreeSaveTest, PrintAsksFirstAndOnlyWhileTheWindowIsShown)
{
    start();
    // While the window is not shown, no confirmation is asked. Once it is shown, a No answer
    // prints nothing and a Yes prints once, and both ask the same question.
    core->actionPrintInfo();
    EXPECT_TRUE(dialogs.confirmed.empty());
    info.shown = true;
    dialogs.confirmAnswer = false;
    core->actionPrintInfo();
    EXPECT_EQ(info.printed, 0);
    dialogs.confirmAnswer = true;
    core->actionPrintInfo();
    EXPECT_EQ(info.printed, 1);
    EXPECT_EQ(dialogs.confirmed, (std::vector<std::string>{"Print Information Tree window?",
                                                           "Print Information Tree window?"}));
}

}  // namespace
