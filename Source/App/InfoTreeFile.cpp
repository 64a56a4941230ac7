/*
 * Produces the text of the window's tree as a .MIF file, names that file from a folder and a local
 * time, and writes it. text and defaultName only build strings; write does all the file work and
 * reports failure through reason.
 */
#include "App/InfoTreeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "App/MainWindowPorts.h"

std::string InfoTreeFile::text(const InfoView& view)
{
    std::string result;
    view.walk([&result](int depth, const std::string& line, int) {
        // A negative depth gets no tabs; depth 2 puts two tabs before the line.
        result.append(static_cast<std::size_t>(depth < 0 ? 0 : depth), '\t');
        result += line;
        result += "\r\n";
    });
    return result;
}

std::string InfoTreeFile::defaultName(const std::string& folder, const platform::LocalTime& time)
{
    char name[32];
    // Each modulo keeps a field within its printed width, so the name fits in 32 bytes; year 12345
    // prints as 2345.
    std::snprintf(name, sizeof name, "INFO_%04d_%02d_%02d__%02d_%02d.MIF", time.year % 10000,
                  time.month % 100, time.day % 100, time.hour % 100, time.minute % 100);
    return folder + name;
}

bool InfoTreeFile::write(const std::string& fileName, const std::string& text, std::string& reason)
{
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    // Cleared so that strerror reports this call's error, not an earlier one.
    errno = 0;
    std::unique_ptr<std::FILE, Closer> file(std::fopen(fileName.c_str(), "wb"));
    if (!file) {
        reason = std::strerror(errno);
        return false;
    }
    // Empty text skips fwrite, leaving an empty file.
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file.get()) != text.size()) {
        reason = std::strerror(errno);
        return false;
    }
    // Released before the explicit fclose so that the Closer does not close it a second time, and
    // so that buffered write failures reported by fclose still fail the call.
    std::FILE* raw = file.release();
    if (std::fclose(raw) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}
