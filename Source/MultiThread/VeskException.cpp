/*
 * Supplies the exception texts: the base shows its carried text, or a fixed default when that is
 * empty.
 */
#include "MultiThread/VeskException.h"

VeskException::~VeskException() = default;

const char* VeskException::what() const noexcept
{
    return m_text.empty() ? "Vesk exception" : m_text.c_str();
}

FatalException::~FatalException() = default;

const char* FatalException::what() const noexcept
{
    return "Fatal exception";
}
