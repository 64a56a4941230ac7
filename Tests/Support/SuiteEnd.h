#pragma once

#include <functional>

namespace testsupport {

// Work of a suite's libraries that the shared main runs after each test and once more after
// the last, before it checks that no thread is left: a library that keeps threads of its own
// (Qt's pool) ends them here. Added from the code that first starts such a library.
void atEachTestEnd(std::function<void()> work);

}  // namespace testsupport
