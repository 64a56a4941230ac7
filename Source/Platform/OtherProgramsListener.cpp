/*
 * Lets another run of the program hand its request to the one already running, over a per-user
 * Unix stream socket. start takes over a stale socket file, binds with mode 0600 and runs run on
 * its own thread. run polls an eventfd, the listening socket and up to kMaxClients peers, splits
 * what they send into lines and passes each parsed request to the callback on that thread. stop
 * wakes run through the eventfd, joins it and removes the socket file; sendToRunningProgram is the
 * sending side, and windowMessagePoster turns requests into UI queue messages.
 */
#include "Platform/OtherProgramsListener.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "Platform/AtomTable.h"
#include "Platform/UiEventQueue.h"
#include "Platform/UserFolders.h"
#include "Platform/WindowMessages.h"

namespace platform {
namespace {

// A request line is short; a peer that sends more without a line end is dropped.
constexpr std::size_t kMaxLine = kMaxPathLength + 16;
// Peers served at once; the oldest is dropped to make room for a new one.
constexpr std::size_t kMaxClients = 16;

// False when the path is empty or would not fit in sun_path with its terminating NUL; the copy
// includes that NUL.
bool fillAddress(const std::filesystem::path& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (text.empty() || text.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// With SO_PEERCRED the kernel reports the user id of the peer process as of connect, not anything
// the peer sends.
std::optional<std::uint32_t> peerUid(int fd)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials)
        return std::nullopt;
    return static_cast<std::uint32_t>(credentials.uid);
}

// True for C0 control bytes and DEL; bytes 0x80 and above pass, so UTF-8 paths are accepted.
bool hasControl(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

}  // namespace

std::optional<OtherProgramRequest> parseOtherProgramLine(std::string_view line)
{
    // One trailing CR is stripped so CRLF senders work. Matching is exact and case-sensitive, so
    // "RESTORE " with a trailing space is rejected.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line == "RESTORE")
        return OtherProgramRequest{OtherProgramRequest::Kind::Restore, {}};
    constexpr std::string_view load = "LOAD ";
    // Example: "LOAD /home/a.cfg" gives a Load with path /home/a.cfg. "LOAD a.cfg" is rejected
    // because the path must be absolute, and so is a path with a tab or one longer than
    // kMaxPathLength.
    if (line.substr(0, load.size()) != load)
        return std::nullopt;
    const std::string_view path = line.substr(load.size());
    if (path.empty() || path.front() != '/' || path.size() > kMaxPathLength || hasControl(path))
        return std::nullopt;
    return OtherProgramRequest{OtherProgramRequest::Kind::Load, std::string(path)};
}

std::filesystem::path
OtherProgramsListener::socketPathFor(const std::filesystem::path& runtimeFolder,
                                     const std::filesystem::path& programFolder)
{
    return perUserFile(runtimeFolder, programFolder, "vesk", ".sock");
}

OtherProgramsListener::OtherProgramsListener(std::filesystem::path socketPath, Callback callback,
                                             std::optional<std::uint32_t> allowedUid)
    : m_socketPath(std::move(socketPath)),
      m_callback(std::move(callback)),
      m_allowedUid(allowedUid ? *allowedUid : static_cast<std::uint32_t>(::geteuid()))
{
}

OtherProgramsListener::~OtherProgramsListener()
{
    stop();
}

// Records the message and returns false, so callers can write return fail(...).
bool OtherProgramsListener::fail(const std::string& problem)
{
    m_problem = problem;
    return false;
}

bool OtherProgramsListener::start()
{
    // A running listener is left as it is and keeps its last problem text.
    if (isRunning())
        return true;
    m_problem.clear();
    const std::string what = "the socket " + m_socketPath.string();
    sockaddr_un address{};
    if (!fillAddress(m_socketPath, address))
        return fail(what + " has too long a name");

    // A socket left by a copy of ours that ended is taken over; anything else at the path, or a
    // socket someone still listens on, is left alone.
    struct stat info {};
    if (::lstat(m_socketPath.c_str(), &info) == 0) {
        if (const std::string problem = ownEntryProblem(info, S_IFSOCK, 0777); !problem.empty())
            return fail(what + problem);
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (probe < 0)
            return fail(what + " could not be checked: " + std::strerror(errno));
        // A successful connect means a live listener. ECONNREFUSED means a socket file with nobody
        // behind it, and ENOENT means it vanished meanwhile; only those two allow the unlink.
        const bool listening =
            ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        const int error = errno;
        ::close(probe);
        if (listening)
            return fail(what + " is in use by another program");
        if (error != ECONNREFUSED && error != ENOENT)
            return fail(what + " could not be checked: " + std::strerror(error));
        ::unlink(m_socketPath.c_str());
    }

    // Saves errno from the failed step before close can change it, and closes the half-made
    // socket.
    const auto failWithError = [&](const char* step, int fd) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        return fail(what + " could not be " + step + ": " + std::strerror(error));
    };
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return failWithError("made", -1);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return failWithError("made", fd);
    // Before listen, so nobody connects while other users could still open it; the peer check
    // below holds in any case.
    if (::chmod(m_socketPath.c_str(), 0600) != 0 || ::listen(fd, 8) != 0) {
        // The socket file was already bound, so it is removed too.
        failWithError("opened for requests", fd);
        ::unlink(m_socketPath.c_str());
        return false;
    }
    // The eventfd lets stop wake run, which otherwise blocks in poll with no timeout.
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        failWithError("opened for requests", fd);
        ::unlink(m_socketPath.c_str());
        return false;
    }
    // Stored before the thread starts, since run reads them.
    m_listenFd = fd;
    m_wakeFd = wake;
    m_thread = std::thread([this] { run(); });
    return true;
}

