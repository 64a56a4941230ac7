/*
 * Implements the life of the script runtime: loading and clearing the program, starting, halting
 * and stopping a run, the per-pass step, and the receive path from the router into the receive
 * queues and packet buffers. start resets the run state, and setRunning(true) then selects and
 * starts the driver of the MODE; each driver pass calls step, which either executes one statement
 * or looks at the armed wait. A run ends through halt on the GUI thread, which stops the driver
 * thread first, or through stop on the driver thread. Scalar run state is atomic, while strings
 * and byte sequences change under m_lock.
 */
#include "Script/Processor.h"

#include "Logger/Logger.h"
#include "MultiThread/Lock.h"
#include "Platform/UiEventQueue.h"
#include "Platform/WindowMessages.h"
#include "Script/ScriptCommsDriver.h"
#include "Script/ScriptPorts.h"
#include "Script/SlaveDriver.h"
#include "Utility/FileTokenizer.h"
#include "Utility/TextHelpers.h"

namespace {

// These are the MODE numbers this file branches on; MODEs 1 to 4 appear only as literals in
// driverKindForMode and queueReceived.
constexpr std::int32_t kModeInstation = 6;
constexpr std::int32_t kModeIpInstationLcc = 8;
constexpr std::int32_t kModeOutstation = 9;
constexpr std::int32_t kModeEngineersTerminal = 12;

}  // namespace

Processor::Processor(ScriptRouterPort& router, PollingStationsPort& pollingStations,
                     SimulatedStationsPort& simulatedStations, IpStationsPort& ipStations,
                     const LccLookup& configuration, Logger& logger, ScriptPainter& painter,
                     platform::UiEventQueue& uiQueue)
    : m_router(router),
      m_pollingStations(pollingStations),
      m_simulatedStations(simulatedStations),
      m_ipStations(ipStations),
      m_configuration(configuration),
      m_logger(logger),
      m_uiQueue(uiQueue),
      m_program(*this, logger, painter)
{
    buildDrivers();
    // Makes the null driver current, whatever order buildDrivers filled the slots in.
    m_currentDriver.store(getDriver(DriverKind::Null));
}

Processor::~Processor()
{
    // Every driver thread ends before anything it may touch goes (the counters included).
    for (auto& driver : m_drivers) {
        // requestStop tells the thread's loop to end, and stop then waits up to kHaltTimeoutMs for
        // it.
        if (driver) {
            driver->requestStop();
            driver->stop(kHaltTimeoutMs);
        }
    }
    // The queues and packet buffers are emptied only after the driver threads have been stopped.
    for (auto& queue : m_receiveQueues)
        queue.clear();
    clearPacketBuffers();
}

// ---- Loading ----

std::int32_t Processor::loadScript(FileTokenizer& tokenizer)
{
    // The program is never compiled under a running script.
    if (isRunning())
        halt();
    // When the load fails, the previous file name stays in place while MODE becomes 0 and the
    // script reads as not loaded.
    const std::int32_t errors = m_program.load(tokenizer);
    const bool loaded = errors == 0;
    {
        Lock lock(m_lock);
        if (loaded)
            m_scriptFileName = tokenizer.getFileName();
    }
    // MODE is stored before m_loaded turns true, so a thread that sees the script as loaded also
    // sees its MODE.
    m_mode.store(loaded ? m_program.getMode() : 0);
    m_loaded.store(loaded);
    return errors;
}

void Processor::clearScript()
{
    if (isRunning())
        halt();
    // The script is marked as not loaded before the program empties, so isScriptLoaded and
    // usesConfiguration already read false while it clears.
    m_loaded.store(false);
    m_mode.store(0);
    m_program.clear();
    {
        Lock lock(m_lock);
        m_scriptFileName.clear();
    }
    clearDeviceIpAddresses();
}

// ---- The run ----

bool Processor::start()
{
    // Returns false, with nothing reset, when no script is loaded or a run is going on.
    if (!m_loaded.load() || isRunning())
        return false;
    // A driver thread of the last run that is still on its way out ends first, so that the
    // new run's thread starts clean.
    for (auto& driver : m_drivers) {
        if (driver && driver->isRunning(0))
            driver->stop(kHaltTimeoutMs);
    }
    // Counters and run state are reset before setRunning starts the driver thread, so the first
    // step sees start values.
    resetCheckCounters();
    reset();
    setRunning(true);
    return true;
}

