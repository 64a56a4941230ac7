#include "Comms/Trace/SDLCLogger.h"

#include <cstdio>
#include <iostream>
#include <limits>
#include <system_error>

#include "MultiThread/Lock.h"
#include "Platform/Clock.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Utility/DateTimeStamp.h"
#include "Utility/TextHelpers.h"

namespace {

std::string twoDigits(int value)
{
    return formatUnsigned(static_cast<std::uint32_t>(value < 0 ? 0 : value), 10, 2);
}

// The size of a file, creating it empty when it does not exist; -1 when it cannot be opened.
std::int64_t fileSizeCreating(const std::string& name)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(name, error);
    if (!error) {
        return static_cast<std::int64_t>(size);
    }
    std::FILE* file = std::fopen(name.c_str(), "ab");
    if (file == nullptr) {
        return -1;
    }
    std::fclose(file);
    return 0;
}

}  // namespace

SDLCLogger::SDLCLogger(const std::string& fileName, bool enabled) : m_baseName(fileName)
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
        Lock lock(m_lock);
        m_enabled.store(true);
    }
}

void SDLCLogger::disable()
{
    if (isEnabled()) {
        Lock lock(m_lock);
        m_enabled.store(false);
    }
}

void SDLCLogger::setFileName(const std::string& fileName)
{
    Lock lock(m_lock);
    m_baseName = fileName;
    m_fileNumber = 1;
}

std::string SDLCLogger::getFileName() const
{
    Lock lock(m_lock);
    return m_baseName;
}

void SDLCLogger::setMaxFileSizeMb(std::int32_t megabytes)
{
    // 64-bit, so that large limits do not overflow.
    m_maxFileSize.store(static_cast<std::int64_t>(megabytes) * 1048576);
}

std::int32_t SDLCLogger::getFileNumber() const
{
    Lock lock(m_lock);
    return m_fileNumber;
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
    const std::string leaf = base.filename().string();
    const std::string suffix = "(" + std::to_string(number) + ")";
    // Before the extension (".mtr"); a name without one gets the number at its end.
    const std::size_t dot = leaf.rfind('.');
    std::string numbered;
    if (dot != std::string::npos && dot > 0) {
        numbered = leaf.substr(0, dot) + suffix + leaf.substr(dot);
    } else {
        numbered = leaf + suffix;
    }
    if (!base.has_parent_path()) {
        return numbered;
    }
    return (base.parent_path() / numbered).string();
}

std::string SDLCLogger::datedFileName(const std::filesystem::path& folder)
{
    const platform::LocalTime now = platform::localTime();
    const std::string name = "HDLC_" + formatUnsigned(static_cast<std::uint32_t>(now.year), 10, 4) +
                             "_" + twoDigits(now.month) + "_" + twoDigits(now.day) + "__" +
                             twoDigits(now.hour) + "_" + twoDigits(now.minute) + "_" +
                             twoDigits(now.second) + ".mtr";
    return (folder / name).string();
}

std::string SDLCLogger::chooseFile()
{
    const std::int64_t maximum = m_maxFileSize.load();
    // The search ends at the first file under the limit; the cap only guards the number itself.
    while (true) {
        std::string name = numberedFileName(m_baseName, m_fileNumber);
        if (!m_sizeLimit.load() || maximum <= 0) {
            return name;
        }
        const std::int64_t size = fileSizeCreating(name);
        if (size < maximum || m_fileNumber == std::numeric_limits<std::int32_t>::max()) {
            return name;
        }
        ++m_fileNumber;
    }
}

std::string SDLCLogger::currentFileName()
{
    Lock lock(m_lock);
    return chooseFile();
}

void SDLCLogger::writeLine(const std::string& body)
{
    std::string failedFile;
    FailureReporter reporter;
    {
        Lock lock(m_lock);
        if (!isEnabled()) {
            return;
        }
        const std::string name = chooseFile();
        std::string line = DateTimeStamp().getTime();
        line += body;
        line += "\r\n";
        bool written = false;
        if (std::FILE* file = std::fopen(name.c_str(), "ab")) {
            written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
            written = (std::fclose(file) == 0) && written;
        }
        if (written) {
            m_failing = false;
        } else if (!m_failing) {
            m_failing = true;
            failedFile = name;
            reporter = m_reporter;
        }
    }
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
    logBytes(std::string(), bytes);
}

void SDLCLogger::logText(const std::string& text)
{
    if (!isEnabled()) {
        return;
    }
    writeLine("; " + text);
}
