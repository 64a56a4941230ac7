#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Logger/LogEntry.h"
#include "Logger/LogType.h"
#include "MultiThread/CriticalSection.h"
#include "Platform/WindowMessages.h"
#include "Utility/RotatingFileWriter.h"

class DraskMessage;
class LogDisplayer;
class SDLCFrame;

namespace platform {
class UiEventQueue;
}

// The program's one event log. Each report becomes a LogEntry with the next 64-bit sequence
// number; the logger keeps the newest entries in a bounded cache, shows those that pass the
// display filters and appends every entry to the current log file (dated name, size limit,
// numbered continuations; the file stays open between records). Log calls come from every thread: one lock per call covers the number,
// the cache and the file. The display model is changed only on the GUI thread: with a queue the
// logger posts WM_VESK_LOG_DISPLAY and the GUI thread calls applyDisplayUpdates(); without one
// (tests, tools without a window) the display is updated in the logging call itself.
class Logger {
public:
    // Posted to the GUI thread when display updates are waiting; its handler calls
    // applyDisplayUpdates().
    static constexpr std::int32_t kDefaultCacheLimit = 9000;
    static constexpr std::int64_t kDefaultMaxFileBytes = 1048576;

    // fileName := the executable's folder + baseName. The displayer and the queue are not owned;
    // either may be null.
    Logger(const std::string& baseName, LogDisplayer* displayer,
           platform::UiEventQueue* queue = nullptr);
    virtual ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Each makes one entry and returns its sequence number.
    std::uint64_t log(LogType type, const std::string& summary, const std::string& detail,
                      const PrecisionTimestamp& timestamp);
    std::uint64_t logSystem(const std::string& summary, const std::string& detail);
    std::uint64_t logMessage(std::uint8_t address, const DraskMessage& message, bool isOs,
                             bool spareFlag, bool isOal);
    std::uint64_t logMessageAt(std::uint8_t address, const std::string& placeName,
                               const DraskMessage& message, bool isOs, bool spareFlag,
                               bool isIpOal);
    std::uint64_t logFrame(const SDLCFrame& frame);
    std::uint64_t logDecodedFrame(const SDLCFrame& frame, const DraskMessage& message);
    std::uint64_t logGarbage(const ByteSequence& bytes);
    std::uint64_t logGarbage(const std::uint8_t* data, std::uint32_t length);
    std::uint64_t logEtMessage(const DraskMessage& message, bool namesReporter);
    std::uint64_t logTextAt(std::uint8_t address, const std::string& placeName,
                            const std::string& summary, const std::string& detail);

    // Filters (GUI thread). A type above 89 is ignored.
    void setTypeFilter(LogType type, bool shown);
    bool getTypeFilter(LogType type) const;
    void setAllTypeFilters(bool shown);
    void setDeviceFilter(std::uint8_t address);
    void clearDeviceFilter();
    bool isDeviceFilterOn() const;
    std::uint8_t getFilterAddress() const;
    // Rebuilds the display from the cache.
    void refreshDisplay();
    // Empties the display and the cache; the file and the numbering go on.
    void clear();

    // Settings.
    void setLimitFileSize(bool on);
    void setFileFollowsFilters(bool on);
    void setCacheLimit(std::int32_t entries);
    // 0 or less: no limit.
    void setMaxFileSizeMb(std::int32_t megabytes);
    void setMaxFileBytes(std::int64_t bytes);
    void setFileName(const std::string& fileName);
    void setFileLoggingSuspended(bool suspended);

    std::string getFileName() const;
    // The file the next record goes to at the current index (the index is not advanced here).
    std::string getCurrentFileName() const;
    std::int32_t getFileIndex() const;
    std::uint64_t getSequenceNumber() const;
    std::int32_t getCacheSize() const;
    // The cached entries, oldest first.
    std::vector<std::shared_ptr<const LogEntry>> cachedEntries() const;

    // GUI thread: hands the waiting display updates to the displayer, at most kLinesPerPass lines
    // at a time; what is left waits for the next WM_VESK_LOG_DISPLAY, posted here, so the event
    // loop runs between passes however fast records come.
    void applyDisplayUpdates();
    static constexpr std::size_t kLinesPerPass = 1000;

    // The base name with "(index)" inserted before the extension of its last path component, or
    // appended when that component has none.
    static std::string numberedFileName(const std::string& baseName, std::int32_t index);
    // The record as written to the file, before line ends become CR LF.
    static std::string recordText(const LogEntry& entry);

private:
    using EntryList = std::deque<std::shared_ptr<const LogEntry>>;
    // What the display has yet to take in, in this order: a clear, lines to drop from its top,
    // lines to add at its end. An entry that leaves the cache before the display took it in is
    // dropped from `adds`, so what waits never exceeds the cache, however long a flood lasts.
    struct PendingDisplay {
        bool clear = false;
        EntryList removes;
        EntryList adds;
        bool empty() const { return !clear && removes.empty() && adds.empty(); }
    };

    template <typename Make>
    std::uint64_t makeEntry(Make make);
    // With the lock held.
    void addLocked(std::shared_ptr<const LogEntry> entry);
    bool passesDisplayFilter(const LogEntry& entry) const;
    bool passesFileFilter(const LogEntry& entry) const;
    static RotatingFileWriter::Options fileOptions();
    void writeToFile(const LogEntry& entry);
    void reportFileFailureLocked(const std::string& fileName);
    // Without a queue these reach the displayer at once, in the calling thread.
    void queueAddLocked(std::shared_ptr<const LogEntry> entry);
    void queueRemoveLocked(std::shared_ptr<const LogEntry> entry);
    void queueClearLocked();
    void queueRebuildLocked();
    void requestNotifyLocked();
    void cacheLocked(const std::shared_ptr<const LogEntry>& entry);
    // Posts the waiting updates; filter and display commands made on the GUI thread apply at once.
    void afterChange(bool applyOnGuiThread = false);
    // Takes at most one pass's worth of what waits.
    void takePassLocked(PendingDisplay& pass);

    mutable CriticalSection m_guard;
    // Base name, number, size limit and failure streak of the log file.
    RotatingFileWriter m_file;
    bool m_typeFilter[kLogTypeCount];
    bool m_deviceFilterOn = false;
    bool m_fileFollowsFilters = false;
    std::uint8_t m_filterAddress = 0;
    LogDisplayer* m_displayer;
    std::deque<std::shared_ptr<const LogEntry>> m_cache;
    std::int32_t m_cacheLimit = kDefaultCacheLimit;
    std::uint64_t m_sequenceNumber = 0;
    bool m_fileLoggingSuspended = false;

    platform::UiEventQueue* m_queue;
    PendingDisplay m_pending;
    bool m_postNeeded = false;         // a post is due once the lock is released
    bool m_notifyOutstanding = false;  // posted (or due) and not yet taken by the GUI thread
    bool m_applying = false;           // GUI thread only
};
