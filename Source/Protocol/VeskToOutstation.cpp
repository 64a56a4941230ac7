/*
 * Each constructor only forwards to DraskMessage, bytes or none.
 */
#include "Protocol/VeskToOutstation.h"

VeskToOutstation::VeskToOutstation() = default;

VeskToOutstation::VeskToOutstation(const ByteSequence& bytes) : DraskMessage(bytes) {}
