/*
 * Defines the out-of-line destructor of the fixed number-mask literal element.
 */
#include "Script/NumberMaskPair.h"

NumberMaskPair::~NumberMaskPair() = default;