void OtherProgramsListener::stop()
{
    // Nothing to do when start never succeeded; the socket file is unlinked only after a running
    // listener.
    if (!m_thread.joinable())
        return;
    const std::uint64_t one = 1;
    // Any write makes the eventfd readable, which ends the loop in run.
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    // Joined before closing, so run never polls a closed or reused descriptor.
    m_thread.join();
    ::close(m_listenFd);
    ::close(m_wakeFd);
    m_listenFd = -1;
    m_wakeFd = -1;
    ::unlink(m_socketPath.c_str());
}

// Runs on the listener thread, so the callback runs there too, not on the thread that called
// start.
void OtherProgramsListener::handleLine(std::string line)
{
    const std::optional<OtherProgramRequest> request = parseOtherProgramLine(line);
    if (!request) {
        ++m_ignoredLines;
        return;
    }
    ++m_requests;
    if (!m_callback)
        return;
    // A failing handler loses its one request, not the listener.
    try {
        m_callback(*request);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Request from another program failed: %s\n", e.what());
    }
}

void OtherProgramsListener::run()
{
    struct Client {
        int fd;
        std::string buffer;
    };
    // Kept in arrival order, so index 0 is the oldest peer.
    std::vector<Client> clients;
    auto drop = [&](std::size_t index) {
        ::close(clients[index].fd);
        clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(index));
    };
    try {
        for (;;) {
            // Rebuilt each pass: slot 0 is the eventfd, slot 1 the listener, and slot i+2 belongs
            // to clients[i].
            std::vector<pollfd> fds;
            fds.push_back({m_wakeFd, POLLIN, 0});
            fds.push_back({m_listenFd, POLLIN, 0});
            for (const Client& client : clients)
                fds.push_back({client.fd, POLLIN, 0});
            const int ready = ::poll(fds.data(), fds.size(), -1);
            if (ready < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            // A stop request ends the loop before any pending client data is read.
            if (fds[0].revents != 0)
                break;
            // Clients first (their indices match fds), newest last so drops keep the order.
            for (std::size_t i = fds.size(); i-- > 2;) {
                if (fds[i].revents == 0)
                    continue;
                // Because the walk runs from the end, drop(index) only shifts clients already
                // handled in this pass.
                const std::size_t index = i - 2;
                Client& client = clients[index];
                char chunk[1024];
                const ssize_t got = ::read(client.fd, chunk, sizeof chunk);
                // A non-blocking socket can report readiness and still have nothing to read; the
                // peer stays.
                if (got < 0 && (errno == EAGAIN || errno == EINTR))
                    continue;
                // Zero is end of stream and below zero a read error; either way the peer goes.
                if (got <= 0) {
                    // A last line without its line end still counts.
                    if (!client.buffer.empty())
                        handleLine(std::move(client.buffer));
                    drop(index);
                    continue;
                }
                client.buffer.append(chunk, static_cast<std::size_t>(got));
                std::size_t end;
                // One chunk may hold several lines; a partial line stays buffered for the next
                // read.
                while ((end = client.buffer.find('\n')) != std::string::npos) {
                    std::string line = client.buffer.substr(0, end);
                    client.buffer.erase(0, end + 1);
                    handleLine(std::move(line));
                }
                // Example: a peer that sends more than kMaxPathLength + 16 bytes without a newline
                // loses the connection and is counted as one ignored line.
                if (client.buffer.size() > kMaxLine) {
                    ++m_ignoredLines;
                    drop(index);
                }
            }
            // Accepted after the client loop, so the new peer joins the poll set on the next pass
            // and drop(0) cannot disturb indices still in use.
            if (fds[1].revents & POLLIN) {
                const int fd =
                    ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (fd >= 0) {
                    const std::optional<std::uint32_t> uid = peerUid(fd);
                    // Peers whose user id cannot be read are rejected as well.
                    if (!uid || *uid != m_allowedUid) {
                        ++m_rejectedPeers;
                        ::close(fd);
                    } else {
                        // Example: with 16 peers open, a 17th closes the oldest, clients[0],
                        // before it is added.
                        if (clients.size() >= kMaxClients)
                            drop(0);
                        clients.push_back({fd, {}});
                    }
                }
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Listener for other programs stopped: %s\n", e.what());
    }
    // Reached on stop, on a poll error other than EINTR, or after an exception; stop closes the
    // listening socket and the eventfd.
    for (const Client& client : clients)
        ::close(client.fd);
}

bool sendToRunningProgram(const std::string& line, const std::filesystem::path& socketPath)
{
    // A CR, LF or NUL would split or cut the line on the receiving side, so such lines are refused
    // before connecting.
    if (line.find_first_of("\r\n") != std::string::npos || line.find('\0') != std::string::npos)
        return false;
    sockaddr_un address{};
    if (!fillAddress(socketPath, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool sent = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        // A path is only told to the user's own program.
        const std::optional<std::uint32_t> uid = peerUid(fd);
        // The listening side must run as this process's effective user, which mirrors the
        // listener's own check in the other direction.
        if (uid && *uid == static_cast<std::uint32_t>(::geteuid())) {
            const std::string text = line + "\n";
            std::size_t done = 0;
            // send may write less than asked, so the loop goes on from done and retries after
            // EINTR.
            while (done < text.size()) {
                const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                done += static_cast<std::size_t>(n);
            }
            // True only when the whole line with its newline went out; no answer is awaited.
            sent = done == text.size();
        }
    }
    ::close(fd);
    return sent;
}

OtherProgramsListener::Callback windowMessagePoster(UiEventQueue& queue, AtomTable& atoms)
{
    // queue and atoms are captured by reference and must outlive the callback, which runs on the
    // listener thread.
    return [&queue, &atoms](const OtherProgramRequest& request) {
        if (request.kind == OtherProgramRequest::Kind::Restore) {
            queue.post(WM_VESK_RESTORE);
            return;
        }
        const std::uint16_t atom = atoms.add(request.path);
        // An atom of 0 means the path could not be added, and the request is dropped.
        if (atom == 0)
            return;
        // Only when the post fails is the atom removed here; on success it stays in the table and
        // its number travels in the message's last parameter.
        if (!queue.post(WM_VESK_LOAD_CONFIGURATION, 0, static_cast<std::intptr_t>(atom)))
            atoms.remove(atom);
    };
}

}  // namespace platform
