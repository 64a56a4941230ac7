/*
 * Stores the LCC-link flag; the byte form hands the bytes to DraskMessage.
 */
#include "Protocol/LccToInst.h"

LccToInst::LccToInst(std::uint8_t lccLink) : m_lccLink(lccLink) {}

LccToInst::LccToInst(const ByteSequence& bytes, std::uint8_t lccLink)
    : DraskMessage(bytes),
      m_lccLink(lccLink)
{
}
