#include "Comms/Ip/OstrelDLLFunc.h"

#include "Platform/ExecutablePath.h"

#include <filesystem>
#include <map>
#include <mutex>

namespace {

std::mutex g_nameMutex;
std::string g_fileName = OstrelDLLFunc::DefaultFileName;

std::mutex g_loadMutex;
std::map<std::filesystem::path, std::weak_ptr<platform::SharedLibrary>> g_loaded;

std::shared_ptr<platform::SharedLibrary> acquire(const std::string& fileName)
{
    const std::filesystem::path name(fileName);
    if (name.empty() || name.has_parent_path())
        return nullptr;  // only a plain name, looked up beside the executable
    const std::filesystem::path key = platform::executableFolder() / name;
    std::lock_guard<std::mutex> lock(g_loadMutex);
    if (auto loaded = g_loaded[key].lock())
        return loaded;
    auto library = std::make_shared<platform::SharedLibrary>();
    if (!library->loadBesideExecutable(fileName))
        return nullptr;
    g_loaded[key] = library;
    return library;
}

}  // namespace

void OstrelDLLFunc::setLibraryFileName(const std::string& fileName)
{
    std::lock_guard<std::mutex> lock(g_nameMutex);
    g_fileName = fileName.empty() ? std::string(DefaultFileName) : fileName;
}

std::string OstrelDLLFunc::libraryFileName()
{
    std::lock_guard<std::mutex> lock(g_nameMutex);
    return g_fileName;
}

OstrelDLLFunc::OstrelDLLFunc() : OstrelDLLFunc(libraryFileName()) {}

OstrelDLLFunc::OstrelDLLFunc(const std::string& fileName) : m_fileName(fileName)
{
    load();
}

OstrelDLLFunc::~OstrelDLLFunc()
{
    unload();
}

bool OstrelDLLFunc::load()
{
    unload();
    // Never by bare name: only the copy beside the executable is trusted.
    m_library = acquire(m_fileName);
    if (!m_library)
        return false;
    m_convertToIpMsg = reinterpret_cast<ConvertToIpMsg>(m_library->symbol("_convertToIpMsg"));
    m_convertToPlainMsg =
        reinterpret_cast<ConvertToPlainMsg>(m_library->symbol("_convertToPlainMsg"));
    return isLoaded();
}

void OstrelDLLFunc::unload()
{
    m_convertToIpMsg = nullptr;
    m_convertToPlainMsg = nullptr;
    if (m_library) {
        // The last binding of a file unloads it, under the lock, so no other can pick it up meanwhile.
        std::lock_guard<std::mutex> lock(g_loadMutex);
        m_library.reset();
    }
}

std::int32_t OstrelDLLFunc::wrap(std::uint8_t pidHigh, std::uint8_t pidLow,
                                 const DataPacket& source, DataPacket& destination, bool digest)
{
    destination.clear();
    if (!m_convertToIpMsg)
        return LibraryMissing;
    std::uint8_t buffer[DataPacket::Capacity] = {};
    std::uint32_t length = DataPacket::Capacity;
    const std::int32_t result = m_convertToIpMsg(
        pidHigh, pidLow, source.getData(), source.getLength(), buffer, &length, digest ? 1 : 0);
    if (result == 0 && length <= DataPacket::Capacity)
        destination.append(buffer, length);
    return result;
}

std::int32_t OstrelDLLFunc::unwrap(const DataPacket& source, DataPacket& destination,
                                   std::uint8_t& pidHigh, std::uint8_t& pidLow, bool digest)
{
    destination.clear();
    if (!m_convertToPlainMsg)
        return LibraryMissing;
    std::uint8_t buffer[DataPacket::Capacity] = {};
    std::uint32_t length = DataPacket::Capacity;
    const std::int32_t result = m_convertToPlainMsg(source.getData(), source.getLength(), &pidHigh,
                                                    &pidLow, buffer, &length, digest ? 1 : 0);
    if (result == 0 && length <= DataPacket::Capacity)
        destination.append(buffer, length);
    return result;
}
