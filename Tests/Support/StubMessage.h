#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Utility/ByteSequence.h"

namespace testsupport {

// A message name as a template argument, so that stubs of one base with different names are
// different classes (the log classifies by class).
template <std::size_t N>
struct StubName {
    constexpr StubName(const char (&text)[N]) { std::copy_n(text, N, value); }
    char value[N];
};

// A message of one direction base that no family lists: one code byte, a fixed name, and a
// describe() that always succeeds. For tests of what the bases, the log and the classification do
// with any message of a family.
//   using OtherToLcc = StubMessage<VeskToLcc, "OTHER">;  OtherToLcc message;
//   using ResetToLcc = StubMessage<InstToLcc, "RESET", 0x7D>;  ResetToLcc message(lccLink);
template <typename Base, StubName name, std::uint8_t code = 0x7E>
class StubMessage : public Base {
public:
    StubMessage() : Base(ByteSequence{code}) {}
    // The LCC-link bases, which carry the link flag.
    explicit StubMessage(std::uint8_t lccLink) : Base(ByteSequence{code}, lccLink) {}

    std::string getName() const override { return name.value; }
    bool describe() override { return true; }
};

}  // namespace testsupport
