#pragma once

#include <string>

// The base of every script error: only a message, without a line number (Program adds it).
// Thrown and caught by value.
class ScriptException {
public:
    ScriptException() = default;
    explicit ScriptException(std::string message) : m_message(std::move(message)) {}
    virtual ~ScriptException();

    // Takes the other's message.
    virtual void assign(const ScriptException& other);
    virtual std::string getMessage() const;

private:
    std::string m_message;
};

// A fault found while the script is read.
class SyntaxException : public ScriptException {
public:
    using ScriptException::ScriptException;
    ~SyntaxException() override;
};

// A fault found while a statement runs.
class RuntimeException : public ScriptException {
public:
    using ScriptException::ScriptException;
    ~RuntimeException() override;
};
