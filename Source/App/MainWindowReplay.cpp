// HDLC recording, the trace import and the held step button of the main window's logic.

#include <filesystem>
#include <system_error>

#include "App/InterfaceRules.h"
#include "App/MainWindowCore.h"
#include "Platform/Clock.h"
#include "Platform/UiEventQueue.h"
#include "Utility/FileTokenizer.h"

namespace {

constexpr const char* kLogHdlcItem = "m_pLinkWriteLog";
constexpr const char* kStepTimer = "m_pTimerStep";
constexpr std::uint32_t kFirstStepMs = 200;
constexpr std::uint32_t kRepeatStepMs = 1;

}  // namespace

// The Record action and the Log HDLC item are always toggled together, so the two stay in the same
// state. Over an IP link nothing changes. Switching on names a new trace file before tracing is
// enabled.
void MainWindowCore::actionRecord()
{
    if (m_ipLink)
        return;
    const bool on = !m_windowState.isChecked(app::names::kActionRecord);
    m_windowState.setChecked(app::names::kActionRecord, on);
    m_windowState.setChecked(kLogHdlcItem, on);
    if (on) {
        makeTraceFileName();
        m_services.trace().enable();
    } else {
        m_services.trace().disable();
    }
}

// This toggles the same pair of items as actionRecord. Unlike actionRecord, it does not name a new
// trace file, so tracing goes on into the file last named.
void MainWindowCore::actionLogHdlc()
{
    const bool on = !m_windowState.isChecked(kLogHdlcItem);
    m_windowState.setChecked(kLogHdlcItem, on);
    m_windowState.setChecked(app::names::kActionRecord, on);
    if (on)
        m_services.trace().enable();
    else
        m_services.trace().disable();
}

void MainWindowCore::actionImportHdlc()
{
    std::error_code ignored;
    // The log folder is offered to the file dialog only while it exists as a directory; otherwise
    // an empty folder is passed.
    const std::string folder =
        std::filesystem::is_directory(m_logFolder, ignored) ? m_logFolder : std::string();
    if (const std::optional<std::string> name = m_dialogs.openTraceFile(folder))
        loadTrace(*name);
}

void MainWindowCore::pumpWindowEvents()
{
    platform::processPendingUiEvents();
    m_dialogs.pumpEvents();
}

// WorkScope raises m_workDepth, so a configuration load asked for by another program is held back
// as pending until the import ends. FlagScope marks the import as running, so a close aborts the
// parser through stopImportOrScanForClose. The window is disabled for the whole parse, but events
// are still pumped so the progress and its abort keep working.
void MainWindowCore::loadTrace(const std::string& fileName)
{
    WorkScope work(m_workDepth);
    FlagScope importing(m_importRunning);
    m_desktop->enableWindow(false);
    SDLCParser& parser = m_services.replaySource();
    std::string errorText;
    bool loaded = false;
    {
        FileTokenizer tokenizer(fileName, ';', '!');
        // During the parse, the parser pumps both the platform queue and the dialogs. Afterwards
        // it is given back a plain UI pump. On an exception the pump is restored and the window
        // re-enabled before rethrowing, so neither is left in the import's state.
        parser.setEventPump([this] { pumpWindowEvents(); });
        try {
            loaded = parser.parseFile(tokenizer, errorText);
        } catch (...) {
            parser.setEventPump([] { platform::processPendingUiEvents(); });
            m_desktop->enableWindow(true);
            throw;
        }
        parser.setEventPump([] { platform::processPendingUiEvents(); });
    }
    if (loaded) {
        m_traceLoaded = true;
        m_services.eventLog().logSystem("HDLC FILE LOADED OK", "HDLC log file loaded OK");
        reportSkippedTraceLines();
    } else if (parser.isAborted()) {
        // The import replaced the frames it read: what is left is no longer the trace.
        m_traceLoaded = false;
        errorText += "The VESK did not complete importing HDLC file due to an abort ";
        m_services.eventLog().logSystem("HDLC FILE IMPORT ABORTED", errorText);
    } else {
        // With no error text, or no skipped line to point at, a generic message is shown instead
        // of a line number.
        if (errorText.empty() || parser.skippedLines().empty())
            errorText = "HDLC source contained no valid HDLC frames";
        else
            errorText += " at line " + std::to_string(parser.skippedLines().front().line);
        m_dialogs.messageBox(errorText, "Error in HDLC File", MessageIcon::None);
        m_traceLoaded = false;
        updateInterface();
    }
    m_dialogs.hideProgress();
    if (!m_closing)  // a window closing is not brought back
        m_desktop->raiseWindow();
    m_desktop->enableWindow(true);
    updateInterface();
}

// The parser's count of skipped lines can exceed the list it keeps. The surplus is summarised: a
// count of 5 with 3 listed lines ends with "and 2 more". A count of 0 writes no record.
void MainWindowCore::reportSkippedTraceLines()
{
    const SDLCParser& parser = m_services.replaySource();
    const std::size_t count = parser.skippedLineCount();
    if (count == 0)
        return;
    std::string detail = std::to_string(count) + (count == 1 ? " line" : " lines") +
                         " of the file could not be read and " + (count == 1 ? "is" : "are") +
                         " left out of the replay:";
    for (const SDLCParser::SkippedLine& skipped : parser.skippedLines())
        detail += "\r\n" + skipped.error + " at line " + std::to_string(skipped.line);
    if (count > parser.skippedLines().size())
        detail += "\r\nand " + std::to_string(count - parser.skippedLines().size()) + " more";
    m_services.eventLog().logSystem("HDLC FILE LINES SKIPPED", detail);
}

void MainWindowCore::actionCloseHdlc()
{
    m_services.replaySource().clear();
    m_traceLoaded = false;
    updateInterface();
}

// Holding the step button starts the step timer. The first step comes 200 ms after the press.
void MainWindowCore::stepButtonDown()
{
    m_stepTimerIntervalMs = kFirstStepMs;
    m_stepTimerStartedMs = platform::tickCount();
    m_stepTimerOn = true;
    m_windowState.setEnabled(kStepTimer, true);
}

void MainWindowCore::stepButtonUp()
{
    m_stepTimerOn = false;
    m_stepTimerIntervalMs = kFirstStepMs;
    m_windowState.setEnabled(kStepTimer, false);
}

// The elapsed time is an unsigned difference, so a wrap of the tick count still gives the right
// interval. For a press at tick 1000, the first step fires at 1200. After that the interval is 1
// ms, so each service call at least 1 ms later steps again.
void MainWindowCore::serviceStepTimer()
{
    if (!m_stepTimerOn)
        return;
    const std::uint32_t now = platform::tickCount();
    if (now - m_stepTimerStartedMs < m_stepTimerIntervalMs)
        return;
    m_stepTimerStartedMs = now;
    actionStep();
    // The end of the trace may have stopped the timer meanwhile.
    if (m_stepTimerOn)
        m_stepTimerIntervalMs = kRepeatStepMs;
}
