/*
 * Hands received bytes to DraskMessage; the family is fixed by getFamily.
 */
#include "Protocol/LccToVesk.h"

LccToVesk::LccToVesk(const ByteSequence& bytes) : DraskMessage(bytes) {}