void Processor::halt()
{
    // A pending end request from deviceNotResponding is dropped here, because halt ends the run
    // itself.
    m_endRequested.store(false);
    // The driver's thread ends before the clean-up removes what it uses; meanwhile the window's
    // messages are served, so a driver waiting on a sent message finishes.
    if (ScriptCommsDriver* driver = m_currentDriver.load()) {
        driver->requestStop();
        driver->stop(kHaltTimeoutMs);
    }
    // A run that ended by itself meanwhile has told the main window already.
    if (!isRunning())
        return;
    // With halted true, MODE IPINSTLCC keeps its instations; m_goOff false makes
    // WM_VESK_SCRIPT_ENDED carry 0 for a user halt.
    cleanUpMode(true);
    m_goOff.store(false);
    setRunning(false);
    reset();
    stopDriver();
}

void Processor::stop()
{
    m_endRequested.store(false);
    cleanUpMode(false);
    // m_goOff true marks a run that ended by itself, so stopDriver sends WM_VESK_SCRIPT_ENDED with
    // 1.
    m_goOff.store(true);
    setRunning(false);
    reset();
    stopDriver();
}

void Processor::cleanUpMode(bool halted)
{
    // This runs while MODE is still the run's MODE; halted only matters in IPINSTLCC, where a run
    // that ends by itself also deletes the instations.
    switch (getMode()) {
    case kModeInstation:
    case kModeOutstation:
        // INSTATION and OUTSTATION close their stations through the current driver, while
        // IPINSTLCC works on the IP stations port directly.
        if (ScriptCommsDriver* driver = m_currentDriver.load())
            driver->closeAllStations();
        clearDeviceIpAddresses();
        break;
    case kModeIpInstationLcc:
        m_ipStations.closeAllInstations();
        m_ipStations.stopAllInstations();
        m_ipStations.removeLccIpAddress();
        m_ipStations.removeAllLocalAddresses();
        if (!halted)
            m_ipStations.deleteAllInstations();
        break;
    case kModeEngineersTerminal:
        closeEngineersTerminal();
        break;
    default:
        break;
    }
}

void Processor::reset()
{
    // The lock keeps the variables, buffers and candidate message in step with the atomics; every
    // wait flag is cleared, so a reset never leaves the script waiting.
    Lock lock(m_lock);
    m_waiting.store(false);
    m_receiveWaiting.store(false);
    m_waitingForUser.store(false);
    m_expectedAddress.store(0);
    m_expectedCode.store(0);
    m_lastReceivedAddress.store(0);
    m_lastReceivedCode.store(0);
    // A SETTIMEOUT value does not outlive the run, because each reset puts the receive time-out
    // back to 180 seconds.
    m_receiveTimeout.store(kDefaultReceiveTimeoutSeconds);
    m_waitTimer.stop();
    m_variables.clear();
    m_outstationAddress.store(0);
    m_outstationAddressSet.store(false);
    m_transponderAddress.store(0);
    m_transponderAddressSet.store(false);
    m_program.rewind();
    m_checkResult.store(kCheckNone);
    m_connectWaitScope.store(kScopeNone);
    m_candidateReady = false;
    m_candidateMessage.clear();
    // The packet lock is taken while m_lock is held, which keeps the documented lock order: m_lock
    // first, the leaf lock last.
    clearPacketBuffers();
}

void Processor::setRunning(bool running)
{
    ScriptCommsDriver* driver = nullptr;
    {
        Lock lock(m_lock);
        m_running.store(running);
        if (running) {
            // A stale end request from the last run would otherwise end the new run at its first
            // step.
            m_endRequested.store(false);
            selectDriver();
            m_runTimer.start();
            return;
        }
        driver = m_currentDriver.load();
        if (driver)
            driver->requestStop();
        m_runTimer.stop();
    }
    postUi(WM_VESK_SCRIPT_DISPLAY, 0);
}

Processor::DriverKind Processor::driverKindForMode(std::int32_t mode)
{
    // For example, MODE 8 maps to IpInstation just as MODE 6 does, and MODEs 0, 5 and 7 fall to
    // Null.
    switch (mode) {
    case 1:
    case 2:
        return DriverKind::Master;
    case 3:
    case 4:
        return DriverKind::Slave;
    case kModeInstation:
    case kModeIpInstationLcc:
        return DriverKind::IpInstation;
    case kModeOutstation:
        return DriverKind::IpOutstation;
    case kModeEngineersTerminal:
        return DriverKind::EngineersTerminal;
    default:
        return DriverKind::Null;
    }
}

void Processor::selectDriver()
{
    ScriptCommsDriver* driver = getDriver(driverKindForMode(getMode()));
    // A MODE whose kind has no built driver falls back to the null driver, which still lets the
    // statements run.
    if (!driver)
        driver = getDriver(DriverKind::Null);
    m_currentDriver.store(driver);
    if (!driver)
        return;
    // A stop event left over from the last run's halt would end this run at once.
    driver->stopRequested(0);
    driver->start(0);
}

