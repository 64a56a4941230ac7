/*
 * Hands received outstation bytes straight to the DraskMessage base.
 */
#include "Protocol/OutstationToVesk.h"

OutstationToVesk::OutstationToVesk(const ByteSequence& bytes) : DraskMessage(bytes) {}
