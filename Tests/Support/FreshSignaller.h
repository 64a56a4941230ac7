#pragma once

#include "Utility/Signaller.h"

namespace testsupport {

// The signaller takes the application's queue when it is first used. A test that installs a queue
// of its own holds one of these after that queue: the signaller is dropped at both ends, so the
// test's signaller posts to the test's queue and the next test starts afresh.
class FreshSignaller {
public:
    FreshSignaller() { Signaller::destroyInstance(); }
    ~FreshSignaller() { Signaller::destroyInstance(); }
    FreshSignaller(const FreshSignaller&) = delete;
    FreshSignaller& operator=(const FreshSignaller&) = delete;
};

}  // namespace testsupport
