/*
 * Turns each report into a numbered LogEntry and keeps it in a bounded cache. The entry is queued
 * for the display when it passes the display filters, and appended to the rotating log file unless
 * its type, the file filter or a suspension keeps it out. Each log call takes its number and
 * changes the cache, the file and the waiting display work under m_guard, then posts
 * WM_VESK_LOG_DISPLAY outside the lock. On the GUI thread, applyDisplayUpdates hands at most
 * kLinesPerPass lines per pass to the displayer. Filter changes rebuild the display from the
 * cache; without a queue, display changes reach the displayer in the calling thread.
 */
#include "Logger/Logger.h"

#include <algorithm>
#include <iostream>

#include "Logger/LogDisplayer.h"
#include "MultiThread/Lock.h"
#include "Platform/ExecutablePath.h"
#include "Platform/UiEventQueue.h"

namespace {

// The record with every line feed stored as CR LF (the file is a text file in the Windows sense).
std::string withCrLf(const std::string& text)
{
    // A CR goes before each LF, so "a\nb" becomes "a\r\nb"; the reserve is a guess at the added
    // CRs, not a bound.
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 8);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

Logger::Logger(const std::string& baseName, LogDisplayer* displayer, platform::UiEventQueue* queue)
    : m_file((platform::executableFolder() / baseName).string(), fileOptions()),
      m_displayer(displayer),
      m_queue(queue)
{
    // Every type starts shown, so until a filter is set each valid type reaches the display and
    // the file.
    std::fill(std::begin(m_typeFilter), std::end(m_typeFilter), true);
}

Logger::~Logger()
{
    // The lock keeps a logging thread from changing the pending work or the cache while they are
    // emptied.
    Lock lock(m_guard);
    m_pending = PendingDisplay();
    m_cache.clear();
}

template <typename Make>
std::uint64_t Logger::makeEntry(Make make)
{
    // The number is taken and the entry added under one lock, so cache and file order always
    // follow the numbering; the post in afterChange happens after the lock is released.
    std::uint64_t number;
    {
        Lock lock(m_guard);
        number = ++m_sequenceNumber;
        addLocked(std::make_shared<const LogEntry>(make(number)));
    }
    afterChange();
    return number;
}

std::uint64_t Logger::log(LogType type, const std::string& summary, const std::string& detail,
                          const PrecisionTimestamp& timestamp)
{
    return makeEntry(
        [&](std::uint64_t n) { return LogEntry::text(n, type, summary, detail, timestamp); });
}

std::uint64_t Logger::logSystem(const std::string& summary, const std::string& detail)
{
    return makeEntry([&](std::uint64_t n) { return LogEntry::system(n, summary, detail); });
}

std::uint64_t Logger::logMessage(std::uint8_t address, const DraskMessage& message, bool isOs,
                                 bool spareFlag, bool isOal)
{
    return makeEntry([&](std::uint64_t n) {
        return LogEntry::message(n, address, message, isOs, spareFlag, isOal);
    });
}

std::uint64_t Logger::logMessageAt(std::uint8_t address, const std::string& placeName,
                                   const DraskMessage& message, bool isOs, bool spareFlag,
                                   bool isIpOal)
{
    return makeEntry([&](std::uint64_t n) {
        return LogEntry::messageAt(n, address, message, placeName, isOs, spareFlag, isIpOal);
    });
}

std::uint64_t Logger::logFrame(const SDLCFrame& frame)
{
    return makeEntry([&](std::uint64_t n) { return LogEntry::frame(n, frame); });
}

std::uint64_t Logger::logDecodedFrame(const SDLCFrame& frame, const DraskMessage& message)
{
    return makeEntry([&](std::uint64_t n) { return LogEntry::decodedFrame(n, frame, message); });
}

std::uint64_t Logger::logGarbage(const ByteSequence& bytes)
{
    return makeEntry([&](std::uint64_t n) { return LogEntry::garbage(n, bytes); });
}

std::uint64_t Logger::logGarbage(const std::uint8_t* data, std::uint32_t length)
{
    // A null pointer logs an empty garbage record instead of reading the length from nowhere.
    return logGarbage(data ? ByteSequence(data, length) : ByteSequence());
}

std::uint64_t Logger::logEtMessage(const DraskMessage& message, bool namesReporter)
{
    return makeEntry(
        [&](std::uint64_t n) { return LogEntry::engineersTerminal(n, message, namesReporter); });
}

std::uint64_t Logger::logTextAt(std::uint8_t address, const std::string& placeName,
                                const std::string& summary, const std::string& detail)
{
    return makeEntry([&](std::uint64_t n) {
        return LogEntry::ipMonitor(n, address, placeName, summary, detail);
    });
}

void Logger::addLocked(std::shared_ptr<const LogEntry> entry)
{
    cacheLocked(entry);
    const LogType type = entry->getType();
    // Script traces and HDLC frames are cached and may be shown, but never reach the log file.
    if (type != LogType::ScriptTrace && type != LogType::HdlcFrame)
        writeToFile(*entry);
}

void Logger::cacheLocked(const std::shared_ptr<const LogEntry>& entry)
{
    // Pushed before trimming, so with a limit of 2 the third entry makes the size 3 and the first
    // leaves. A negative limit counts as 0, so each new entry leaves at once, and its queued add
    // is withdrawn in queueRemoveLocked.
    m_cache.push_back(entry);
    if (passesDisplayFilter(*entry))
        queueAddLocked(entry);
    while (m_cache.size() > static_cast<std::size_t>(std::max(m_cacheLimit, 0))) {
        std::shared_ptr<const LogEntry> oldest = std::move(m_cache.front());
        m_cache.pop_front();
        if (passesDisplayFilter(*oldest))
            queueRemoveLocked(std::move(oldest));
    }
}

bool Logger::passesDisplayFilter(const LogEntry& entry) const
{
    const int type = toInt(entry.getType());
    if (!isValidLogType(type) || !m_typeFilter[type])
        return false;
    if (!m_deviceFilterOn)
        return true;
    // Types 0, 1 and 83 to 89 ignore the device filter; other entries pass it only at address 255
    // or the filtered address.
    if (type == 0 || type == 1 || (type >= 83 && type <= 89))
        return true;
    return entry.getAddress() == 255 || entry.getAddress() == m_filterAddress;
}

bool Logger::passesFileFilter(const LogEntry& entry) const
{
    if (!m_fileFollowsFilters)
        return true;
    // Unlike the display filter, address 0 passes the device check here and no type is exempt from
    // it.
    if (m_deviceFilterOn && entry.getAddress() != 0 && entry.getAddress() != m_filterAddress)
        return false;
    const int type = toInt(entry.getType());
    return isValidLogType(type) && m_typeFilter[type];
}

std::string Logger::recordText(const LogEntry& entry)
{
    std::string record = entry.getSummary();
    // Layout: summary, then "Hex: ..." and the detail each after a blank line, then "--" between
    // blank lines as the record separator.
    if (!entry.getBytes().empty())
        record += "\n\nHex: " + entry.getHex();
    if (!entry.detail().empty()) {
        record += "\n\n";
        for (char c : entry.detail()) {
            // CRs are dropped so that withCrLf does not turn a stored "\r\n" into "\r\r\n".
            if (c != '\r')
                record += c;
        }
    }
    record += "\n\n--\n\n";
    return record;
}

RotatingFileWriter::Options Logger::fileOptions()
{
    RotatingFileWriter::Options options;
    // Continuation files are named by numberedFileName; 0644 is owner read-write, others read.
    options.numberedName = &Logger::numberedFileName;
    options.sizeCheckCreatesFile = false;
    options.newNameEndsFailureStreak = true;
    options.fileMode = 0644;
    return options;
}

void Logger::writeToFile(const LogEntry& entry)
{
    if (m_fileLoggingSuspended || !passesFileFilter(entry))
        return;
    const RotatingFileWriter::Result result = m_file.append(withCrLf(recordText(entry)));
    // Only the first failure of a streak is reported, so a file that keeps failing gives one error
    // record, not one per entry.
    if (result.outcome == RotatingFileWriter::Outcome::FailureStreakStarted)
        reportFileFailureLocked(result.fileName);
}

void Logger::reportFileFailureLocked(const std::string& fileName)
{
    const std::string detail =
        "Unable to write to " + fileName + "\r\n" +
        "Records are not written to a log file until writing succeeds again.";
    // cacheLocked rather than addLocked: writing the report would retry the failing file. It takes
    // the next number, so it follows the record that failed.
    std::cerr << "Vesk: unable to write to " << fileName << '\n';
    // Shown and cached, not written: the file is what failed.
    cacheLocked(std::make_shared<const LogEntry>(
        LogEntry::system(++m_sequenceNumber, "LOG FILE ERROR", detail)));
}

std::string Logger::numberedFileName(const std::string& baseName, std::int32_t index)
{
    // "logs/run.txt" with 2 gives "logs/run(2).txt"; "logs.d/run" gives "logs.d/run(2)", since
    // that dot lies before the last component; ".hidden" gives "(2).hidden".
    const std::string number = "(" + std::to_string(index) + ")";
    const std::size_t separator = baseName.find_last_of("/\\");
    const std::size_t componentStart = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t dot = baseName.rfind('.');
    if (dot == std::string::npos || dot < componentStart)
        return baseName + number;
    // The second dot of ".." is a parent-folder step, not an extension.
    if (dot > componentStart && baseName[dot - 1] == '.')
        return baseName + number;
    return baseName.substr(0, dot) + number + baseName.substr(dot);
}

void Logger::queueAddLocked(std::shared_ptr<const LogEntry> entry)
{
    if (!m_displayer)
        return;
    if (!m_queue) {
        m_displayer->add(std::move(entry));
        return;
    }
    // With a queue the entry waits in m_pending until the GUI thread takes a pass.
    m_pending.adds.push_back(std::move(entry));
    requestNotifyLocked();
}

void Logger::queueRemoveLocked(std::shared_ptr<const LogEntry> entry)
{
    if (!m_displayer)
        return;
    if (!m_queue) {
        m_displayer->removeFirst(entry.get());
        return;
    }
    // The oldest entry goes first: when the display has not taken it in yet it is the first
    // of those waiting, and it never needs to be shown. After a clear nothing older is shown.
    if (!m_pending.adds.empty() && m_pending.adds.front() == entry)
        m_pending.adds.pop_front();
    else if (!m_pending.clear)
        m_pending.removes.push_back(std::move(entry));
}

void Logger::queueClearLocked()
{
    if (!m_displayer)
        return;
    if (!m_queue) {
        m_displayer->clear();
        return;
    }
    // A clear replaces all waiting adds and removes, since the display will be emptied anyway.
    m_pending = PendingDisplay();
    m_pending.clear = true;
    requestNotifyLocked();
}

void Logger::queueRebuildLocked()
{
    if (!m_displayer)
        return;
    if (!m_queue) {
        // Auto-scroll is off while the display refills, then set back to what it was.
        const bool autoScroll = m_displayer->setAutoScroll(false);
        m_displayer->clear();
        for (const auto& entry : m_cache) {
            if (passesDisplayFilter(*entry))
                m_displayer->add(entry);
        }
        m_displayer->setAutoScroll(autoScroll);
        return;
    }
    // queueClearLocked already requests the notification; the adds just join the same pending
    // work.
    queueClearLocked();
    for (const auto& entry : m_cache) {
        if (passesDisplayFilter(*entry))
            m_pending.adds.push_back(entry);
    }
}

void Logger::requestNotifyLocked()
{
    // One message is enough while the GUI thread has not yet taken what is waiting.
    if (!m_notifyOutstanding) {
        m_notifyOutstanding = true;
        // The flag only marks a post as due; afterChange posts once the lock is released.
        m_postNeeded = true;
    }
}

void Logger::afterChange(bool applyOnGuiThread)
{
    if (!m_queue)
        return;
    // Filter and display commands on the GUI thread apply at once instead of waiting for the
    // posted message.
    if (applyOnGuiThread && m_queue->isGuiThread()) {
        applyDisplayUpdates();
        return;
    }
    bool post = false;
    {
        Lock lock(m_guard);
        // Read and reset together, so of several threads that find a post due, only one posts.
        post = m_postNeeded;
        m_postNeeded = false;
    }
    if (post)
        m_queue->post(WM_VESK_LOG_DISPLAY, 0, 0);
}

void Logger::takePassLocked(PendingDisplay& pass)
{
    const std::size_t budget = kLinesPerPass;
    pass.clear = m_pending.clear;
    m_pending.clear = false;
    // Dropping every shown line is one clear, not a line at a time.
    const std::int32_t shown = pass.clear ? 0 : m_displayer->getCount();
    if (shown > 0 && m_pending.removes.size() == static_cast<std::size_t>(shown) &&
        m_pending.removes.front() == m_displayer->entryAt(0) &&
        m_pending.removes.back() == m_displayer->entryAt(shown - 1)) {
        pass.clear = true;
        m_pending.removes.clear();
    }
    // Lines leave at the top and come at the end, so the two may go in any proportion: as many
    // of each as the pass allows, and the display stays full while it turns over.
    const std::size_t adds =
        std::min(m_pending.adds.size(),
                 std::max(budget / 2, budget - std::min(budget, m_pending.removes.size())));
    const std::size_t removes = std::min(m_pending.removes.size(), budget - adds);
    const auto take = [](EntryList& from, EntryList& to, std::size_t n) {
        to.insert(to.end(), std::make_move_iterator(from.begin()),
                  std::make_move_iterator(from.begin() + static_cast<std::ptrdiff_t>(n)));
        from.erase(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(n));
    };
    // Removes are taken first, matching the order in which the displayer applies them.
    take(m_pending.removes, pass.removes, removes);
    take(m_pending.adds, pass.adds, adds);
}

void Logger::applyDisplayUpdates()
{
    // A listener that logs while a pass is applied only queues more, for the next pass, so the
    // display keeps the logger's order.
    if (m_applying || !m_displayer)
        return;
    // Re-entry guard: a displayer callback that logs on this thread lands in m_pending for a later
    // pass.
    m_applying = true;
    PendingDisplay pass;
    {
        Lock lock(m_guard);
        takePassLocked(pass);
        m_notifyOutstanding = false;
        m_postNeeded = false;
    }
    // The displayer runs outside the lock, so logging threads are not held while lines are drawn.
    if (!pass.empty())
        m_displayer->update(pass.clear, pass.removes, pass.adds);
    m_applying = false;
    // What is left (more than a pass takes, or queued meanwhile by a command on this thread)
    // goes in a pass of its own, after the events that wait now. A logging thread may have
    // posted for it already.
    bool post = false;
    {
        Lock lock(m_guard);
        // A post is made when work remains and either none is outstanding or a logging thread
        // marked one due without posting yet; clearing m_postNeeded stops that thread from posting
        // a second.
        post = !m_pending.empty() && (!m_notifyOutstanding || m_postNeeded);
        if (post) {
            m_notifyOutstanding = true;
            m_postNeeded = false;
        }
    }
    if (post && m_queue)
        m_queue->post(WM_VESK_LOG_DISPLAY, 0, 0);
}

void Logger::setTypeFilter(LogType type, bool shown)
{
    if (!isValidLogType(type))
        return;
    {
        Lock lock(m_guard);
        // Setting the same value again rebuilds nothing.
        if (m_typeFilter[toInt(type)] == shown)
            return;
        m_typeFilter[toInt(type)] = shown;
        queueRebuildLocked();
    }
    afterChange(true);
}

bool Logger::getTypeFilter(LogType type) const
{
    if (!isValidLogType(type))
        return false;
    Lock lock(m_guard);
    return m_typeFilter[toInt(type)];
}

void Logger::setAllTypeFilters(bool shown)
{
    {
        Lock lock(m_guard);
        bool changed = false;
        for (bool& flag : m_typeFilter) {
            // changed records whether any flag differs; all flags are set either way.
            changed = changed || flag != shown;
            flag = shown;
        }
        if (!changed)
            return;
        queueRebuildLocked();
    }
    afterChange(true);
}

void Logger::setDeviceFilter(std::uint8_t address)
{
    {
        Lock lock(m_guard);
        // Choosing the address already filtered is a no-op; choosing another one rebuilds.
        if (m_deviceFilterOn && m_filterAddress == address)
            return;
        m_deviceFilterOn = true;
        m_filterAddress = address;
        queueRebuildLocked();
    }
    afterChange(true);
}

void Logger::clearDeviceFilter()
{
    {
        Lock lock(m_guard);
        if (!m_deviceFilterOn)
            return;
        m_deviceFilterOn = false;
        queueRebuildLocked();
    }
    afterChange(true);
}

bool Logger::isDeviceFilterOn() const
{
    Lock lock(m_guard);
    return m_deviceFilterOn;
}

std::uint8_t Logger::getFilterAddress() const
{
    Lock lock(m_guard);
    return m_filterAddress;
}

void Logger::refreshDisplay()
{
    {
        Lock lock(m_guard);
        queueRebuildLocked();
    }
    afterChange(true);
}

void Logger::clear()
{
    {
        Lock lock(m_guard);
        queueClearLocked();
        // Only the display and cache empty; m_sequenceNumber keeps counting and the file is
        // untouched.
        m_cache.clear();
    }
    afterChange(true);
}

void Logger::setLimitFileSize(bool on)
{
    Lock lock(m_guard);
    // Under the lock because logging threads write through m_file.
    m_file.setSizeLimit(on);
}

void Logger::setFileFollowsFilters(bool on)
{
    Lock lock(m_guard);
    m_fileFollowsFilters = on;
}

void Logger::setCacheLimit(std::int32_t entries)
{
    Lock lock(m_guard);
    // The cache is not trimmed here; a lower limit takes effect as the next entry is cached.
    m_cacheLimit = entries;
}

void Logger::setMaxFileSizeMb(std::int32_t megabytes)
{
    // The product is formed in 64 bits, so 5 gives 5242880 and large counts do not overflow 32
    // bits.
    setMaxFileBytes(static_cast<std::int64_t>(megabytes) * 1048576);
}

void Logger::setMaxFileBytes(std::int64_t bytes)
{
    Lock lock(m_guard);
    m_file.setMaxBytes(bytes);
}

void Logger::setFileName(const std::string& fileName)
{
    Lock lock(m_guard);
    m_file.setBaseName(fileName);
}

void Logger::setFileLoggingSuspended(bool suspended)
{
    Lock lock(m_guard);
    m_fileLoggingSuspended = suspended;
    // Nothing is written meanwhile: the file is let go until logging goes on.
    if (suspended)
        m_file.close();
}

std::string Logger::getFileName() const
{
    Lock lock(m_guard);
    return m_file.baseName();
}

std::string Logger::getCurrentFileName() const
{
    Lock lock(m_guard);
    // Reports the name at the current index without advancing it.
    return m_file.numberedName();
}

std::int32_t Logger::getFileIndex() const
{
    Lock lock(m_guard);
    return m_file.fileNumber();
}

std::uint64_t Logger::getSequenceNumber() const
{
    Lock lock(m_guard);
    return m_sequenceNumber;
}

std::int32_t Logger::getCacheSize() const
{
    Lock lock(m_guard);
    return static_cast<std::int32_t>(m_cache.size());
}

std::vector<std::shared_ptr<const LogEntry>> Logger::cachedEntries() const
{
    Lock lock(m_guard);
    // Copies the pointers, oldest first; the entries themselves are shared with the cache.
    return {m_cache.begin(), m_cache.end()};
}