bool Processor::isRunning() const
{
    return m_running.load();
}

std::int32_t Processor::stopDriver()
{
    if (ScriptCommsDriver* driver = m_currentDriver.load())
        driver->requestStop();
    // Sent rather than posted, so the call returns only once the main window has handled the end
    // of the run.
    sendUi(WM_VESK_SCRIPT_ENDED, m_goOff.load() ? 1 : 0);
    return 1;
}

// ---- Stepping ----

void Processor::step()
{
    if (!isRunning())
        return;
    // exchange reads and clears the request in one step, so each request from deviceNotResponding
    // leads to one stop.
    if (m_endRequested.exchange(false)) {
        stop();
        return;
    }
    // No statement runs while the script waits; only received messages and time-outs are looked
    // at.
    if (isWaiting()) {
        checkReceived();
        checkTimeouts();
    } else {
        executeNext();
    }
}

bool Processor::isWaiting()
{
    // Any of the three wait flags, or a busy driver, holds the script; the null driver never
    // reports busy.
    if (m_waiting.load() || m_receiveWaiting.load() || m_waitingForUser.load())
        return true;
    ScriptCommsDriver* driver = m_currentDriver.load();
    return driver && driver->isBusy();
}

void Processor::executeNext()
{
    // When Program::step returns false, the run ends through stop, just as at the end of the
    // program.
    if (!m_program.step())
        stop();
}

void Processor::clearWaitingForUser()
{
    m_waitingForUser.store(false);
}

// ---- Router hooks ----

void Processor::noteTransmittedMessage(std::uint8_t, MessageTag, const ByteSequence& message)
{
    // Router threads write this copy while the driver thread reads it, so it changes only under
    // m_lock.
    Lock lock(m_lock);
    m_lastTransmittedMessage = message;
}

void Processor::noteLinkActivity(std::uint8_t, MessageTag, bool) {}

void Processor::receiveMessage(std::uint8_t address, const ByteSequence& message)
{
    queueReceived(address, message);
}

void Processor::deviceNotResponding(std::uint8_t address)
{
    // Outside a run, a device that stops responding is ignored.
    if (!isRunning())
        return;
    logSystem("SCRIPT TERMINATED", "SCRIPT TERMINATED BECAUSE DEVICE " + byteToOctal(address) +
                                       " IS NOT RESPONDING");
    // This may be a station's own thread, which cannot stop or delete its station: the driver's
    // thread ends the run at its next step.
    m_endRequested.store(true);
}

bool Processor::usesConfiguration() const
{
    return m_loaded.load() && m_program.usesConfiguration();
}

std::uint8_t Processor::getTransponderAddress() const
{
    // Gives 0 when no transponder address is set, otherwise its low byte; for example, 0x1FF gives
    // 0xFF.
    return m_transponderAddressSet.load()
               ? static_cast<std::uint8_t>(m_transponderAddress.load() & 0xFF)
               : 0;
}

std::int32_t Processor::getMode()
{
    return m_mode.load();
}

// ---- Received messages ----

void Processor::queueReceived(std::uint8_t address, const ByteSequence& bytes)
{
    Lock lock(m_lock);
    const std::int32_t mode = getMode();
    // In MODE ENGTERM every message is filed under address 1, whatever the link reported.
    if (mode == kModeEngineersTerminal)
        address = 1;
    m_lastReceivedAddress.store(address);
    m_lastReceivedMessage = bytes;
    // An empty message clears the last code and the checked message, and it reaches neither the
    // queues nor a wait.
    if (bytes.empty()) {
        m_lastReceivedCode.store(0);
        m_lastCheckedMessage.clear();
        return;
    }
    bool codeTaken = true;
    switch (mode) {
    case 2:
        // A one-byte message is an acknowledgement.
        m_lastReceivedCode.store(bytes.size() == 1 ? 0xFF : bytes[0]);
        break;
    case kModeInstation:
    case kModeIpInstationLcc:
    case kModeEngineersTerminal:
        // In these MODEs a message goes straight to an armed receive wait; with no wait armed, it
        // is queued for a later arming instead.
        if (m_receiveWaiting.load())
            m_lastReceivedCode.store(bytes[0]);
        else {
            pushReceived(address, bytes);
            codeTaken = false;
        }
        break;
    case kModeOutstation:
        // MODE OUTSTATION always queues, whether or not a wait is armed.
        pushReceived(address, bytes);
        codeTaken = false;
        break;
    default:
        m_lastReceivedCode.store(bytes[0]);
        break;
    }
    // This is set for queued messages too, but only a message whose code was taken is offered to
    // the wait as a candidate.
    m_lastCheckedMessage = bytes;
    if (codeTaken)
        noteCandidate(mode, address, m_lastReceivedCode.load(), bytes);
}

