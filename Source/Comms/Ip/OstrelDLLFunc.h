#pragma once

#include "Comms/Ip/DataPacket.h"
#include "Platform/SharedLibrary.h"

#include <cstdint>
#include <memory>
#include <string>

// The program's only way into the framing library: loads it from the executable's own folder and
// calls its two conversion functions with fixed 1024-byte packets.
//
// Objects built without a file name share one resolution per process: the first of them finds
// the library beside the executable and keeps its absolute path and handle; the rest only take a
// reference. The program's entry (or a test) names the file with setLibraryFileName, which makes
// the next object resolve afresh; so does pointing the executable's folder elsewhere.
class OstrelDLLFunc {
public:
    static constexpr const char* DefaultFileName = "libOstrel.so";
    // Returned by wrap and unwrap when the library or one of its functions is missing.
    static constexpr std::int32_t LibraryMissing = -1;

    // The file name used by objects built without one (the settings may change it at start-up).
    static void setLibraryFileName(const std::string& fileName);
    static std::string libraryFileName();

    OstrelDLLFunc();
    explicit OstrelDLLFunc(const std::string& fileName);
    virtual ~OstrelDLLFunc();
    OstrelDLLFunc(const OstrelDLLFunc&) = delete;
    OstrelDLLFunc& operator=(const OstrelDLLFunc&) = delete;

    bool load();
    void unload();
    bool isLoaded() const { return m_convertToIpMsg && m_convertToPlainMsg; }
    const std::string& getFileName() const { return m_fileName; }
    // The absolute path the library was loaded from (empty when it was not found).
    std::string getLoadedPath() const;

    // Frames the source message into destination; the library's result (0 to 3), or -1. The
    // destination is empty unless the result is 0.
    std::int32_t wrap(std::uint8_t pidHigh, std::uint8_t pidLow, const DataPacket& source,
                      DataPacket& destination, bool digest);
    // Checks the source frame and copies its message into destination; the library's result
    // (0 to 5), or -1. The destination is empty unless the result is 0.
    std::int32_t unwrap(const DataPacket& source, DataPacket& destination, std::uint8_t& pidHigh,
                        std::uint8_t& pidLow, bool digest);

    // One loaded library file with its two entries; shared by every object bound to it.
    struct Resolved;
    using ConvertToIpMsg = std::int32_t (*)(std::uint8_t, std::uint8_t, const std::uint8_t*,
                                            std::uint32_t, std::uint8_t*, std::uint32_t*,
                                            std::uint8_t);
    using ConvertToPlainMsg = std::int32_t (*)(const std::uint8_t*, std::uint32_t, std::uint8_t*,
                                               std::uint8_t*, std::uint8_t*, std::uint32_t*,
                                               std::uint8_t);

private:
    // Shared with every binding of the same resolution, so a packetizer per message costs a
    // reference, not a load.
    std::shared_ptr<const Resolved> m_library;
    ConvertToIpMsg m_convertToIpMsg = nullptr;
    ConvertToPlainMsg m_convertToPlainMsg = nullptr;
    std::string m_fileName;
    // Built without a file name: bound through the process's resolution.
    bool m_useProcessLibrary = false;
};
