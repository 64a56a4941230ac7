#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "MultiThread/CriticalSection.h"
#include "Utility/ByteSequence.h"
#include "Utility/RotatingFileWriter.h"

class SDLCFrame;

// The HDLC frame trace (".mtr"): one text line per frame transmitted, received or monitored and
// per failed exchange. Written from the link threads; every line is written whole under the lock
// and is with the system when the call returns, so the file can be read while recording runs. The
// file stays open while recording, and is let go when recording stops. When a file
// reaches the size limit the trace goes on in the next numbered file.
class SDLCLogger {
public:
    static constexpr std::int64_t kDefaultMaxFileSize = 1048576;

    // Disabled unless told otherwise; file number 1.
    explicit SDLCLogger(const std::string& fileName, bool enabled = false);
    virtual ~SDLCLogger();
    SDLCLogger(const SDLCLogger&) = delete;
    SDLCLogger& operator=(const SDLCLogger&) = delete;

    void enable();
    void disable();
    bool isEnabled() const { return m_enabled.load(); }

    // Replaces the base name and starts again at file number 1.
    void setFileName(const std::string& fileName);
    std::string getFileName() const;

    // Megabytes of 1 048 576 bytes; 0 or less means no limit.
    void setMaxFileSizeMb(std::int32_t megabytes);
    void setMaxFileSizeBytes(std::int64_t bytes) { m_maxFileSize.store(bytes); }
    std::int64_t getMaxFileSize() const { return m_maxFileSize.load(); }
    // While off the file number never advances (settings "limitLogFileSize").
    void setSizeLimit(bool on) { m_sizeLimit.store(on); }
    bool getSizeLimit() const { return m_sizeLimit.load(); }
    std::int32_t getFileNumber() const;

    // "time; TX; Address=..." and "time; RX; Address=..." frame lines.
    void logTransmitted(const SDLCFrame& frame);
    void logReceived(const SDLCFrame& frame);
    // "time; " text, the bytes in hex, ";" (an event line).
    void logBytes(const std::string& text, const ByteSequence& bytes);
    void logBytes(const ByteSequence& bytes);
    // "time; " text.
    void logText(const std::string& text);

    // The file the next line goes to (creating a missing numbered file empty while the size
    // limit is on).
    std::string currentFileName();

    // A trace file that cannot be written is reported once per failure streak, outside the lock.
    // Without a reporter the report goes to standard error only.
    using FailureReporter =
        std::function<void(const std::string& summary, const std::string& detail)>;
    void setFailureReporter(FailureReporter reporter);

    // The base name with "(n)" before the extension of its file name (at its end without one).
    static std::string numberedFileName(const std::string& baseName, std::int32_t number);
    // folder/"HDLC_yyyy_mm_dd__hh_mm_ss.mtr" from the local clock.
    static std::string datedFileName(const std::filesystem::path& folder);

private:
    void writeFrame(const SDLCFrame& frame, bool transmitted);
    void writeLine(const std::string& body);
    static RotatingFileWriter::Options fileOptions();
    // With the lock held.
    void applyLimits();

    std::atomic<bool> m_enabled{false};
    mutable CriticalSection m_lock;
    std::atomic<bool> m_sizeLimit{true};
    std::atomic<std::int64_t> m_maxFileSize{kDefaultMaxFileSize};
    // Base name, number and failure streak of the trace file; under the lock.
    RotatingFileWriter m_file;
    FailureReporter m_reporter;
};
