#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <unistd.h>

namespace testsupport {

// The whole content of a file, as it stands; empty when there is none.
inline std::string readFile(const std::filesystem::path& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh, empty folder under the system's temporary folder, removed with its content at the end.
// The name holds the process id and a counter, so suites running side by side never share one.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix = "vesk-test")
    {
        static std::atomic<unsigned> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The full name of a file in the folder.
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    // Writes the text as it stands (no line-end conversion); returns the full name.
    std::string write(const std::string& name, const std::string& text) const
    {
        const std::string full = file(name);
        std::ofstream out(full, std::ios::binary);
        out << text;
        return full;
    }
    // The whole content of a file in the folder; empty when there is none.
    std::string read(const std::string& name) const { return readFile(m_path / name); }

private:
    std::filesystem::path m_path;
};

}  // namespace testsupport
