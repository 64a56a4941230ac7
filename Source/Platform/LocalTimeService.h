#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/RegistryStore.h"
#include "Platform/ServiceControl.h"

// The time service "W32Time" of this program: while running, a thread answers SNTP requests on
// UDP from the system clock. It never changes the system's time or its time configuration.
namespace platform {

inline constexpr const char* kTimeServiceName = "W32Time";
inline constexpr const char* kTimeParametersKey =
    "SYSTEM\\CurrentControlSet\\Services\\W32Time\\Parameters";
inline constexpr const char* kTimeConfigKey =
    "SYSTEM\\CurrentControlSet\\Services\\W32Time\\Config";

// An NTP time stamp: seconds since 1900 in the high 32 bits, the fraction in the low 32.
std::uint64_t ntpTimeNow();

// The server's reply to one client request (48 bytes or more, mode 3), or empty for anything
// else. The reply echoes the request's version and poll, and its transmit time as the originate
// time.
std::vector<std::uint8_t> sntpReply(const std::uint8_t* request, std::size_t size,
                                    std::uint64_t receiveTime, std::uint64_t transmitTime,
                                    std::uint8_t stratum);

class LocalTimeService : public Service {
public:
    static constexpr std::uint32_t kAnyAddress = 0;
    static constexpr std::uint16_t kNtpPort = 123;

    // Makes the service's registry keys where they are missing, as an installed service has them.
    // Address and port in host byte order.
    explicit LocalTimeService(RegistryStore& registry, std::uint32_t address = kAnyAddress,
                              std::uint16_t port = kNtpPort);
    ~LocalTimeService() override;
    LocalTimeService(const LocalTimeService&) = delete;
    LocalTimeService& operator=(const LocalTimeService&) = delete;

    bool queryState(std::int32_t& state) override;
    bool requestStop() override;
    // Binds the port and starts answering; false and stopped when the port cannot be bound.
    bool requestStart() override;

    // The bound port while running (the given one, or the system's choice for port 0).
    std::uint16_t boundPort() const { return m_boundPort; }
    std::uint64_t requestsAnswered() const { return m_answered; }

private:
    void serve(int handle, std::uint8_t stratum);
    void stopResponder();

    RegistryStore& m_registry;
    std::uint32_t m_address;
    std::uint16_t m_port;
    std::mutex m_mutex;  // start and stop
    std::atomic<std::int32_t> m_state{ServiceStopped};
    std::atomic<bool> m_stop{false};
    std::atomic<std::uint16_t> m_boundPort{0};
    std::atomic<std::uint64_t> m_answered{0};
    int m_handle = -1;
    std::thread m_thread;
};

// The program's service control: the time service installed under its name, on the given port
// (the setting; 123 by default) of every local address.
std::unique_ptr<LocalServiceControl> makeLocalServiceControl(RegistryStore& registry,
                                                             std::uint16_t ntpPort);

}  // namespace platform
