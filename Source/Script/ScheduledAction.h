#pragma once

#include <array>
#include <cstdint>
#include <string>

// One driver action a script statement queued: the driver performs it between two pieces of its
// link work, on its own thread. Codes 1 to 21 (see ScriptCommsDriver); drivers drop the codes
// they do not know.
class ScheduledAction {
public:
    ScheduledAction() = default;
    ScheduledAction(std::int32_t code, std::int32_t argument0) : m_code(code)
    {
        m_arguments[0] = argument0;
    }
    ScheduledAction(std::int32_t code, std::int32_t argument0, std::int32_t argument1,
                    std::int32_t argument2)
        : m_code(code),
          m_arguments{argument0, argument1, argument2}
    {
    }
    ScheduledAction(std::int32_t code, std::int32_t argument0, std::string text)
        : m_code(code),
          m_text(std::move(text))
    {
        m_arguments[0] = argument0;
    }
    ScheduledAction(std::int32_t code, std::int32_t argument0, std::string text,
                    std::int32_t interfaceNumber)
        : m_code(code),
          m_text(std::move(text)),
          m_interface(interfaceNumber)
    {
        m_arguments[0] = argument0;
    }
    virtual ~ScheduledAction() = default;
    ScheduledAction(const ScheduledAction&) = default;
    ScheduledAction& operator=(const ScheduledAction&) = default;

    std::int32_t getCode() const { return m_code; }
    // Arguments 0..2; 0 for any other index.
    std::int32_t getArgument(std::int32_t index) const
    {
        return index >= 0 && index < 3 ? m_arguments[static_cast<std::size_t>(index)] : 0;
    }
    const std::string& getText() const { return m_text; }
    // The local interface number of codes 4 and 5; carried along, read by no driver.
    std::int32_t getInterface() const { return m_interface; }

private:
    std::int32_t m_code = 0;
    std::array<std::int32_t, 3> m_arguments{};
    std::string m_text;
    std::int32_t m_interface = 0;
};
