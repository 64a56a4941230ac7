/*
 * Finds the framing library by an absolute path in the executable's folder, loads it, looks up its
 * two conversion entries, and lets objects call them with buffers of DataPacket::Capacity bytes.
 * Objects built without a file name go through one process-wide record guarded by a mutex. The
 * first of them after a name change or a folder-generation change resolves afresh, and later ones
 * share the same Resolved through a shared_ptr. Objects built with a name resolve their own copy
 * each time they load. Each object copies the two entry pointers out of the Resolved it holds and
 * keeps that Resolved alive for as long as it holds them.
 */
#include "Comms/Ip/OstrelDLLFunc.h"

#include "Platform/ExecutablePath.h"

#include <filesystem>
#include <mutex>
#include <utility>

// Keeps the handle beside the entry pointers taken from it, so the pointers never outlive their
// handle; either entry may stay null, and isLoaded then reports false.
struct OstrelDLLFunc::Resolved {
    std::filesystem::path path;
    platform::SharedLibrary library;
    ConvertToIpMsg convertToIpMsg = nullptr;
    ConvertToPlainMsg convertToPlainMsg = nullptr;
};

namespace {

// Loads a plain file name from the executable's folder; never by bare name, so only the copy
// beside the executable is trusted. Null when the name is not a plain file name or not there.
std::shared_ptr<OstrelDLLFunc::Resolved> resolve(const std::filesystem::path& folder,
                                                 const std::string& fileName)
{
    const std::filesystem::path name(fileName);
    // A name with any folder part, such as "../x.so" or "lib/x.so", is refused along with an empty
    // one, so the loaded file is always directly inside the given folder.
    if (name.empty() || name.has_parent_path())
        return nullptr;
    auto resolved = std::make_shared<OstrelDLLFunc::Resolved>();
    // Kept absolute so that getLoadedPath reports the exact file, whatever the current directory
    // is later.
    resolved->path = std::filesystem::absolute(folder / name);
    if (!resolved->library.load(resolved->path))
        return nullptr;
    // Looked up once per loaded file, before it is shared; they stay valid while it is loaded.
    resolved->convertToIpMsg = reinterpret_cast<OstrelDLLFunc::ConvertToIpMsg>(
        resolved->library.symbol("_convertToIpMsg"));
    resolved->convertToPlainMsg = reinterpret_cast<OstrelDLLFunc::ConvertToPlainMsg>(
        resolved->library.symbol("_convertToPlainMsg"));
    return resolved;
}

// The resolution shared by objects built without a file name: the setting, the folder
// generation it was resolved in, and the result (kept while neither changes).
struct ProcessLibrary {
    std::mutex mutex;
    std::string fileName = OstrelDLLFunc::DefaultFileName;
    std::uint64_t generation = 0;
    // Separate from library being null: a failed resolution still counts as done, so a missing
    // file is not searched for again until the name or the folder generation changes.
    bool resolved = false;
    std::shared_ptr<const OstrelDLLFunc::Resolved> library;
};

ProcessLibrary& processLibrary()
{
    // A function-local static is built on first use, so it is ready even when called during
    // another file's static initialisation.
    static ProcessLibrary instance;
    return instance;
}

// Resolves under the lock when nothing was tried yet or the folder generation has moved, and hands
// back the current name through fileName so the object can report it.
std::shared_ptr<const OstrelDLLFunc::Resolved> processResolved(std::string& fileName)
{
    ProcessLibrary& process = processLibrary();
    std::lock_guard<std::mutex> lock(process.mutex);
    fileName = process.fileName;
    const std::uint64_t generation = platform::executableFolderGeneration();
    // For example, last resolved at generation 3 and now at 4: new callers get a fresh Resolved,
    // while objects that already hold the old one keep it.
    if (!process.resolved || generation != process.generation) {
        process.library = resolve(platform::executableFolder(), process.fileName);
        process.generation = generation;
        process.resolved = true;
    }
    return process.library;
}

}  // namespace

void OstrelDLLFunc::setLibraryFileName(const std::string& fileName)
{
    ProcessLibrary& process = processLibrary();
    std::lock_guard<std::mutex> lock(process.mutex);
    process.fileName = fileName.empty() ? std::string(DefaultFileName) : fileName;
    // Existing objects keep their own references; only the next object built without a name
    // resolves again.
    process.resolved = false;
    process.library.reset();
}

std::string OstrelDLLFunc::libraryFileName()
{
    ProcessLibrary& process = processLibrary();
    std::lock_guard<std::mutex> lock(process.mutex);
    return process.fileName;
}

// m_fileName stays empty here until processResolved fills it with the process-wide name.
OstrelDLLFunc::OstrelDLLFunc() : m_useProcessLibrary(true)
{
    load();
}

OstrelDLLFunc::OstrelDLLFunc(const std::string& fileName) : m_fileName(fileName)
{
    load();
}

OstrelDLLFunc::~OstrelDLLFunc()
{
    unload();
}

std::string OstrelDLLFunc::getLoadedPath() const
{
    return m_library ? m_library->path.string() : std::string();
}

bool OstrelDLLFunc::load()
{
    // Unloading first means a failed load leaves the object unloaded rather than still bound to
    // its previous library.
    unload();
    std::shared_ptr<const Resolved> library =
        m_useProcessLibrary ? processResolved(m_fileName)
                            : resolve(platform::executableFolder(), m_fileName);
    if (!library)
        return false;
    m_convertToIpMsg = library->convertToIpMsg;
    m_convertToPlainMsg = library->convertToPlainMsg;
    m_library = std::move(library);
    // m_library is kept even when an entry is missing, so getLoadedPath still shows which file was
    // loaded.
    return isLoaded();
}

void OstrelDLLFunc::unload()
{
    m_convertToIpMsg = nullptr;
    m_convertToPlainMsg = nullptr;
    m_library.reset();
}

std::int32_t OstrelDLLFunc::wrap(std::uint8_t pidHigh, std::uint8_t pidLow,
                                 const DataPacket& source, DataPacket& destination, bool digest)
{
    // Cleared first, so the destination is empty whenever the library is missing or the call
    // fails.
    destination.clear();
    if (!m_convertToIpMsg)
        return LibraryMissing;
    std::uint8_t buffer[DataPacket::Capacity] = {};
    // In-out: the buffer size goes in, and the library writes back the byte count it produced.
    std::uint32_t length = DataPacket::Capacity;
    const std::int32_t result = m_convertToIpMsg(
        pidHigh, pidLow, source.getData(), source.getLength(), buffer, &length, digest ? 1 : 0);
    // A reported length beyond the buffer is not copied; the destination stays empty while the
    // library's result is still returned.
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
    // The library writes the two protocol id bytes straight into the caller's references.
    const std::int32_t result = m_convertToPlainMsg(source.getData(), source.getLength(), &pidHigh,
                                                    &pidLow, buffer, &length, digest ? 1 : 0);
    if (result == 0 && length <= DataPacket::Capacity)
        destination.append(buffer, length);
    return result;
}
