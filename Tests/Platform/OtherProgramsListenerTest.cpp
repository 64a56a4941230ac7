/*
 * Tests the Unix socket through which another process sends requests to the running program.
 * parseOtherProgramLine accepts only an exact RESTORE line or a LOAD line with an absolute path.
 * The listener owns the socket, passes each accepted request to a callback, counts ignored lines
 * and rejected peers, and refuses paths it does not own. windowMessagePoster turns requests into
 * UI messages and carries the path in an AtomTable entry that the receiver takes.
 */
#include "Platform/OtherProgramsListener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "Platform/AtomTable.h"
#include "Platform/UiEventQueue.h"
#include "Platform/WindowMessages.h"
#include "Support/TemporaryFolder.h"
#include "Support/WaitFor.h"

namespace {

using platform::OtherProgramRequest;
using platform::OtherProgramsListener;

TEST(OtherProgramLineTest, OnlyTheTwoRequestsAreAccepted)
{
    struct Case {
        const char* line;
        bool accepted;
        OtherProgramRequest::Kind kind;
        const char* path;
    };
    // kind and path are checked only for accepted lines. A trailing CR is dropped, but extra
    // words, lowercase, a leading space, a relative or empty path, or a tab all refuse the line.
    const Case cases[] = {
        {"RESTORE", true, OtherProgramRequest::Kind::Restore, ""},
        {"RESTORE\r", true, OtherProgramRequest::Kind::Restore, ""},
        {"LOAD /home/u/site one.mot", true, OtherProgramRequest::Kind::Load,
         "/home/u/site one.mot"},
        {"LOAD /x\r", true, OtherProgramRequest::Kind::Load, "/x"},
        {"LOAD relative.mot", false, {}, ""},
        {"LOAD ", false, {}, ""},
        {"LOAD", false, {}, ""},
        {"load /x", false, {}, ""},
        {"RESTORE now", false, {}, ""},
        {" RESTORE", false, {}, ""},
        {"LOAD /x\ty", false, {}, ""},
        {"RUN /bin/sh", false, {}, ""},
        {"", false, {}, ""},
    };
    for (const Case& c : cases) {
        const auto request = platform::parseOtherProgramLine(c.line);
        ASSERT_EQ(request.has_value(), c.accepted) << c.line;
        if (request) {
            EXPECT_EQ(request->kind, c.kind);
            EXPECT_EQ(request->path, c.path);
        }
    }
    // A path of 4096 characters, slash included, is accepted and one of 4097 is refused; an
    // embedded NUL also refuses the line.
    EXPECT_TRUE(platform::parseOtherProgramLine("LOAD /" + std::string(4095, 'a')));
    EXPECT_FALSE(platform::parseOtherProgramLine("LOAD /" + std::string(4096, 'a')));
    EXPECT_FALSE(platform::parseOtherProgramLine(std::string("LOAD /a\0b", 9)));
}

// Collects what the listener hands over, and lets the test wait for it without sleeping.
class Collector {
public:
    // Called once per request; notifying while holding the lock wakes any waitForCount.
    void operator()(const OtherProgramRequest& request)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
        m_changed.notify_all();
    }
    bool waitForCount(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Waits at most 10 seconds and returns false if fewer than count requests have arrived by
        // then.
        return m_changed.wait_for(lock, std::chrono::seconds(10),
                                  [&] { return m_requests.size() >= count; });
    }
    std::vector<OtherProgramRequest> requests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<OtherProgramRequest> m_requests;
};

class OtherProgramsListenerTest : public ::testing::Test {
protected:
    testsupport::TemporaryFolder m_folder{"vesk-sock"};
    std::filesystem::path m_socket = m_folder.path() / "vesk.sock";
    Collector m_collector;
    OtherProgramsListener::Callback callback()
    {
        // Captures this, so the callback must not outlive the fixture; each listener here is a
        // local of the test body and is destroyed before the fixture members.
        return [this](const OtherProgramRequest& r) { m_collector(r); };
    }
};

// A raw client, to send what the proper client refuses to.
bool sendRaw(const std::filesystem::path& socket, const std::string& bytes)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // snprintf cuts a path longer than sun_path short instead of writing past it.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
    bool ok =
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    return ok;
}

