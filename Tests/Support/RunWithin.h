#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <utility>

#include "Support/WaitFor.h"

namespace testsupport {

// Runs work on a thread of its own and awaits its end with waitFor. Work that has not ended by
// the deadline hangs (a lock taken twice, say): that is reported and the test program ends at
// once, since the stuck thread can be neither joined nor left behind with locks it may hold.
template <typename Work>
void runWithin(const char* what, Work work, std::chrono::milliseconds deadline = kDefaultDeadline)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread worker([&work, done] {
        work();
        done->store(true);
    });
    if (!waitFor([&] { return done->load(); }, deadline)) {
        std::fprintf(stderr, "FAILED: %s did not end within %lld ms; the test program stops here\n",
                     what, static_cast<long long>(deadline.count()));
        std::fflush(nullptr);
        std::_Exit(1);
    }
    worker.join();
}

}  // namespace testsupport
