#pragma once

#include <optional>
#include <utility>

namespace testsupport {

// A fake time source (a platform::ScopedSource) that a test installs part-way through, kept
// until the fixture ends. Declared in the fixture before anything that starts threads, it
// outlives every thread the test starts, whenever the test installs it.
template <typename Scoped>
class LateFake {
public:
    template <typename... Args>
    auto& install(Args&&... args)
    {
        m_scoped.reset();
        m_scoped.emplace(std::forward<Args>(args)...);
        return m_scoped->fake;
    }

private:
    std::optional<Scoped> m_scoped;
};

}  // namespace testsupport
