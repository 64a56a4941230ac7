/*
 * LogDisplayer keeps shared pointers to log entries, turns them into summary lines and a detail
 * text, and tells an attached LogDisplayerListener of each line, selection and detail change.
 * RecordingView mirrors what a view would hold, so each test drives the displayer through adds,
 * removals, selection, the hex and description switches or one batched update, then compares that
 * mirror with the displayer's getters. Entries are stamped 09:05:07 and 45 ms, so lines start
 * "09:05:07.04". The detail is the summary, a blank line, then the optional parts, and "(none)"
 * stands for no selection.
 */
#include "Logger/LogDisplayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Clock.h"
#include "Protocol/Outstation/DeviceModificationReply.h"

namespace {

// Builds a shared text entry with a fixed timestamp whose 45 ms show as the hundredths "04". With
// the default empty detail, the detail view ends in the bare "\r\n\r\n" separator.
std::shared_ptr<const LogEntry> text(std::uint64_t number, LogType type, const std::string& summary,
                                     const std::string& detail = "")
{
    return std::make_shared<const LogEntry>(
        LogEntry::text(number, type, summary, detail, PrecisionTimestamp(9, 5, 7, 45)));
}

// Records what a view would be told.
class RecordingView : public LogDisplayerListener {
public:
    void lineAdded(const std::shared_ptr<const LogEntry>& entry) override
    {
        lines.push_back(entry->getSummary());
    }
    void lineRemoved(std::int32_t index) override { lines.erase(lines.begin() + index); }
    void linesCleared() override { lines.clear(); }
    void selectionChanged(std::int32_t index) override { selection = index; }
    void detailChanged(const std::string& text) override
    {
        detail = text;
        ++detailWrites;
    }
    std::vector<std::string> lines;
    // Starts at -2, a value the displayer is never seen to send, so a test can tell a reported -1
    // (no selection) from no report at all.
    std::int32_t selection = -2;
    std::string detail;
    int detailWrites = 0;
};

TEST(LogDisplayerTest, NewDisplayShowsNothing)
{
    LogDisplayer display;
    EXPECT_EQ(display.getCount(), 0);
    EXPECT_EQ(display.getDetailView(), "(none)");
    EXPECT_EQ(display.getSelectedIndex(), -1);
    RecordingView view;
    // Attaching a listener pushes the current state at once, so an empty display reports no lines,
    // selection -1 and "(none)".
    display.setListener(&view);
    EXPECT_TRUE(view.lines.empty());
    EXPECT_EQ(view.selection, -1);
    EXPECT_EQ(view.detail, "(none)");
}

TEST(LogDisplayerTest, AutoScrollSelectsEachNewLine)
{
    LogDisplayer display;
    RecordingView view;
    display.setListener(&view);
    // Auto scroll is on by default, so each add moves the selection to the new last line: after B
    // the selection is 1 and the detail is B's.
    display.add(text(1, LogType::System, "A", "detail A"));
    display.add(text(2, LogType::System, "B", "detail B"));
    EXPECT_EQ(view.lines,
              (std::vector<std::string>{"09:05:07.04 SYSTEM A", "09:05:07.04 SYSTEM B"}));
    EXPECT_EQ(view.selection, 1);
    EXPECT_EQ(view.detail, "09:05:07.04 SYSTEM B\r\n\r\ndetail B");

    EXPECT_TRUE(display.setAutoScroll(false));
    display.add(text(3, LogType::System, "C"));
    EXPECT_EQ(display.getSelectedIndex(), 1);
    EXPECT_EQ(view.detail, "09:05:07.04 SYSTEM B\r\n\r\ndetail B");

    EXPECT_FALSE(display.setAutoScroll(true));  // back on: jumps to the last line
    EXPECT_EQ(view.selection, 2);
    EXPECT_EQ(view.detail, "09:05:07.04 SYSTEM C\r\n\r\n");
}

TEST(LogDisplayerTest, DetailViewBySwitchesAndType)
{
    platform::LocalTime now;
    now.hour = 9;
    now.minute = 5;
    now.second = 7;
    now.millisecond = 45;
    // Message entries take their time from the clock, so the fake clock gives them the same
    // 09:05:07.04 as the text entries.
    platform::ScopedFakeClock clock(now);
    LogDisplayer display;
    DeviceModificationReply reply(ByteSequence{0x20, 0x0A, 0xFF});
    ASSERT_TRUE(reply.describe());
    auto message =
        std::make_shared<const LogEntry>(LogEntry::message(1, 10, reply, false, false, false));
    display.add(message);
    display.add(text(2, LogType::System, "SYS", "sys detail"));
    display.add(text(3, LogType::BadMessage, "BAD", "bad detail"));
    display.add(text(4, LogType::IpMonitorFrame, "IP", ""));
    display.add(std::make_shared<const LogEntry>(LogEntry::garbage(5, ByteSequence{})));

    const std::string line = message->getSummary();
    struct Case {
        bool hex, description;
        std::int32_t index;
        std::string expected;
    };
    // For index 0 the parts come in fixed order, summary, hex line, description, each after a
    // blank line; a switch turned off drops its part and that separator. The text entries show no
    // hex part even with hex on. Index 5 is past the five entries and -1 selects nothing; both
    // give an empty string, not the "(none)" of the detail view.
    const Case cases[] = {
        {true, true, 0,
         line + "\r\n\r\nHex: 20 0A FF\r\n\r\nSoftware modification: 10 (0AH)\r\nStores type "
                "number: 255 (FFH)"},
        {true, false, 0, line + "\r\n\r\nHex: 20 0A FF"},
        {false, true, 0,
         line + "\r\n\r\nSoftware modification: 10 (0AH)\r\nStores type number: 255 (FFH)"},
        {false, false, 0, line},
        {true, true, 1, "09:05:07.04 SYSTEM SYS\r\n\r\nsys detail"},
        {true, true, 2, "09:05:07.04 SYSTEM BAD\r\n\r\nbad detail"},
        {true, true, 3, "09:05:07.04 IP MONITOR FRAME:  IP\r\n\r\n"},
        {true, false, 4, "09:05:07.04 ET (RX): Garbage Data\r\n\r\nHex: "},
        {true, true, 5, ""},
        {true, true, -1, ""},
    };
    for (const Case& c : cases) {
        display.setShowHex(c.hex);
        display.setShowDescription(c.description);
        EXPECT_EQ(display.getDetailText(c.index), c.expected) << c.index << c.hex << c.description;
    }
}

TEST(LogDisplayerTest, SwitchesRewriteTheViewOnlyWhenChanged)
{
    LogDisplayer display;
    RecordingView view;
    display.setListener(&view);
    display.add(text(1, LogType::DeviceData, "A", "d"));
    const int writes = view.detailWrites;
    // Hex is already on by default, so this is no change and the detail is not rewritten.
    EXPECT_TRUE(display.setShowHex(true));  // unchanged, not forced, same selection
    EXPECT_EQ(view.detailWrites, writes);
    // The text entry has no hex part, so its detail text stays the same, yet turning the switch
    // off still rewrites it once.
    EXPECT_TRUE(display.setShowHex(false));
    EXPECT_EQ(view.detailWrites, writes + 1);
    EXPECT_EQ(view.detail, "09:05:07.04 OUTSTATION 000 A\r\n\r\nd");
    EXPECT_TRUE(display.setShowDescription(false));
    EXPECT_EQ(view.detail, "09:05:07.04 OUTSTATION 000 A");
}

TEST(LogDisplayerTest, RemoveFirstShiftsTheSelection)
{
    LogDisplayer display;
    RecordingView view;
    display.setListener(&view);
    auto a = text(1, LogType::System, "A");
    display.add(a);
    display.add(text(2, LogType::System, "B"));
    display.add(text(3, LogType::System, "C"));
    const int writes = view.detailWrites;
    // Dropping A moves C from index 2 to 1; the selection follows the entry, and the changed index
    // alone causes one detail rewrite.
    display.removeFirst(a.get());
    EXPECT_EQ(view.lines.size(), 2u);
    EXPECT_EQ(view.selection, 1);              // still on C
    EXPECT_EQ(view.detailWrites, writes + 1);  // index moved, so the memo is rewritten
    EXPECT_EQ(view.detail, "09:05:07.04 SYSTEM C\r\n\r\n");

    display.select(0);
    display.showSelected(false);
    // With no argument the front line goes; here that is the selected line, so the selection
    // clears and the detail returns to "(none)".
    display.removeFirst();
    EXPECT_EQ(view.selection, -1);  // the selected line went
    EXPECT_EQ(view.detail, "(none)");

    // An entry given that is not at the front is looked up; one not shown is left alone.
    auto d = text(4, LogType::System, "D");
    auto e = text(5, LogType::System, "E");
    display.add(d);
    display.add(e);
    // E is not at the front, so it is looked up and removed, leaving D last; the second call finds
    // nothing and leaves C and D.
    display.removeFirst(e.get());
    EXPECT_EQ(display.lineAt(display.getCount() - 1), d->getSummary());
    display.removeFirst(e.get());
    EXPECT_EQ(display.getCount(), 2);
}

TEST(LogDisplayerTest, FindBySequenceNumber)
{
    LogDisplayer display;
    display.setAutoScroll(false);
    for (std::uint64_t n = 10; n < 15; ++n)
        display.add(text(n, LogType::System, std::to_string(n)));
    // Sequence numbers 10 to 14 sit at indexes 0 to 4, so 12 is found at index 2; numbers not
    // shown return false and keep that selection.
    EXPECT_TRUE(display.selectBySequenceNumber(12));
    EXPECT_EQ(display.getSelectedIndex(), 2);
    EXPECT_EQ(display.getDetailView(), "09:05:07.04 SYSTEM 12\r\n\r\n");
    EXPECT_FALSE(display.selectBySequenceNumber(9));
    EXPECT_FALSE(display.selectBySequenceNumber(0));
    EXPECT_EQ(display.getSelectedIndex(), 2);
    // Clearing drops every line and the selection, so 12 is no longer found and the detail shows
    // "(none)".
    display.clear();
    EXPECT_FALSE(display.selectBySequenceNumber(12));
    EXPECT_EQ(display.getDetailView(), "(none)");
}

TEST(LogDisplayerTest, HoldsEntriesTheLoggerDropped)
{
    LogDisplayer display;
    std::weak_ptr<const LogEntry> watch;
    {
        // The displayer keeps its own shared reference, so the entry outlives this scope until
        // clear releases it.
        auto entry = text(1, LogType::System, "A");
        watch = entry;
        display.add(entry);
    }
    ASSERT_FALSE(watch.expired());
    display.clear();
    EXPECT_TRUE(watch.expired());
}

}  // namespace

