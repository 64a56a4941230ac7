#include "Internet/NTPServiceManager.h"

#include <algorithm>
#include <cstring>

#include "Platform/Clock.h"
#include "Platform/LocalTimeService.h"
#include "Platform/UiEventQueue.h"

using platform::RegistryRoot;

namespace {

constexpr RegistryRoot kRoot = RegistryRoot::LocalMachine;
constexpr const char* kNtpServer = "NtpServer";
constexpr const char* kType = "Type";
constexpr const char* kAnnounceFlags = "AnnounceFlags";

}  // namespace

RegistryException::~RegistryException() = default;
ServiceException::~ServiceException() = default;

NTPServiceManager::NTPServiceManager(platform::ServiceControl& control,
                                     platform::RegistryStore& registry,
                                     std::uint32_t pollIntervalMs)
    : m_manager(&control),
      m_registry(registry),
      m_pollIntervalMs(pollIntervalMs)
{
    m_service = m_manager->openService(platform::kTimeServiceName);
}

NTPServiceManager::~NTPServiceManager() = default;

bool NTPServiceManager::configureServer(std::uint32_t timeoutMs)
{
    m_timeout.setDuration(timeoutMs);
    // Called again with the server settings in place, the first call's records stay: they hold
    // the settings to go back to.
    if (!m_settingsChanged)
        m_wasRunning = getServiceState() == platform::ServiceRunning;
    if (!stopService())
        throw ServiceException();
    if (!m_settingsChanged) {
        saveSettings();
        // Set before the first write, so that a failure part-way can still be restored.
        m_settingsChanged = true;
    }
    writeServerSettings();
    if (!startService())
        throw ServiceException();
    return true;
}

bool NTPServiceManager::restoreSettings(std::uint32_t timeoutMs)
{
    if (!m_settingsChanged)
        return false;
    m_timeout.setDuration(timeoutMs);
    if (!stopService())
        throw ServiceException();
    writeBackSettings();
    m_settingsChanged = false;
    if (m_wasRunning)
        return startService();
    return false;
}

std::int32_t NTPServiceManager::getServiceState()
{
    if (!m_service)
        return -1;
    std::int32_t state = 0;
    if (!m_service->queryState(state))
        return 0;
    return state;
}

bool NTPServiceManager::waitForState(std::int32_t wanted)
{
    bool reached = false;
    m_timeout.start();
    for (;;) {
        if (getServiceState() == wanted) {
            reached = !m_timeout.hasExpired();
            break;
        }
        if (m_timeout.hasExpired())
            break;
        platform::processPendingUiEvents();
        platform::sleepMs(m_pollIntervalMs);
    }
    m_timeout.stop();
    return reached;
}

bool NTPServiceManager::stopService()
{
    if (getServiceState() == platform::ServiceStopped)
        return true;
    if (!m_service)
        return false;
    m_service->requestStop();
    return waitForState(platform::ServiceStopped);
}

bool NTPServiceManager::startService()
{
    if (!m_service)
        return false;
    // A refused start that left the service stopped will not get further: no use waiting.
    if (!m_service->requestStart() && getServiceState() == platform::ServiceStopped)
        return false;
    return waitForState(platform::ServiceRunning);
}

void NTPServiceManager::openKey(RegistryRoot root, const std::string& subKey) const
{
    if (!m_registry.keyExists(root, subKey))
        throw RegistryException();
}

bool NTPServiceManager::readRegistryValue(RegistryRoot root, const std::string& subKey,
                                          const std::string& name, std::uint8_t* buffer,
                                          std::uint32_t& size)
{
    openKey(root, subKey);
    std::vector<std::uint8_t> data;
    if (const auto text = m_registry.readString(root, subKey, name)) {
        data.assign(text->begin(), text->end());
        data.push_back(0);
    } else if (const auto number = m_registry.readDword(root, subKey, name)) {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<std::uint8_t>(*number >> (8 * i)));
    } else if (const auto bytes = m_registry.readBinary(root, subKey, name)) {
        data = *bytes;
    } else {
        size = 0;
        return false;
    }
    const std::uint32_t capacity = size;
    size = static_cast<std::uint32_t>(data.size());
    if (data.size() > capacity || (buffer == nullptr && !data.empty()))
        return false;
    std::copy(data.begin(), data.end(), buffer);
    return true;
}

bool NTPServiceManager::writeRegistryValue(RegistryRoot root, const std::string& subKey,
                                           const std::string& name, std::uint32_t type,
                                           const std::uint8_t* data, std::uint32_t size)
{
    openKey(root, subKey);
    if (data == nullptr && size > 0)
        return false;
    switch (type) {
    case kTypeString: {
        // Up to the terminating zero, never past the size given.
        const auto end = std::find(data, data + size, std::uint8_t{0});
        return m_registry.writeString(root, subKey, name, std::string(data, end));
    }
    case kTypeNumber: {
        if (size < 4)
            return false;
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | data[i];
        return m_registry.writeDword(root, subKey, name, value);
    }
    case kTypeBinary:
        return m_registry.writeBinary(root, subKey, name,
                                      std::vector<std::uint8_t>(data, data + size));
    default:
        return false;
    }
}

void NTPServiceManager::saveValue(const char* key, const char* name, Slot& slot)
{
    std::vector<std::uint8_t> buffer(kSlotSize, 0);
    std::uint32_t size = kSlotSize;
    bool read = readRegistryValue(kRoot, key, name, buffer.data(), size);
    if (!read && size > kSlotSize) {
        // Longer than the slot: kept whole, so that the restore gives it back unchanged.
        buffer.assign(size + 1, 0);
        read = readRegistryValue(kRoot, key, name, buffer.data(), size);
    }
    slot.read = read;
    if (read)
        slot.bytes = std::move(buffer);
}

void NTPServiceManager::saveSettings()
{
    saveValue(platform::kTimeParametersKey, kNtpServer, m_ntpServer);
    saveValue(platform::kTimeParametersKey, kType, m_type);
    saveValue(platform::kTimeConfigKey, kAnnounceFlags, m_announceFlags);
}

void NTPServiceManager::writeServerSettings()
{
    static const char server[] = "127.0.0.1";
    static const char type[] = "NTP";
    const std::uint8_t flags[4] = {5, 0, 0, 0};  // always a time server, and a reliable one
    writeRegistryValue(kRoot, platform::kTimeParametersKey, kNtpServer, kTypeString,
                       reinterpret_cast<const std::uint8_t*>(server), sizeof server);
    writeRegistryValue(kRoot, platform::kTimeParametersKey, kType, kTypeString,
                       reinterpret_cast<const std::uint8_t*>(type), sizeof type);
    writeRegistryValue(kRoot, platform::kTimeConfigKey, kAnnounceFlags, kTypeNumber, flags,
                       sizeof flags);
}

void NTPServiceManager::writeBackValue(const char* key, const char* name, std::uint32_t type,
                                       const Slot& slot)
{
    if (!slot.read) {
        // It was not there before: it goes again.
        openKey(kRoot, key);
        m_registry.deleteValue(kRoot, key, name);
        return;
    }
    writeRegistryValue(kRoot, key, name, type, slot.bytes.data(),
                       static_cast<std::uint32_t>(slot.bytes.size()));
}

void NTPServiceManager::writeBackSettings()
{
    writeBackValue(platform::kTimeParametersKey, kNtpServer, kTypeString, m_ntpServer);
    writeBackValue(platform::kTimeParametersKey, kType, kTypeString, m_type);
    writeBackValue(platform::kTimeConfigKey, kAnnounceFlags, kTypeNumber, m_announceFlags);
}
