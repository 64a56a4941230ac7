/*
 * Both constructors just forward to DraskMessage, with or without bytes.
 */
#include "Protocol/VeskToTransponder.h"

VeskToTransponder::VeskToTransponder() = default;

VeskToTransponder::VeskToTransponder(const ByteSequence& bytes) : DraskMessage(bytes) {}
