// What the script asks of the user and the main window, waits, chaining, the small statement
// services and the main window's queries.

#include "MultiThread/Lock.h"
#include "Platform/WindowMessages.h"
#include "Script/Processor.h"
#include "Script/ScriptCommsDriver.h"
#include "Script/ScriptException.h"
#include "Utility/TextHelpers.h"

namespace {

// The MODE value compared with getMode() to recognise the Engineer's Terminal in setBaudRate and
// checkReceive.
constexpr std::int32_t kModeEngineersTerminal = 12;

std::string doesNotExist(std::int32_t address)
{
    // Only the low byte of the address is shown, matching how addresses are masked elsewhere.
    return "Device " + byteToOctal(static_cast<std::uint8_t>(address & 0xFF)) +
           " does not exist";
}

}  // namespace

// ---- The user and the main window ----

void Processor::display(const std::string& text, const std::string& caption, std::uint8_t show)
{
    {
        // Both texts are stored under the lock, so the window's getDisplayText and
        // getDisplayCaption read a finished pair.
        Lock lock(m_lock);
        m_displayText = formatText(text);
        m_displayCaption = formatText(caption);
    }
    // The show argument is passed to the window as 1 or 0.
    postUi(WM_VESK_SCRIPT_DISPLAY, show ? 1 : 0);
}

void Processor::displayCheckStatistics()
{
    postUi(WM_VESK_SCRIPT_SHOW_TEST_STATISTICS, 0);
}

// The address is not used; the window is only asked to show the statistics.
void Processor::displayCommsStatistics(std::int32_t)
{
    postUi(WM_VESK_SCRIPT_SHOW_STATISTICS, 0);
}

void Processor::prompt(const std::string& text, const std::string& caption, std::int32_t timeout)
{
    {
        Lock lock(m_lock);
        m_promptText = formatText(text);
        m_promptCaption = formatText(caption);
        m_promptTimeout.store(timeout);
    }
    // Set before the window can close, or the script would wait for a window already gone.
    m_waitingForUser.store(true);
    postUi(WM_VESK_SCRIPT_PROMPT, 0);
}

void Processor::requestInput(std::int32_t variableIndex, const std::string& text,
                             const std::string& caption, std::int32_t minimum,
                             std::int32_t maximum, std::int32_t defaultValue,
                             std::int32_t timeout)
{
    {
        Lock lock(m_lock);
        // Bounds, default and target variable are kept for completeInput, which runs when the user
        // answers.
        m_inputVariable.store(variableIndex);
        m_promptText = formatText(text);
        m_promptCaption = formatText(caption);
        m_inputMinimum = minimum;
        m_inputMaximum = maximum;
        m_inputDefault = defaultValue;
        // Kept as decimal text for getInputDefault, e.g. a default of -3 gives "-3".
        m_inputDefaultText = std::to_string(defaultValue);
        m_promptTimeout.store(timeout);
    }
    // Set before posting for the same reason as in prompt.
    m_waitingForUser.store(true);
    postUi(WM_VESK_SCRIPT_INPUT, 0);
}

void Processor::runScript(const std::string& fileName)
{
    {
        Lock lock(m_lock);
        m_runScriptFileName = formatText(fileName);
    }
    // The current driver, if any, is flagged before the window is asked to chain, so the flag is
    // set by the time the window acts; without a driver only the message goes.
    if (ScriptCommsDriver* driver = m_currentDriver.load())
        driver->setRunScriptPending();
    postUi(WM_VESK_SCRIPT_CHAIN, 0);
}

void Processor::setBaudRate(std::int32_t rate)
{
    // In MODE ENGTERM the rate goes to the Engineer's Terminal driver, not to the main window.
    if (getMode() == kModeEngineersTerminal) {
        requestEngineersTerminalBaudRate(rate);
        return;
    }
    sendUi(WM_VESK_SCRIPT_SET_LINK_RATE, static_cast<std::uintptr_t>(rate));
}

void Processor::setHdlcLogging(std::uint8_t flag)
{
    sendUi(WM_VESK_SCRIPT_HDLC_RECORD, flag ? 1 : 0);
}

// ---- Waits and checks ----

void Processor::wait(std::int32_t milliseconds)
{
    Lock lock(m_lock);
    // A negative wait is clamped, so WAIT -50 starts a timer of 0 ms.
    startWaitTimer(static_cast<std::uint32_t>(milliseconds < 0 ? 0 : milliseconds));
}

void Processor::setTimeout(std::int32_t seconds)
{
    m_receiveTimeout.store(seconds);
}

void Processor::receive(std::uint8_t address, std::uint8_t code)
{
    armReceive(address, code);
}