void Processor::queueReceivedPacket(std::uint8_t address, const ByteSequence& bytes)
{
    // Only the leaf packet lock is taken, as the lock order requires for stations that hand
    // packets in while holding their own lock.
    std::lock_guard<std::mutex> lock(m_packetMutex);
    m_packetBuffers[address].append(bytes);
}

void Processor::pushReceived(std::uint8_t address, const ByteSequence& bytes)
{
    ThreadSafeQueue<ByteSequence>& queue = m_receiveQueues[address];
    // Below the limit the message is simply added, and the dropping flag is cleared so that a
    // later overflow is logged again.
    if (queue.size() < kReceiveQueueLimit) {
        m_queueDropping[address] = false;
        queue.push(bytes);
        return;
    }
    // When the queue is full the oldest message goes, so the 1001st message pushes out the first;
    // only the first drop of a series is logged.
    queue.popFront();
    queue.push(bytes);
    if (!m_queueDropping[address]) {
        m_queueDropping[address] = true;
        logSystem("SCRIPT RECEIVE QUEUE FULL",
                  "Device " + byteToOctal(address) + " has " +
                      std::to_string(kReceiveQueueLimit) +
                      " messages waiting for the script; the oldest are dropped");
    }
}

bool Processor::takeQueued(std::uint8_t address, ByteSequence& bytes)
{
    return m_receiveQueues[address].pop(bytes);
}

std::uint32_t Processor::getQueuedCount(std::uint8_t address)
{
    return m_receiveQueues[address].size();
}

std::size_t Processor::getPacketBufferSize(std::uint8_t address)
{
    std::lock_guard<std::mutex> lock(m_packetMutex);
    return m_packetBuffers[address].size();
}

ByteSequence Processor::copyPacketBuffer(std::uint8_t address)
{
    std::lock_guard<std::mutex> lock(m_packetMutex);
    return m_packetBuffers[address];
}

void Processor::trimPacketBuffer(std::uint8_t address, std::size_t count)
{
    std::lock_guard<std::mutex> lock(m_packetMutex);
    ByteSequence& buffer = m_packetBuffers[address];
    // The count is clamped to the buffer size, so trimming 10 bytes from a 4-byte buffer empties
    // it.
    buffer.eraseFront(std::min(count, buffer.size()));
}

void Processor::clearPacketBuffers()
{
    std::lock_guard<std::mutex> lock(m_packetMutex);
    for (auto& buffer : m_packetBuffers)
        buffer.clear();
}

// ---- Drivers ----

ScriptCommsDriver* Processor::getDriver(DriverKind kind) const
{
    // Indexed by the enum's value, so DriverKind::Null reads slot 2; the result is null when the
    // slot was never filled.
    return m_drivers[static_cast<std::size_t>(kind)].get();
}

void Processor::setDriver(DriverKind kind, std::unique_ptr<ScriptCommsDriver> driver)
{
    // The old driver's thread is stopped before the slot is replaced, so no thread outlives its
    // driver object.
    auto& slot = m_drivers[static_cast<std::size_t>(kind)];
    if (slot) {
        slot->requestStop();
        slot->stop(kHaltTimeoutMs);
    }
    // Compared before the move, while the slot still holds the old driver's address.
    const bool wasCurrent = m_currentDriver.load() == slot.get();
    slot = std::move(driver);
    // The slave driver is also reached by its own type; never through a replaced one.
    if (kind == DriverKind::Slave)
        m_slaveDriver = dynamic_cast<SlaveDriver*>(slot.get());
    // When the current driver was replaced, or none is current, the null driver becomes current;
    // that too is null until its slot is built.
    if (wasCurrent || !m_currentDriver.load())
        m_currentDriver.store(getDriver(DriverKind::Null));
}

// ---- Services ----

void Processor::postUi(std::uint32_t message, std::uintptr_t wParam)
{
    // Posted without waiting for the window, unlike sendUi.
    m_uiQueue.post(message, wParam, 0);
}

std::intptr_t Processor::sendUi(std::uint32_t message, std::uintptr_t wParam)
{
    return m_uiQueue.send(message, wParam, 0);
}

void Processor::logSystem(const std::string& summary, const std::string& detail)
{
    m_logger.logSystem(summary, detail);
}