// Several changes handed over at once end where the same calls one by one end, with the view
// told of the selection once and the detail rewritten at most once.
TEST(LogDisplayerTest, UpdateEndsWhereTheCallsOneByOneEnd)
{
    struct Case {
        const char* name;
        bool autoScroll;
        std::int32_t selectBefore;  // -2: leave as the adds left it
        bool clearFirst;
        int removed;  // from the top of the five lines shown
        int added;
    };
    // Each case starts from five lines S1 to S5. In "flood with auto scroll" dropping three and
    // adding four leaves S4, S5 and A0 to A3, with index 5 selected; in "selection below the
    // dropped lines" S5 moves from index 4 to 2.
    const Case cases[] = {
        {"flood with auto scroll", true, -2, false, 3, 4},
        {"every line replaced", true, -2, false, 5, 2},
        {"only lines dropped", true, -2, false, 2, 0},
        {"selection below the dropped lines", false, 4, false, 2, 3},
        {"selected line dropped", false, 1, false, 2, 3},
        {"selection above nothing dropped", false, 0, false, 0, 2},
        {"rebuild with auto scroll", true, -2, true, 0, 3},
        {"rebuild without auto scroll", false, 2, true, 0, 3},
        {"clear alone", true, -2, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<const LogEntry>> shown, added;
        for (std::uint64_t n = 1; n <= 5; ++n)
            shown.push_back(text(n, LogType::System, "S" + std::to_string(n), "d"));
        for (int n = 0; n < c.added; ++n)
            added.push_back(text(10 + n, LogType::System, "A" + std::to_string(n), "e"));

        // one gets the plain calls and batch the single update; both must end in the same state.
        LogDisplayer one, batch;
        RecordingView oneView, batchView;
        one.setListener(&oneView);
        batch.setListener(&batchView);
        for (LogDisplayer* d : {&one, &batch}) {
            for (const auto& entry : shown)
                d->add(entry);
            d->setAutoScroll(c.autoScroll);
            if (c.selectBefore != -2) {
                d->select(c.selectBefore);
                d->showSelected(false);
            }
        }

        // Clear, then removals from the front, then adds: the order whose result update must
        // match.
        if (c.clearFirst)
            one.clear();
        for (int i = 0; i < c.removed; ++i)
            one.removeFirst(shown[static_cast<std::size_t>(i)].get());
        for (const auto& entry : added)
            one.add(entry);

        const int writes = batchView.detailWrites;
        // -3 is never a valid index, so the check below proves update reports the selection even
        // when it ends unchanged.
        batchView.selection = -3;
        batch.update(c.clearFirst, {shown.begin(), shown.begin() + c.removed},
                     {added.begin(), added.end()});

        EXPECT_EQ(batchView.lines, oneView.lines);
        EXPECT_EQ(batch.getSelectedIndex(), one.getSelectedIndex());
        EXPECT_EQ(batchView.selection, one.getSelectedIndex());
        EXPECT_EQ(batch.getDetailView(), one.getDetailView());
        EXPECT_EQ(batchView.detail, oneView.detail);
        // However many lines change, the batch rewrites the detail at most once.
        EXPECT_LE(batchView.detailWrites, writes + 1);
    }
}
