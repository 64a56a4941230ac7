/*
 * Defines the out-of-line virtual destructor of the abstract CHECKRECV element.
 */
#include "Script/NumberMask.h"

NumberMask::~NumberMask() = default;
