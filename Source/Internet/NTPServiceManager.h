#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MultiThread/VeskException.h"
#include "Platform/RegistryStore.h"
#include "Platform/ServiceControl.h"
#include "Utility/Timeout.h"

// A registry key of the time service could not be opened.
class RegistryException : public VeskException {
public:
    RegistryException() = default;
    ~RegistryException() override;
};

// The time service did not stop or start in time, or could not be controlled at all.
class ServiceException : public VeskException {
public:
    ServiceException() = default;
    ~ServiceException() override;
};

// Makes the time service a local time server for the length of a mode, and puts its previous
// settings back afterwards. Called from the GUI thread; every wait serves the UI queue.
class NTPServiceManager {
public:
    static constexpr std::uint32_t kTypeString = 1;  // REG_SZ
    static constexpr std::uint32_t kTypeBinary = 3;  // REG_BINARY
    static constexpr std::uint32_t kTypeNumber = 4;  // REG_DWORD
    static constexpr std::uint32_t kSlotSize = 256;

    // pollIntervalMs: the pause between two looks at the service's state while waiting.
    NTPServiceManager(platform::ServiceControl& control, platform::RegistryStore& registry,
                      std::uint32_t pollIntervalMs = 10);
    ~NTPServiceManager();
    NTPServiceManager(const NTPServiceManager&) = delete;
    NTPServiceManager& operator=(const NTPServiceManager&) = delete;

    bool configureServer(std::uint32_t timeoutMs);
    bool restoreSettings(std::uint32_t timeoutMs);
    bool settingsChanged() const { return m_settingsChanged; }

    std::int32_t getServiceState();
    bool stopService();
    bool startService();
    void saveSettings();
    void writeServerSettings();
    void writeBackSettings();

    // size: in, the buffer's capacity; out, the size of the data (also when it did not fit).
    // Texts come with their terminating zero, numbers as 4 bytes, lowest first.
    bool readRegistryValue(platform::RegistryRoot root, const std::string& subKey,
                           const std::string& name, std::uint8_t* buffer, std::uint32_t& size);
    bool writeRegistryValue(platform::RegistryRoot root, const std::string& subKey,
                            const std::string& name, std::uint32_t type, const std::uint8_t* data,
                            std::uint32_t size);

private:
    // One saved value, and whether it was there to read.
    struct Slot {
        std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kSlotSize, 0);
        bool read = false;
    };
    void saveValue(const char* key, const char* name, Slot& slot);
    void writeBackValue(const char* key, const char* name, std::uint32_t type, const Slot& slot);
    bool waitForState(std::int32_t wanted);
    void openKey(platform::RegistryRoot root, const std::string& subKey) const;

    Slot m_ntpServer;
    Slot m_type;
    Slot m_announceFlags;
    bool m_wasRunning = false;
    bool m_settingsChanged = false;
    platform::ServiceControl* m_manager;
    std::shared_ptr<platform::Service> m_service;
    platform::RegistryStore& m_registry;
    std::uint32_t m_pollIntervalMs;
    Timeout m_timeout;
};
