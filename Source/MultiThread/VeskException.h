#pragma once

#include <exception>
#include <string>

// Base of the program's own exceptions. Derived classes may carry a text for the user.
class VeskException : public std::exception {
public:
    VeskException() = default;
    explicit VeskException(std::string text) : m_text(std::move(text)) {}
    ~VeskException() override;
    const char* what() const noexcept override;

private:
    std::string m_text;
};

// A thread object could not be set up.
class FatalException : public VeskException {
public:
    FatalException() = default;
    ~FatalException() override;
    const char* what() const noexcept override;
};