TEST_F(OtherProgramsListenerTest, RequestsArriveInOrderAndJunkIsIgnored)
{
    OtherProgramsListener listener(m_socket, callback());
    ASSERT_TRUE(listener.start());
    struct stat info {};
    ASSERT_EQ(::stat(m_socket.c_str(), &info), 0);
    // The socket file may be read and written by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    ASSERT_TRUE(platform::sendToRunningProgram("LOAD /data/site.mot", m_socket));
    // HELLO and RUN are the two ignored lines; RESTORE with CR and LOAD /a b are accepted, a space
    // in the path being allowed.
    ASSERT_TRUE(sendRaw(m_socket, "HELLO\nRUN /bin/sh\nRESTORE\r\nLOAD /a b\n"));
    ASSERT_TRUE(sendRaw(m_socket, "RESTORE"));  // last line without its line end
    ASSERT_TRUE(m_collector.waitForCount(4));
    ASSERT_TRUE(testsupport::waitFor([&] { return listener.ignoredLines() == 2; }));

    auto requests = m_collector.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].path, "/data/site.mot");
    // The two raw connections may be served in either order; within one the order holds.
    std::vector<std::string> rest;
    for (std::size_t i = 1; i < 4; ++i)
        rest.push_back(requests[i].kind == OtherProgramRequest::Kind::Restore ? "R"
                                                                              : requests[i].path);
    EXPECT_TRUE(rest == std::vector<std::string>({"R", "/a b", "R"}) ||
                rest == std::vector<std::string>({"R", "R", "/a b"}));
    EXPECT_EQ(listener.requests(), 4u);

    // The client refuses line breaks (they would smuggle a second request).
    EXPECT_FALSE(platform::sendToRunningProgram("LOAD /x\nRESTORE", m_socket));
}

TEST_F(OtherProgramsListenerTest, PeerOfAnotherUserIsRejected)
{
    // Expecting a uid one above the test's own makes every connecting peer count as another user.
    OtherProgramsListener listener(m_socket, callback(), ::geteuid() + 1);
    ASSERT_TRUE(listener.start());
    sendRaw(m_socket, "RESTORE\n");
    // Nothing from the rejected connection is delivered: requests stays 0 and the collector stays
    // empty.
    ASSERT_TRUE(testsupport::waitFor([&] { return listener.rejectedPeers() == 1; }));
    EXPECT_EQ(listener.requests(), 0u);
    EXPECT_TRUE(m_collector.requests().empty());
}

TEST_F(OtherProgramsListenerTest, OverlongLineDropsTheConnection)
{
    OtherProgramsListener listener(m_socket, callback());
    ASSERT_TRUE(listener.start());
    // 9000 bytes without a line end exceed the line limit; the listener counts an ignored line and
    // drops that connection but still accepts new ones.
    sendRaw(m_socket, "LOAD /" + std::string(9000, 'a'));
    ASSERT_TRUE(testsupport::waitFor([&] { return listener.ignoredLines() >= 1; }));
    ASSERT_TRUE(platform::sendToRunningProgram("RESTORE", m_socket));
    ASSERT_TRUE(m_collector.waitForCount(1));
    EXPECT_EQ(m_collector.requests().size(), 1u);
}

TEST_F(OtherProgramsListenerTest, FailingHandlerLosesOnlyItsRequest)
{
    bool thrown = false;
    // Only the first call throws; the listener still counts that request, and the next one reaches
    // the collector, so the exception stops neither the listener nor later requests.
    OtherProgramsListener listener(m_socket, [&](const OtherProgramRequest& request) {
        if (!thrown) {
            thrown = true;
            throw std::runtime_error("no room");
        }
        m_collector(request);
    });
    ASSERT_TRUE(listener.start());
    ASSERT_TRUE(platform::sendToRunningProgram("LOAD /first.mot", m_socket));
    ASSERT_TRUE(testsupport::waitFor([&] { return listener.requests() == 1; }));
    ASSERT_TRUE(platform::sendToRunningProgram("LOAD /second.mot", m_socket));
    ASSERT_TRUE(m_collector.waitForCount(1));
    EXPECT_EQ(m_collector.requests()[0].path, "/second.mot");
}

