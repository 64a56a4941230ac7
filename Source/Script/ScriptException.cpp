/*
 * Out-of-line destructors for the script error classes, plus copying and reading the message.
 */
#include "Script/ScriptException.h"

ScriptException::~ScriptException() = default;

void ScriptException::assign(const ScriptException& other)
{
    // Only the message is copied.
    m_message = other.m_message;
}

std::string ScriptException::getMessage() const
{
    return m_message;
}

SyntaxException::~SyntaxException() = default;

RuntimeException::~RuntimeException() = default;
