#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// The system's services as the program controls them: open one by name, ask its state, ask it to
// stop or start. The states are the service manager's numbers. On Linux the only service is our
// own in-process time service; nothing here touches the system's services.
namespace platform {

enum ServiceStateNumber : std::int32_t {
    ServiceStopped = 1,
    ServiceStartPending = 2,
    ServiceStopPending = 3,
    ServiceRunning = 4,
};

class Service {
public:
    virtual ~Service() = default;
    // False when the state could not be read.
    virtual bool queryState(std::int32_t& state) = 0;
    // False when the request was refused; the state then tells how far it got.
    virtual bool requestStop() = 0;
    virtual bool requestStart() = 0;
};

class ServiceControl {
public:
    virtual ~ServiceControl() = default;
    // The named service (shared with the control), or null when there is none.
    virtual std::shared_ptr<Service> openService(const std::string& name) = 0;
};

// A control that knows the services given to it, by name (the names compare exactly).
class LocalServiceControl : public ServiceControl {
public:
    void install(const std::string& name, std::shared_ptr<Service> service);
    std::shared_ptr<Service> openService(const std::string& name) override;

private:
    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<Service>> m_services;
};

// A service for tests: it reaches the asked state at once unless told to hang or refuse.
class FakeService : public Service {
public:
    explicit FakeService(std::int32_t state = ServiceRunning) : m_state(state) {}
    bool queryState(std::int32_t& state) override;
    bool requestStop() override;
    bool requestStart() override;

    void setState(std::int32_t state) { m_state = state; }
    std::int32_t state() const { return m_state; }
    // A stop that hangs stays in stop-pending; a start that hangs in start-pending.
    void setStopHangs(bool on) { m_stopHangs = on; }
    void setStartHangs(bool on) { m_startHangs = on; }
    void setQueryFails(bool on) { m_queryFails = on; }
    int stopRequests() const { return m_stopRequests; }
    int startRequests() const { return m_startRequests; }

private:
    std::atomic<std::int32_t> m_state;
    std::atomic<bool> m_stopHangs{false};
    std::atomic<bool> m_startHangs{false};
    std::atomic<bool> m_queryFails{false};
    std::atomic<int> m_stopRequests{0};
    std::atomic<int> m_startRequests{0};
};

}  // namespace platform
