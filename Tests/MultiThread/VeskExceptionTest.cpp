/*
 * Checks that FatalException is caught as VeskException and as std::exception, and that
 * VeskException returns its given text.
 */
#include "MultiThread/VeskException.h"

#include <exception>
#include <string>

#include <gtest/gtest.h>

TEST(VeskException, FatalExceptionIsCaughtAsTheBase)
{
    try {
        throw FatalException();
    } catch (const VeskException& e) {
        EXPECT_NE(std::string(e.what()), "");
    }
    EXPECT_STREQ(VeskException("Unable to write to x.INI").what(), "Unable to write to x.INI");
    EXPECT_THROW(throw FatalException(), std::exception);
}
