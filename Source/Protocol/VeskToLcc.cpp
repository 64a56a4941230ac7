/*
 * Both constructors defer wholly to DraskMessage's matching constructor.
 */
#include "Protocol/VeskToLcc.h"

VeskToLcc::VeskToLcc() = default;

VeskToLcc::VeskToLcc(const ByteSequence& bytes) : DraskMessage(bytes) {}
