/*
 * Builds or reads the fieldless RESET sent to a transponder: the default constructor builds it,
 * and the other keeps received bytes.
 */
#pragma once

#include "Protocol/Transponder/LinkMessageKinds.h"
#include "Protocol/Transponder/LinkMessageTemplates.h"
#include "Protocol/VeskToTransponder.h"

// RESET (0x36) to a transponder.
class TransponderReset final : public SingleByteMessage<VeskToTransponder, ResetKind> {
public:
    TransponderReset() { build(); }
    explicit TransponderReset(const ByteSequence& bytes) : SingleByteMessage(bytes) {}
};
