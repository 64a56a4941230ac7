#pragma once

#include <cstdint>
#include <string>

class ProcessorInterface;

// "Device <ooo> does not exist": the low 8 bits of the address as three octal digits.
std::string deviceMessage(std::int32_t address);
// Raises the device message when the runtime knows no device at the address.
void requireDevice(ProcessorInterface& processor, std::int32_t address);
