/*
 * Defines the two InstToLcc constructors, which store the LCC-link flag.
 */
#include "Protocol/InstToLcc.h"

InstToLcc::InstToLcc(std::uint8_t lccLink) : m_lccLink(lccLink) {}

InstToLcc::InstToLcc(const ByteSequence& bytes, std::uint8_t lccLink)
    : DraskMessage(bytes),
      m_lccLink(lccLink)
{
}
