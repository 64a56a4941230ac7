#pragma once

#include "Protocol/InstToLcc.h"
#include "Protocol/VeskToLcc.h"
#include "Protocol/VeskToOutstation.h"
#include "Protocol/VeskToTransponder.h"

// Messages a test script makes itself: the script's bytes go out exactly as given, code byte
// first. They are never decoded, and always count as valid, so that a script can send what no
// message class knows, or a malformed message on purpose. One class per direction of the links
// a script drives, so each fits that link's queues and is filed under that link's event-log
// type.

// The program as transponder (or instation) to an outstation.
class GenericMessageTPROS final : public VeskToOutstation {
public:
    explicit GenericMessageTPROS(const ByteSequence& bytes);
    std::string getName() const override;
    bool describe() override { return true; }
};

// The program as LCC to a transponder.
class GenericMessageLCCTPR final : public VeskToTransponder {
public:
    explicit GenericMessageLCCTPR(const ByteSequence& bytes);
    std::string getName() const override;
    bool describe() override { return true; }
};

// The program as simulated outstation to a transponder.
class GenericMessageOSTPR final : public VeskToTransponder {
public:
    explicit GenericMessageOSTPR(const ByteSequence& bytes);
    std::string getName() const override;
    bool describe() override { return true; }
};

// The program as simulated transponder to an LCC.
class GenericMessageTPRLCC final : public VeskToLcc {
public:
    explicit GenericMessageTPRLCC(const ByteSequence& bytes);
    std::string getName() const override;
    bool describe() override { return true; }
};

// The program as instation to an LCC: a message of the LCC link itself, so the LCC-link flag is
// set.
class GenericMessageINSTLCC final : public InstToLcc {
public:
    explicit GenericMessageINSTLCC(const ByteSequence& bytes);
    std::string getName() const override;
    bool describe() override { return true; }
};

// The name every script-defined message shows in the event log.
inline constexpr const char* kScriptDefinedMessageName = "SCRIPT-DEFINED MESSAGE";
