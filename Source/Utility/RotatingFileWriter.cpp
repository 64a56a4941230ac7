/*
 * Runs the writer's cycle. append picks a name with choose, then ensureOpen checks that the
 * descriptor still refers to that file. Next it settles any torn record left from before, and then
 * it writes. choose moves the number upward past files at or over the limit, and the device and
 * inode pair taken at open tells whether the name still leads to the same file. Any failure closes
 * the file so the next append starts over, and m_failing tracks the streak.
 */
#include "Utility/RotatingFileWriter.h"

#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Utility/TextHelpers.h"

namespace {

// Negative values clamp to 0 before they are formatted at width 2.
std::string twoDigits(int value)
{
    return formatUnsigned(static_cast<std::uint32_t>(value < 0 ? 0 : value), 10, 2);
}

}  // namespace

RotatingFileWriter::RotatingFileWriter(const std::string& baseName, const Options& options)
    : m_baseName(baseName),
      m_options(options)
{
}

RotatingFileWriter::~RotatingFileWriter()
{
    close();
}

void RotatingFileWriter::setBaseName(const std::string& baseName)
{
    close();
    m_baseName = baseName;
    // The number goes back to 1 even if that file is full; the next choose moves past it.
    m_number = 1;
    if (m_options.newNameEndsFailureStreak)
        m_failing = false;
}

std::string RotatingFileWriter::numberedName() const
{
    return m_options.numberedName ? m_options.numberedName(m_baseName, m_number) : m_baseName;
}

void RotatingFileWriter::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_openName.clear();
    m_openId = FileId{};
}

bool RotatingFileWriter::openFile(const std::string& name)
{
    close();
    // O_APPEND puts every write at the current end of the file. The mode applies only when the
    // file is created.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC,
                          static_cast<mode_t>(m_options.fileMode));
    if (fd < 0)
        return false;
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_openName = name;
    m_openId = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    ++m_openCount;
    return true;
}

RotatingFileWriter::Choice RotatingFileWriter::choose()
{
    for (;;) {
        Choice choice;
        choice.name = numberedName();
        // With the limit off, the name is used as it is, and looked stays false so that ensureOpen
        // checks the file itself.
        if (!m_sizeLimit || m_maxBytes <= 0)
            return choice;
        choice.looked = true;
        // A file that cannot be looked at counts as under the limit; writing it reports why.
        std::int64_t size = -1;
        struct stat info;
        if (::stat(choice.name.c_str(), &info) == 0) {
            choice.exists = true;
            choice.id = {static_cast<std::uint64_t>(info.st_dev),
                         static_cast<std::uint64_t>(info.st_ino)};
            size = static_cast<std::int64_t>(info.st_size);
        } else if (m_options.sizeCheckCreatesFile && openFile(choice.name)) {
            choice.exists = true;
            choice.id = m_openId;
            size = 0;
        }
        // The number stops at the largest int32 so it cannot overflow, and that file is then
        // written past the limit. For example, with a limit of 1000, file (1) at 1200 bytes is
        // passed over and file (2) at 300 bytes is chosen.
        if (size < m_maxBytes || m_number == std::numeric_limits<std::int32_t>::max())
            return choice;
        ++m_number;
    }
}

