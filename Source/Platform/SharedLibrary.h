#pragma once

#include <filesystem>
#include <string>

namespace platform {

// A shared library loaded by absolute path only: a bare name would let the loader search
// folders where a planted library could run.
class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;

    // Refuses a relative path. Returns false and keeps the reason in lastError().
    bool load(const std::filesystem::path& absolutePath);
    // The file name, looked up in the executable's own folder.
    bool loadBesideExecutable(const std::string& fileName);
    void unload();
    bool isLoaded() const { return m_handle != nullptr; }
    void* symbol(const char* name) const;
    const std::string& lastError() const { return m_error; }

private:
    void* m_handle = nullptr;
    std::string m_error;
};

}  // namespace platform
