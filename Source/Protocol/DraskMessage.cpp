/*
 * Names each message family and defines the base constructors, which only keep the given bytes;
 * each class's describe() checks and explains them.
 */
#include "Protocol/DraskMessage.h"

const char* messageFamilyName(MessageFamily family)
{
    switch (family) {
    case MessageFamily::VeskToOutstation:
        return "VeskToOutstation";
    case MessageFamily::OutstationToVesk:
        return "OutstationToVesk";
    case MessageFamily::VeskToTransponder:
        return "VeskToTransponder";
    case MessageFamily::TransponderToVesk:
        return "TransponderToVesk";
    case MessageFamily::LccToVesk:
        return "LccToVesk";
    case MessageFamily::VeskToLcc:
        return "VeskToLcc";
    case MessageFamily::LccToInst:
        return "LccToInst";
    case MessageFamily::InstToLcc:
        return "InstToLcc";
    }
    // Reached only for a value outside the eight listed enumerators, which then gets an empty
    // name.
    return "";
}

DraskMessage::DraskMessage() = default;

DraskMessage::DraskMessage(const ByteSequence& bytes) : m_bytes(bytes) {}

DraskMessage::~DraskMessage() = default;
