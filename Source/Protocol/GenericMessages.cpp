/*
 * Defines five message classes. Each passes raw bytes to a different directional base class and
 * reports the same script-defined name, so the name alone does not show the direction.
 */
#include "Protocol/GenericMessages.h"

GenericMessageTPROS::GenericMessageTPROS(const ByteSequence& bytes) : VeskToOutstation(bytes) {}

std::string GenericMessageTPROS::getName() const
{
    return kScriptDefinedMessageName;
}

GenericMessageLCCTPR::GenericMessageLCCTPR(const ByteSequence& bytes) : VeskToTransponder(bytes) {}

std::string GenericMessageLCCTPR::getName() const
{
    return kScriptDefinedMessageName;
}

GenericMessageOSTPR::GenericMessageOSTPR(const ByteSequence& bytes) : VeskToTransponder(bytes) {}

std::string GenericMessageOSTPR::getName() const
{
    return kScriptDefinedMessageName;
}

GenericMessageTPRLCC::GenericMessageTPRLCC(const ByteSequence& bytes) : VeskToLcc(bytes) {}

std::string GenericMessageTPRLCC::getName() const
{
    return kScriptDefinedMessageName;
}

// Unlike the other four, this constructor passes 1 as a second argument to its base.
GenericMessageINSTLCC::GenericMessageINSTLCC(const ByteSequence& bytes) : InstToLcc(bytes, 1) {}

std::string GenericMessageINSTLCC::getName() const
{
    return kScriptDefinedMessageName;
}