bool RotatingFileWriter::ensureOpen(const Choice& choice)
{
    if (m_fd >= 0 && m_openName == choice.name) {
        bool exists = choice.exists;
        FileId id = choice.id;
        // Without the size check, the disk has not been looked at yet, so stat runs here to catch
        // a removed or replaced file.
        if (!choice.looked) {
            struct stat info;
            exists = ::stat(choice.name.c_str(), &info) == 0;
            if (exists)
                id = {static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
        }
        // Still the file we opened: no need to open it again.
        if (exists && id == m_openId)
            return true;
    }
    return openFile(choice.name);
}

std::string RotatingFileWriter::currentFileName()
{
    return choose().name;
}

std::size_t RotatingFileWriter::writeSome(int fd, const char* data, std::size_t size) const
{
    std::size_t done = 0;
    while (done < size) {
        const long n = m_options.write ? m_options.write(fd, data + done, size - done)
                                       : static_cast<long>(::write(fd, data + done, size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool RotatingFileWriter::cutBack(int fd, std::int64_t length) const
{
    for (;;) {
        const int result = m_options.truncate ? m_options.truncate(fd, length)
                                              : ::ftruncate(fd, static_cast<off_t>(length));
        if (result == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

bool RotatingFileWriter::writeRecord(const std::string& record)
{
    struct stat info;
    // The size before the write is the point to cut back to if the record ends up partial.
    if (::fstat(m_fd, &info) != 0)
        return false;
    const auto start = static_cast<std::int64_t>(info.st_size);
    const std::size_t written = writeSome(m_fd, record.data(), record.size());
    if (written == record.size())
        return true;
    // If nothing was written, there is nothing to undo. A partial record that cannot be cut off is
    // remembered together with its missing bytes.
    if (written > 0 && !cutBack(m_fd, start))
        m_torn = TornRecord{m_openName, m_openId, start, record.substr(written)};
    return false;
}

bool RotatingFileWriter::settleTornRecord()
{
    if (!m_torn)
        return true;
    const bool inOpenFile = m_fd >= 0 && m_openId == m_torn->id;
    int fd = m_fd;
    if (!inOpenFile) {
        // Its file is no longer the one written: settle it there, or forget it when that file
        // is gone or replaced; the open file is not held up either way.
        fd = ::open(m_torn->fileName.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        struct stat info;
        if (fd < 0 || ::fstat(fd, &info) != 0 ||
            FileId{static_cast<std::uint64_t>(info.st_dev),
                   static_cast<std::uint64_t>(info.st_ino)} != m_torn->id) {
            // If the file was opened but is now a different file, or if it no longer exists, the
            // torn part is dropped. An open that fails for any other reason keeps it, to be tried
            // again later.
            if (fd >= 0 || errno == ENOENT)
                m_torn.reset();
            if (fd >= 0)
                ::close(fd);
            return true;
        }
    }
    // Cutting back is tried first. Only if that still fails is the rest written, and a partial
    // write shortens what remains.
    bool settled = cutBack(fd, m_torn->start);
    if (!settled) {
        const std::size_t written = writeSome(fd, m_torn->rest.data(), m_torn->rest.size());
        m_torn->rest.erase(0, written);
        settled = m_torn->rest.empty();
    }
    if (!inOpenFile)
        ::close(fd);
    if (settled)
        m_torn.reset();
    // A torn record stuck in another file never blocks the open one.
    return settled || !inOpenFile;
}

RotatingFileWriter::Result RotatingFileWriter::append(const std::string& record)
{
    const Choice choice = choose();
    Result result;
    result.fileName = choice.name;
    if (ensureOpen(choice) && settleTornRecord() && writeRecord(record)) {
        m_failing = false;
        return result;
    }
    // Opened again at the next record, which may find the fault gone.
    close();
    // Only the first failure after a success reports that a streak has started; later failures
    // return Failed.
    result.outcome = m_failing ? Outcome::Failed : Outcome::FailureStreakStarted;
    m_failing = true;
    return result;
}

std::string RotatingFileWriter::dateTimeText(const platform::LocalTime& time,
                                             const std::string& betweenDateAndTime)
{
    return formatUnsigned(static_cast<std::uint32_t>(time.year < 0 ? 0 : time.year), 10, 4) + "_" +
           twoDigits(time.month) + "_" + twoDigits(time.day) + betweenDateAndTime +
           twoDigits(time.hour) + "_" + twoDigits(time.minute) + "_" + twoDigits(time.second);
}

std::string RotatingFileWriter::datedName(const std::filesystem::path& folder,
                                          const std::string& prefix,
                                          const std::string& betweenDateAndTime,
                                          const std::string& extension)
{
    return (folder / (prefix + dateTimeText(platform::localTime(), betweenDateAndTime) + extension))
        .string();
}
