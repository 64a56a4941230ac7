#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "Platform/Clock.h"

// A text file written one record at a time, shared by the event log and the HDLC trace. The file
// is opened once and kept open; every record is appended whole with one write and is with the
// system when the call returns (nothing is buffered here). The base name carries a number "(n)";
// with the size limit on, a file that has reached the limit is never written again and records go
// on in the next number (the size is looked at before a record, so a record may take a file past
// the limit). Before each record the name is looked at again: a file removed or replaced behind
// the writer's back is opened afresh rather than written into the void. A file that cannot be
// opened or written loses that record and is tried again at the next; the caller learns when a
// failure streak starts, so it reports each streak once.
// A record is whole in the file or not there at all: a write cut short (a full disk) is undone by
// cutting the file back to where the record began; where even that fails, the rest of the record
// is written first once space returns, and nothing else goes into that file before it.
// Not locked: the owner calls it under its own lock.
class RotatingFileWriter {
public:
    // The base name with the number put in, in the owner's own form.
    using NumberedName = std::string (*)(const std::string& baseName, std::int32_t number);

    // Where the event log and the HDLC trace differ.
    struct Options {
        NumberedName numberedName = nullptr;
        // The size check creates a missing file empty (the trace), or leaves it missing until a
        // record is written (the event log).
        bool sizeCheckCreatesFile = false;
        // A new base name ends a failure streak, so a new name that fails is reported again.
        bool newNameEndsFailureStreak = false;
        // Permissions of a created file, before the process's umask.
        unsigned fileMode = 0644;
        // The calls that change the file, as ::write and ::ftruncate do; empty: those. Tests
        // put a full disk in here.
        std::function<long(int fd, const char* data, std::size_t size)> write;
        std::function<int(int fd, std::int64_t length)> truncate;
    };

    enum class Outcome {
        Written,
        Failed,                // the record is lost; the streak was reported already
        FailureStreakStarted,  // the record is lost, and this is the first of a streak
    };

    struct Result {
        Outcome outcome = Outcome::Written;
        std::string fileName;  // the file the record went, or should have gone, to
        bool written() const { return outcome == Outcome::Written; }
    };

    static constexpr std::int64_t kDefaultMaxBytes = 1048576;

    RotatingFileWriter(const std::string& baseName, const Options& options);
    ~RotatingFileWriter();
    RotatingFileWriter(const RotatingFileWriter&) = delete;
    RotatingFileWriter& operator=(const RotatingFileWriter&) = delete;

    // Closes the current file and starts again at number 1 of the new name.
    void setBaseName(const std::string& baseName);
    const std::string& baseName() const { return m_baseName; }

    // With the limit off, or a maximum of 0 or less, the number never advances.
    void setSizeLimit(bool on) { m_sizeLimit = on; }
    bool sizeLimit() const { return m_sizeLimit; }
    void setMaxBytes(std::int64_t bytes) { m_maxBytes = bytes; }
    std::int64_t maxBytes() const { return m_maxBytes; }

    std::int32_t fileNumber() const { return m_number; }
    // The name at the current number, without looking at the disk.
    std::string numberedName() const;
    // The file the next record goes to: full files are passed over (and a missing file created
    // when the options say so).
    std::string currentFileName();

    Result append(const std::string& record);

    // Lets go of the file; the next record opens it again.
    void close();
    bool isOpen() const { return m_fd >= 0; }
    bool isFailing() const { return m_failing; }
    // How many times a file was opened, for the tests of the open-once rule.
    std::uint64_t openCount() const { return m_openCount; }

    // The local date and time for dated file names: year (4 digits), month, day, then hour,
    // minute, second (2 digits each), joined by "_" with `betweenDateAndTime` between the day
    // and the hour.
    static std::string dateTimeText(const platform::LocalTime& time,
                                    const std::string& betweenDateAndTime = "_");
    // folder / (prefix + dateTimeText(now) + extension), taken from the injectable clock.
    static std::string datedName(const std::filesystem::path& folder, const std::string& prefix,
                                 const std::string& betweenDateAndTime,
                                 const std::string& extension);

private:
    struct FileId {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool operator==(const FileId&) const = default;
    };

    // The chosen name, and whether the check found a file there (and which).
    struct Choice {
        std::string name;
        bool looked = false;
        bool exists = false;
        FileId id;
    };

    Choice choose();
    // Opens the chosen file unless the open one is it still.
    bool ensureOpen(const Choice& choice);
    bool openFile(const std::string& name);
    // Appends the record to the open file; false when it is not all there. A record cut short
    // is cut off again, or, when that fails too, kept as the torn record.
    bool writeRecord(const std::string& record);
    // Settles a torn record left by an earlier write: cut off, or its rest written. False while
    // it stays torn in the open file, which then takes no other record.
    bool settleTornRecord();
    // Writes from data on; how much was written before a failure (all of it on success).
    std::size_t writeSome(int fd, const char* data, std::size_t size) const;
    bool cutBack(int fd, std::int64_t length) const;

    std::string m_baseName;
    Options m_options;
    bool m_sizeLimit = true;
    std::int64_t m_maxBytes = kDefaultMaxBytes;
    std::int32_t m_number = 1;
    bool m_failing = false;
    int m_fd = -1;
    std::string m_openName;
    FileId m_openId;
    std::uint64_t m_openCount = 0;

    // A record that a failed write left cut short in a file that could not be cut back.
    struct TornRecord {
        std::string fileName;
        FileId id;
        std::int64_t start = 0;  // where the record begins: the length to cut the file back to
        std::string rest;        // what is missing of it
    };
    std::optional<TornRecord> m_torn;
};
