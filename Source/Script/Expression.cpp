/*
 * Defines the expression base's virtual destructor out of line; the base owns nothing, so it is
 * empty.
 */
#include "Script/Expression.h"

Expression::~Expression() = default;
