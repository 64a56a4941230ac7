/*
 * Defines the interface's virtual destructor out of line, in this source file.
 */
#include "Script/ProcessorInterface.h"

ProcessorInterface::~ProcessorInterface() = default;
