#pragma once

#include <cstdint>

class Expression;
class ProcessorInterface;

// The address of a REPLY: -1 (every address) without an expression, else its value, which must
// lie in 0 to 255 ("Address <v> out-of-range").
std::int32_t replyAddress(ProcessorInterface& processor, const Expression* address);
