#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace platform {

class AtomTable;
class UiEventQueue;

// What another program of the same user may ask of the running program: load a configuration
// (the builder tool, after writing one) or come back from minimised. One request per line on a
// local socket that only the user can reach: "LOAD <absolute path>" or "RESTORE". Nothing that
// arrives is run or opened here; a path only ever reaches the callback.
struct OtherProgramRequest {
    enum class Kind {
        Load,
        Restore,
    };
    Kind kind = Kind::Restore;
    std::string path;  // Load only
};

// One line (without its line end; a trailing CR is dropped). Nothing for anything other than
// "RESTORE" or "LOAD " followed by an absolute path of at most kMaxPathLength characters with no
// control characters.
std::optional<OtherProgramRequest> parseOtherProgramLine(std::string_view line);
inline constexpr std::size_t kMaxPathLength = 4096;

class OtherProgramsListener {
public:
    using Callback = std::function<void(const OtherProgramRequest&)>;

    // The socket of the program in `programFolder` in the user's runtime folder.
    static std::filesystem::path socketPathFor(const std::filesystem::path& runtimeFolder,
                                               const std::filesystem::path& programFolder);

    // The callback runs on the listener's thread. Only peers running as `allowedUid` are heard
    // (the current user when not given).
    OtherProgramsListener(std::filesystem::path socketPath, Callback callback,
                          std::optional<std::uint32_t> allowedUid = std::nullopt);
    ~OtherProgramsListener();
    OtherProgramsListener(const OtherProgramsListener&) = delete;
    OtherProgramsListener& operator=(const OtherProgramsListener&) = delete;

    // Creates the socket (mode 0600) and starts listening. A stale socket of the user's own from a
    // program that ended is replaced; false when another program listens there, the path is
    // someone else's or too long, or the socket cannot be made, and problem() says which.
    bool start();
    // Why the last start failed ("the socket ... is owned by another user (uid 1001)"); empty
    // when it did not.
    const std::string& problem() const { return m_problem; }
    // Stops the thread and removes the socket.
    void stop();
    bool isRunning() const { return m_thread.joinable(); }

    const std::filesystem::path& socketPath() const { return m_socketPath; }

    // Counters, for the log and for tests.
    std::size_t requests() const { return m_requests.load(); }
    std::size_t rejectedPeers() const { return m_rejectedPeers.load(); }
    std::size_t ignoredLines() const { return m_ignoredLines.load(); }

private:
    void run();
    void handleLine(std::string line);

    bool fail(const std::string& problem);

    std::filesystem::path m_socketPath;
    std::string m_problem;
    Callback m_callback;
    std::uint32_t m_allowedUid;
    int m_listenFd = -1;
    int m_wakeFd = -1;
    std::thread m_thread;
    std::atomic<std::size_t> m_requests{0};
    std::atomic<std::size_t> m_rejectedPeers{0};
    std::atomic<std::size_t> m_ignoredLines{0};
};

// The client side: hands one line to the program listening on the socket. False when nobody
// listens, the listener runs as another user, or the line holds a line break.
bool sendToRunningProgram(const std::string& line, const std::filesystem::path& socketPath);

// The usual callback: RESTORE posts WM_VESK_RESTORE; LOAD puts the path into the atom table and
// posts WM_VESK_LOAD_CONFIGURATION with the atom as lParam (the handler takes it out again).
// Both objects must outlive the listener.
OtherProgramsListener::Callback windowMessagePoster(UiEventQueue& queue, AtomTable& atoms);

}  // namespace platform
