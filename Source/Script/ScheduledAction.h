#pragma once

#include <array>
#include <cstdint>
#include <string>

// A piece of link work a script statement hands to its driver: an action code (1 to 21), three
// integer arguments, the endpoint text ("a.b.c.d:port") of the IP actions and the local interface
// number of the IP address actions. The driver performs it between turns of its link work.
class ScheduledAction {
public:
    enum Code : std::int32_t {
        None = 0,
        AddOutstation = 1,
        AddTransponder = 2,
        AddIpOutstation = 3,
        AddIpLcc = 4,
        AddIpInstation = 5,
        Connect = 6,
        Disconnect = 7,
        PollCount = 8,
        PollDelay = 9,
        RemoveStation = 10,
        RemoveAll = 11,
        RemoveIpStation = 12,
        RemoveIpLcc = 13,
        ResumePolling = 14,
        SuspendPolling = 15,
        PollPause = 16,
        IgnoreSnrm = 17,
        IgnoreRr = 18,
        IgnoreInfo = 19,
        IgnoreRatio = 20,
        Retry = 21,
    };

    ScheduledAction() = default;
    ScheduledAction(std::int32_t code, std::int32_t argument0);
    ScheduledAction(std::int32_t code, std::int32_t argument0, std::int32_t argument1,
                    std::int32_t argument2);
    ScheduledAction(std::int32_t code, std::int32_t argument0, const std::string& text);
    ScheduledAction(std::int32_t code, std::int32_t argument0, const std::string& text,
                    std::int32_t interfaceNumber);
    ScheduledAction(const ScheduledAction&) = default;
    ScheduledAction& operator=(const ScheduledAction&) = default;
    virtual ~ScheduledAction() = default;

    std::int32_t getCode() const { return m_code; }
    // Arguments 0 to 2; 0 for any other index.
    std::int32_t getArgument(std::int32_t index) const;
    const std::string& getText() const { return m_text; }
    std::int32_t getInterface() const { return m_interface; }

private:
    std::int32_t m_code = None;
    std::array<std::int32_t, 3> m_arguments{};
    std::string m_text;
    std::int32_t m_interface = 0;
};
