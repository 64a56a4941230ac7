#include "Utility/RotatingFileWriter.h"

#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Utility/TextHelpers.h"

namespace {

bool writeAll(int fd, const std::string& data)
{
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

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

RotatingFileWriter::Result RotatingFileWriter::append(const std::string& record)
{
    const Choice choice = choose();
    Result result;
    result.fileName = choice.name;
    if (ensureOpen(choice) && writeAll(m_fd, record)) {
        m_failing = false;
        return result;
    }
    // Opened again at the next record, which may find the fault gone.
    close();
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