void Processor::checkReceive(std::int32_t checkKind, std::int32_t address,
                             const CheckSequence& expected)
{
    // The Engineer's Terminal has one device, so any address becomes 1 without an existence check;
    // in other modes an unknown device ends the run with an error.
    if (getMode() == kModeEngineersTerminal)
        address = 1;
    else if (!deviceExists(address))
        throw RuntimeException(doesNotExist(address));
    const auto device = static_cast<std::uint8_t>(address & 0xFF);
    // Kind 0 arms a message check, 1 a check in the current driver (skipped when there is none), 2
    // a packet check; other kinds do nothing.
    switch (checkKind) {
    case 0:
        armMessageCheck(device, expected);
        break;
    case 1:
        if (ScriptCommsDriver* driver = m_currentDriver.load())
            driver->armCheck(device, expected);
        break;
    case 2:
        armPacketCheck(device, expected);
        break;
    default:
        break;
    }
}

void Processor::clearBuffer(std::int32_t address)
{
    Lock lock(m_lock);
    if (address != -1 && !deviceExists(address))
        throw RuntimeException(doesNotExist(address));
    // The last received message goes whether one device or all are cleared.
    m_lastReceivedMessage.clear();
    const auto clearOne = [this](std::size_t device) {
        m_receiveQueues[device].clear();
        m_queueDropping[device] = false;
        // Taken inside m_lock for each device, so the order is m_lock first, then m_packetMutex.
        std::lock_guard<std::mutex> packets(m_packetMutex);
        m_packetBuffers[device].clear();
    };
    // -1 clears every address's queue, drop flag and packet buffer.
    if (address == -1) {
        for (std::size_t device = 0; device < kAddresses; ++device)
            clearOne(device);
    } else {
        clearOne(static_cast<std::size_t>(address & 0xFF));
    }
}

std::int32_t Processor::checkPassed()
{
    // The stored result is turned into the script's 1 or 0 by comparison with one outcome.
    return m_checkResult.load() == kCheckPassed ? 1 : 0;
}

std::int32_t Processor::checkFailed()
{
    return m_checkResult.load() == kCheckFailed ? 1 : 0;
}

std::int32_t Processor::checkTimedOut()
{
    return m_checkResult.load() == kCheckTimedOut ? 1 : 0;
}

std::int32_t Processor::receivedByteAt(std::int32_t position)
{
    Lock lock(m_lock);
    // Any position outside the message gives -1: for a 5-byte message positions 0 to 4 are read, 5
    // and -1 give -1.
    if (position < 0 || static_cast<std::size_t>(position) >= m_lastReceivedMessage.size())
        return -1;
    return m_lastReceivedMessage[static_cast<std::size_t>(position)];
}

std::int32_t Processor::transmittedByteAt(std::int32_t position)
{
    Lock lock(m_lock);
    if (position < 0 || static_cast<std::size_t>(position) >= m_lastTransmittedMessage.size())
        return -1;
    return m_lastTransmittedMessage[static_cast<std::size_t>(position)];
}

// ---- Variables, labels, time ----

// Under the lock: the GUI thread's INPUT completion writes a variable too.
void Processor::setVariable(std::int32_t index, std::int32_t value)
{
    Lock lock(m_lock);
    m_variables.set(index, value);
}

std::int32_t Processor::getVariable(std::int32_t index)
{
    Lock lock(m_lock);
    return m_variables.get(index);
}

void Processor::jumpToLabel(const std::string& label)
{
    // The program counter moves to the label's statement, and the next step runs from there.
    m_program.jumpToLabel(label);
}

bool Processor::labelExists(const std::string& label)
{
    return m_program.labelExists(label);
}

std::int32_t Processor::elapsedTime()
{
    return static_cast<std::int32_t>(m_runTimer.elapsedMilliseconds());
}

void Processor::noOperation() {}

// ---- Queries of the main window ----

std::string Processor::getScriptFileName() const
{
    Lock lock(m_lock);
    return m_scriptFileName;
}

std::string Processor::getScriptConfigurationFile() const
{
    // Before a script has loaded, the window gets an empty name and, below, address 0.
    return m_loaded.load() ? m_program.getConfigurationFile() : std::string();
}

std::uint8_t Processor::getScriptModeAddress() const
{
    return m_loaded.load() ? m_program.getModeAddress() : 0;
}

std::string Processor::getDisplayText() const
{
    Lock lock(m_lock);
    return m_displayText;
}

std::string Processor::getDisplayCaption() const
{
    Lock lock(m_lock);
    return m_displayCaption;
}

std::string Processor::getPromptText() const
{
    Lock lock(m_lock);
    return m_promptText;
}

std::string Processor::getPromptCaption() const
{
    Lock lock(m_lock);
    return m_promptCaption;
}

std::int32_t Processor::getPromptTimeout() const
{
    return m_promptTimeout.load();
}

std::string Processor::getRunScriptFileName() const
{
    Lock lock(m_lock);
    return m_runScriptFileName;
}
