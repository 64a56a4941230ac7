/*
 * Defines the single constructor, which hands received bytes to DraskMessage.
 */
#include "Protocol/TransponderToVesk.h"

TransponderToVesk::TransponderToVesk(const ByteSequence& bytes) : DraskMessage(bytes) {}
