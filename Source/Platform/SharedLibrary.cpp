/*
 * Owns one dlopen handle per object: moves hand it over and empty the source, and load,
 * move-assignment and destruction each close a held handle first. load binds all symbols at once,
 * keeps them local, and on failure leaves the object unloaded with the reason in m_error.
 */
#include "Platform/SharedLibrary.h"

#include "Platform/ExecutablePath.h"

#include <dlfcn.h>
#include <utility>

namespace platform {

SharedLibrary::~SharedLibrary()
{
    unload();
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)),
      m_error(std::move(other.m_error))
{
}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept
{
    // The self check keeps a self-move from closing the handle it would then take.
    if (this != &other) {
        unload();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_error = std::move(other.m_error);
    }
    return *this;
}

bool SharedLibrary::load(const std::filesystem::path& absolutePath)
{
    unload();
    if (!absolutePath.is_absolute()) {
        m_error = "not an absolute path: " + absolutePath.string();
        return false;
    }
    m_handle = ::dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* why = ::dlerror();
        m_error = why ? why : "cannot load " + absolutePath.string();
        return false;
    }
    m_error.clear();
    return true;
}

bool SharedLibrary::loadBesideExecutable(const std::string& fileName)
{
    const std::filesystem::path name(fileName);
    // A name with any folder part, such as lib/x.so, is refused, so the file comes only from the
    // executable's folder.
    if (name.empty() || name.has_parent_path()) {
        m_error = "not a plain file name: " + fileName;
        return false;
    }
    return load(std::filesystem::absolute(executableFolder() / name));
}

void SharedLibrary::unload()
{
    if (m_handle) {
        ::dlclose(m_handle);
        m_handle = nullptr;
    }
}

void* SharedLibrary::symbol(const char* name) const
{
    return m_handle ? ::dlsym(m_handle, name) : nullptr;
}

}  // namespace platform