TEST_F(OtherProgramsListenerTest, SocketIsTakenOverOnlyWhenStale)
{
    {
        OtherProgramsListener first(m_socket, callback());
        ASSERT_TRUE(first.start());
        // A second listener on a path where another already listens fails and says why, while
        // first keeps the path.
        OtherProgramsListener second(m_socket, callback());
        EXPECT_FALSE(second.start());  // someone listens there
        EXPECT_EQ(second.problem(),
                  "the socket " + m_socket.string() + " is in use by another program");
    }
    EXPECT_FALSE(std::filesystem::exists(m_socket));                    // removed at stop
    EXPECT_FALSE(platform::sendToRunningProgram("RESTORE", m_socket));  // nobody listens

    // A socket left behind by a program that ended.
    {
        // Binding and then closing without listening leaves a socket file that nobody accepts on,
        // as a program that ended would.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", m_socket.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    OtherProgramsListener third(m_socket, callback());
    EXPECT_TRUE(third.start());
    third.stop();

    // A plain file is not ours to remove.
    m_folder.write("vesk.sock", "data");
    OtherProgramsListener fourth(m_socket, callback());
    EXPECT_FALSE(fourth.start());
    // A path that is not a socket is reported and the file is kept as it was.
    EXPECT_EQ(fourth.problem(), "the socket " + m_socket.string() + " is not a socket");
    EXPECT_EQ(m_folder.read("vesk.sock"), "data");

    // 120 characters after the folder make the path longer than sun_path, 108 bytes on Linux, so
    // start fails with its own message.
    const auto longName = m_folder.path() / std::string(120, 'x');
    OtherProgramsListener tooLong(longName, callback());
    EXPECT_FALSE(tooLong.start());
    EXPECT_EQ(tooLong.problem(), "the socket " + longName.string() + " has too long a name");
}

TEST_F(OtherProgramsListenerTest, SocketOfAnotherUserIsRefusedWithItsCauseAndLeftAlone)
{
    // Another user (uid 4242; the tests run as root) made a socket where the program's would be.
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", m_socket.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
        ASSERT_EQ(::chown(m_socket.c_str(), 4242, 4242), 0);
    }
    OtherProgramsListener listener(m_socket, callback());
    // start checks who owns an existing socket and refuses one of another user, leaving it in
    // place and the listener stopped; problem names the uid.
    EXPECT_FALSE(listener.start());
    EXPECT_FALSE(listener.isRunning());
    EXPECT_EQ(listener.problem(),
              "the socket " + m_socket.string() + " is owned by another user (uid 4242)");
    struct stat info {};
    ASSERT_EQ(::lstat(m_socket.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_uid, 4242u);

    // Once it is gone the user's own program listens there, as before.
    std::filesystem::remove(m_socket);
    // A failed start can be retried on the same listener, and a successful start clears problem.
    EXPECT_TRUE(listener.start());
    EXPECT_TRUE(listener.problem().empty());
    ASSERT_TRUE(platform::sendToRunningProgram("RESTORE", m_socket));
    EXPECT_TRUE(m_collector.waitForCount(1));
}

TEST_F(OtherProgramsListenerTest, PosterTurnsRequestsIntoWindowMessages)
{
    platform::UiEventQueue queue;
    platform::AtomTable atoms;
    std::vector<platform::UiMessage> seen;
    // Marking this thread as the GUI thread lets drain() run the handler here.
    queue.setGuiThread();
    queue.setHandler([&](const platform::UiMessage& m) {
        seen.push_back(m);
        return std::intptr_t{0};
    });
    // A Load becomes WM_VESK_LOAD_CONFIGURATION with the path added to the atom table and its
    // number in lParam; a Restore becomes WM_VESK_RESTORE.
    auto poster = platform::windowMessagePoster(queue, atoms);
    poster({OtherProgramRequest::Kind::Load, "/data/site.mot"});
    poster({OtherProgramRequest::Kind::Restore, ""});
    // The poster only queues messages; drain delivers them in posting order.
    queue.drain();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].id, WM_VESK_LOAD_CONFIGURATION);
    // take returns the text and frees the entry, which leaves the table empty.
    EXPECT_EQ(atoms.take(static_cast<std::uint16_t>(seen[0].lParam)), "/data/site.mot");
    EXPECT_EQ(seen[1].id, WM_VESK_RESTORE);
    EXPECT_EQ(atoms.size(), 0u);

    // Once the queue is closed nothing is left behind in the table.
    queue.close();
    poster({OtherProgramRequest::Kind::Load, "/x"});
    EXPECT_EQ(atoms.size(), 0u);
}

TEST(AtomTableTest, AddTakeAndBound)
{
    // The argument caps the table at two entries; add returns 0 when it is full, so 0 is never a
    // valid atom.
    platform::AtomTable atoms(2);
    const auto a = atoms.add("/a");
    const auto b = atoms.add("/b");
    EXPECT_NE(a, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(atoms.add("/c"), 0);  // full
    EXPECT_EQ(atoms.text(a), "/a");
    EXPECT_EQ(atoms.take(a), "/a");
    // text and take both give a result that tests false for a taken or unknown atom, 0 included.
    EXPECT_FALSE(atoms.text(a));
    EXPECT_FALSE(atoms.take(a));
    const auto c = atoms.add("/c");
    EXPECT_NE(c, 0);
    EXPECT_NE(c, a);  // a number just freed is not reused at once
    // remove frees an entry without returning its text and fails for one that is already gone.
    EXPECT_TRUE(atoms.remove(b));
    EXPECT_FALSE(atoms.remove(b));
    EXPECT_FALSE(atoms.text(0));
}

}  // namespace
