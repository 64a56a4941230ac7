/*
 * Writes the HDLC trace as timestamped text lines through a rotating file writer that names its
 * numbered files with numberedFileName. Each log call first checks the enabled flag without the
 * lock. writeLine then takes the lock, checks the flag again, copies the size settings that the
 * GUI stored in atomics into the writer, and appends one CRLF-terminated line. enable and disable
 * flip the flag under the same lock, and disable also closes the file. A write failure that starts
 * a streak is reported after the lock is released.
 */
#include "Comms/Trace/SDLCLogger.h"

#include <iostream>

#include "MultiThread/Lock.h"
#include "Platform/Clock.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Utility/DateTimeStamp.h"
#include "Utility/TextHelpers.h"

RotatingFileWriter::Options SDLCLogger::fileOptions()
{
    RotatingFileWriter::Options options;
    // Example: base name trace.mtr with number 2 gives trace(2).mtr.
    options.numberedName = &SDLCLogger::numberedFileName;
    options.sizeCheckCreatesFile = true;
    options.newNameEndsFailureStreak = false;
    options.fileMode = 0666;
    return options;
}

SDLCLogger::SDLCLogger(const std::string& fileName, bool enabled) : m_file(fileName, fileOptions())
{
    if (enabled) {
        enable();
    }
}

SDLCLogger::~SDLCLogger()
{
    if (isEnabled()) {
        disable();
    }
}

void SDLCLogger::enable()
{
    if (!isEnabled()) {
        // The lock keeps the flag from changing while a writer is between its locked check and its
        // append.
        Lock lock(m_lock);
        m_enabled.store(true);
    }
}

void SDLCLogger::disable()
{
    if (isEnabled()) {
        Lock lock(m_lock);
        // Taken under the lock, so a writer already inside writeLine finishes its line before the
        // file is closed, and later writers see the flag false and return.
        m_enabled.store(false);
        // Not recording: the file is let go.
        m_file.close();
    }
}

void SDLCLogger::setFileName(const std::string& fileName)
{
    Lock lock(m_lock);
    m_file.setBaseName(fileName);
}

std::string SDLCLogger::getFileName() const
{
    Lock lock(m_lock);
    return m_file.baseName();
}

// Example: 4096 gives 4 294 967 296 bytes. Zero or a negative count stores 0 or a negative size,
// which means no limit.
void SDLCLogger::setMaxFileSizeMb(std::int32_t megabytes)
{
    // 64-bit, so that large limits do not overflow.
    m_maxFileSize.store(static_cast<std::int64_t>(megabytes) * 1048576);
}

std::int32_t SDLCLogger::getFileNumber() const
{
    Lock lock(m_lock);
    return m_file.fileNumber();
}

void SDLCLogger::setFailureReporter(FailureReporter reporter)
{
    Lock lock(m_lock);
    m_reporter = std::move(reporter);
}

std::string SDLCLogger::numberedFileName(const std::string& baseName, std::int32_t number)
{
    // Only the last path component gets the number, never a folder name.
    const std::filesystem::path base(baseName);
    // Example: "logs/trace.mtr" with number 3 takes the leaf "trace.mtr", makes it "trace(3).mtr"
    // and joins it back onto "logs".
    const std::string leaf = base.filename().string();
    const std::string suffix = "(" + std::to_string(number) + ")";
    // Before the extension (".mtr"); a name without one gets the number at its end.
    const std::size_t dot = leaf.rfind('.');
    std::string numbered;
    // The dot > 0 test treats a leaf like ".mtr" as having no extension, which gives ".mtr(3)";
    // "trace" gives "trace(3)".
    if (dot != std::string::npos && dot > 0) {
        numbered = leaf.substr(0, dot) + suffix + leaf.substr(dot);
    } else {
        numbered = leaf + suffix;
    }
    // A bare name comes back as it is, with no folder put in front.
    if (!base.has_parent_path()) {
        return numbered;
    }
    return (base.parent_path() / numbered).string();
}

std::string SDLCLogger::datedFileName(const std::filesystem::path& folder)
{
    return RotatingFileWriter::datedName(folder, "HDLC_", "__", ".mtr");
}

void SDLCLogger::applyLimits()
{
    // Set by the GUI thread without the lock; taken over for each line.
    m_file.setSizeLimit(m_sizeLimit.load());
    m_file.setMaxBytes(m_maxFileSize.load());
}

std::string SDLCLogger::currentFileName()
{
    Lock lock(m_lock);
    // Limits are applied first, so the name reflects the same size settings the next written line
    // would use.
    applyLimits();
    return m_file.currentFileName();
}

void SDLCLogger::writeLine(const std::string& body)
{
    std::string failedFile;
    // The reporter is copied under the lock, so it can be called after the lock is released
    // without racing setFailureReporter.
    FailureReporter reporter;
    {
        Lock lock(m_lock);
        // Checked again under the lock, because disable may have run since the caller's unlocked
        // check.
        if (!isEnabled()) {
            return;
        }
        applyLimits();
        // The timestamp comes first, then the body; callers supply the body's leading ";".
        std::string line = DateTimeStamp().getTime();
        line += body;
        line += "\r\n";
        const RotatingFileWriter::Result result = m_file.append(line);
        // Only the first failure of a streak is reported; later failures in the same streak stay
        // silent.
        if (result.outcome == RotatingFileWriter::Outcome::FailureStreakStarted) {
            failedFile = result.fileName;
            reporter = m_reporter;
        }
    }
    // The report is made outside the lock, so the message output and the reporter do not hold up
    // other threads writing trace lines.
    if (!failedFile.empty()) {
        const std::string summary = "UNABLE TO WRITE HDLC TRACE FILE";
        const std::string detail = "The HDLC trace could not be written to " + failedFile +
                                   "; lines are lost until the file can be written again.";
        std::cerr << summary << ": " << detail << std::endl;
        if (reporter) {
            reporter(summary, detail);
        }
    }
}

void SDLCLogger::writeFrame(const SDLCFrame& frame, bool transmitted)
{
    // Unlocked check, so the trace text is not built while not recording.
    if (!isEnabled()) {
        return;
    }
    writeLine(";" + frame.traceText(transmitted ? " TX; " : " RX; "));
}

void SDLCLogger::logTransmitted(const SDLCFrame& frame)
{
    writeFrame(frame, true);
}

void SDLCLogger::logReceived(const SDLCFrame& frame)
{
    writeFrame(frame, false);
}

void SDLCLogger::logBytes(const std::string& text, const ByteSequence& bytes)
{
    if (!isEnabled()) {
        return;
    }
    writeLine("; " + text + bytesToHex(bytes) + ";");
}

void SDLCLogger::logBytes(const ByteSequence& bytes)
{
    // An empty text gives "; ", the bytes in hex, then ";".
    logBytes(std::string(), bytes);
}

void SDLCLogger::logText(const std::string& text)
{
    if (!isEnabled()) {
        return;
    }
    writeLine("; " + text);
}
