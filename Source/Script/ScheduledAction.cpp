/*
 * Builds actions from a code and up to three integer arguments, with an optional text and
 * interface number. Any argument not given stays 0, and so does the interface unless the
 * four-argument form with text sets it.
 */
#include "Script/ScheduledAction.h"

ScheduledAction::ScheduledAction(std::int32_t code, std::int32_t argument0)
    : m_code(code), m_arguments{argument0, 0, 0}
{
}

ScheduledAction::ScheduledAction(std::int32_t code, std::int32_t argument0,
                                 std::int32_t argument1, std::int32_t argument2)
    : m_code(code), m_arguments{argument0, argument1, argument2}
{
}

ScheduledAction::ScheduledAction(std::int32_t code, std::int32_t argument0,
                                 const std::string& text)
    : m_code(code), m_arguments{argument0, 0, 0}, m_text(text)
{
}

ScheduledAction::ScheduledAction(std::int32_t code, std::int32_t argument0,
                                 const std::string& text, std::int32_t interfaceNumber)
    : m_code(code), m_arguments{argument0, 0, 0}, m_text(text), m_interface(interfaceNumber)
{
}

// An index outside 0 to 2 reads as 0 rather than failing, so a driver can read any argument of any
// action.
std::int32_t ScheduledAction::getArgument(std::int32_t index) const
{
    if (index < 0 || index >= static_cast<std::int32_t>(m_arguments.size()))
        return 0;
    return m_arguments[static_cast<std::size_t>(index)];
}
