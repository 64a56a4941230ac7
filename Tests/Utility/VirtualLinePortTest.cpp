/*
 * Tests a simulated serial line on which each port is a Unix datagram socket named after the port,
 * in a shared folder. A transmitted frame goes to the other ports, and each receiver judges its
 * check sequence against its own rate and encoding. The fixture gives every test its own temporary
 * folder. Helpers build instant-delivery options, leave stale sockets behind or fill a receive
 * queue so that sends to it wait. Later tests cover injected faults, timed and cancelled delivery,
 * a passive tap, the private runtime folder and a second process on the same line.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Clock.h"
#include "Platform/ExecutablePath.h"
#include "Support/TemporaryFolder.h"
#include "Support/WaitFor.h"
#include "Utility/Checksums.h"
#include "Utility/VirtualLine/VirtualLinePort.h"
#include "Utility/VirtualLine/VirtualLineTap.h"

// Handed to posix_spawn so the peer process inherits this process's environment.
extern char** environ;

namespace {

using namespace vline;

// The peer test expects these bytes back reversed.
const std::vector<std::uint8_t> kFrame = {0x05, 0x93, 0x10, 0x20, 0x30};

// Instant delivery sends without waiting out the frame's time on the line; rate and encoding
// default to 9600 and no encoding.
PortOptions instant(std::uint32_t rate = 9600, int encoding = kNoEncoding)
{
    PortOptions options;
    options.delivery = Delivery::Instant;
    options.rate = rate;
    options.encoding = encoding;
    return options;
}

// Binds a socket in the folder and leaves it behind, as a process that ended without detaching.
void leaveStaleSocket(const std::filesystem::path& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    // bind creates the socket file; closing the descriptor leaves that file with no reader, which
    // is the state a port meets after its owner ended.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// Each test gets its own temporary folder as the line, so the sockets of different tests never
// meet.
class VirtualLineTest : public ::testing::Test {
protected:
    testsupport::TemporaryFolder line{"vesk-line"};

    // Fails the test, naming the port, unless attach reports Attached.
    void attach(VirtualLinePort& port, const std::string& name, const PortOptions& options)
    {
        ASSERT_EQ(port.attach(line.path(), name, options), AttachResult::Attached) << name;
    }
};

TEST_F(VirtualLineTest, AFrameReachesEveryOtherPortAndItsSenderOnlyWhenItHearsItself)
{
    // A frame from a reaches b and c carrying a's name, its rate, the check sequence and a single
    // chunk, but reaches a itself only once setHearsItself is on.
    VirtualLinePort a, b, c;
    attach(a, "a", instant());
    attach(b, "b", instant());
    attach(c, "c", instant());

    ASSERT_EQ(a.transmit(kFrame), TransmitResult::Sent);
    for (VirtualLinePort* receiver : {&b, &c}) {
        LineFrame frame;
        ASSERT_TRUE(receiver->receive(frame, 5000));
        EXPECT_EQ(frame.bytes, kFrame);
        EXPECT_TRUE(frame.fcsGood);
        EXPECT_FALSE(frame.aborted);
        EXPECT_EQ(frame.sender, "a");
        EXPECT_EQ(frame.rate, 9600u);
        // fcs is the value calculateFcs gives for the data bytes alone.
        EXPECT_EQ(frame.fcs, calculateFcs(kFrame.data(), kFrame.data() + kFrame.size()));
        EXPECT_EQ(frame.chunks, 1u);
    }
    LineFrame none;
    // A timeout of 0 polls once and returns false when nothing is queued.
    EXPECT_FALSE(a.receive(none, 0));

    a.setHearsItself(true);
    ASSERT_EQ(a.transmit(kFrame), TransmitResult::Sent);
    LineFrame echo;
    ASSERT_TRUE(a.receive(echo, 5000));
    EXPECT_EQ(echo.bytes, kFrame);
    EXPECT_TRUE(echo.fcsGood);
}

TEST_F(VirtualLineTest, TheCheckSequenceTravelsHighByteFirstAsTheFrameClassAppendsIt)
{
    const std::vector<std::uint8_t> text = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    VirtualLinePort a, b;
    attach(a, "a", instant());
    attach(b, "b", instant());
    // withFcs returns the nine data bytes followed by the two check bytes, eleven in all, and the
    // expected values pin down their order.
    a.transmit(text);
    LineFrame frame;
    ASSERT_TRUE(b.receive(frame, 5000));
    const std::vector<std::uint8_t> wire = frame.withFcs();
    ASSERT_EQ(wire.size(), 11u);
    EXPECT_EQ(wire[9], 0x6E);
    EXPECT_EQ(wire[10], 0x90);
}

// One row of the rate and encoding table: the options each side attached with, and whether the
// receiver should see a good check sequence.
struct MatchCase {
    std::uint32_t senderRate;
    int senderEncoding;
    std::uint32_t receiverRate;
    int receiverEncoding;
    bool good;
};

TEST_F(VirtualLineTest, RateOrEncodingOutOfStepGivesABadCheckSequence)
{
    // A receiver accepts a rate within about 2 %: 9792 is 9600 times 1.02 and passes, while 9800
    // does not. kAnyRate on the receiver skips the rate check, but the encodings must still agree,
    // unless either side uses kNoEncoding.
    const MatchCase cases[] = {
        {9600, kNrzi, 9600, kNrzi, true},     {9600, kNrzi, 9792, kNrzi, true},  // 2 % off
        {9600, kNrzi, 9800, kNrzi, false},    {4800, kNrzi, 9600, kNrzi, false},
        {2400, kNrz, kAnyRate, kNrzi, false}, {2400, kNrz, kAnyRate, kNoEncoding, true},
        {9600, kNrz, 9600, kNrzi, false},     {9600, kNoEncoding, 9600, kNrzi, true},
    };
    for (const MatchCase& test : cases) {
        VirtualLinePort a, b;
        attach(a, "a", instant(test.senderRate, test.senderEncoding));
        attach(b, "b", instant(test.receiverRate, test.receiverEncoding));
        a.transmit(kFrame);
        LineFrame frame;
        ASSERT_TRUE(b.receive(frame, 5000));
        EXPECT_EQ(frame.fcsGood, test.good) << test.senderRate << " to " << test.receiverRate;
        // The check bytes that withFcs appends sit right after the five data bytes, and they fit
        // calculateFcs only when fcsGood is set. So a bad frame carries its check as received, not
        // one computed again from the bytes.
        const std::vector<std::uint8_t> wire = frame.withFcs();
        const bool fits = calculateFcs(kFrame.data(), kFrame.data() + kFrame.size()) ==
                          static_cast<std::uint32_t>(wire[5] << 8 | wire[6]);
        EXPECT_EQ(fits, test.good);
    }
}

TEST_F(VirtualLineTest, APortHeldByALiveOwnerIsInUseAndFreeAgainAfterDetach)
{
    VirtualLinePort a, again;
    // A live owner keeps the name: a second attach gets InUse, and detach deletes the socket file
    // so the name can be taken again.
    attach(a, "mgsl-1", instant());
    EXPECT_EQ(again.attach(line.path(), "mgsl-1", instant()), AttachResult::InUse);
    a.detach();
    EXPECT_FALSE(std::filesystem::exists(line.path() / "mgsl-1.sock"));
    EXPECT_EQ(again.attach(line.path(), "mgsl-1", instant()), AttachResult::Attached);
}

TEST_F(VirtualLineTest, BadNamesAreRefused)
{
    VirtualLinePort a;
    // Empty names, dot entries, and names containing a slash, a space or a newline are refused.
    for (const char* name : {"", ".", "..", "a/b", "a b", "x\n"}) {
        EXPECT_EQ(a.attach(line.path(), name, instant()), AttachResult::Failed) << name;
    }
    // A folder whose socket path is too long for a Unix socket address fails as well.
    EXPECT_EQ(a.attach(line.path() / std::string(120, 'x'), "a", instant()), AttachResult::Failed);
}

TEST_F(VirtualLineTest, TheSocketOfAnEndedProcessIsTakenOverOrRemovedWhenASendIsRefused)
{
    // A socket file with nobody bound to it is taken over by an attach under its name. Then a send
    // that is refused by such a file removes it and still reaches the live ports.
    leaveStaleSocket(line.path() / "b.sock");
    VirtualLinePort b;
    EXPECT_EQ(b.attach(line.path(), "b", instant()), AttachResult::Attached);
    b.detach();

    leaveStaleSocket(line.path() / "c.sock");
    VirtualLinePort a, d;
    attach(a, "a", instant());
    attach(d, "d", instant());
    ASSERT_EQ(a.transmit(kFrame), TransmitResult::Sent);
    EXPECT_FALSE(std::filesystem::exists(line.path() / "c.sock"));
    LineFrame frame;
    EXPECT_TRUE(d.receive(frame, 5000));
}

TEST_F(VirtualLineTest, ADatagramThatDoesNotParseIsDropped)
{
    VirtualLinePort a, b;
    attach(a, "a", instant());
    attach(b, "b", instant());
    // A well-formed datagram to corrupt: each bad variant changes one thing, such as the length,
    // the first byte, or a single header byte.
    std::vector<std::uint8_t> datagram =
        buildDatagram("a", 9600, kNoEncoding, false, 0, kFrame.data(), kFrame.size());
    const std::vector<std::vector<std::uint8_t>> bad = {
        {},
        {'V', 'K', 'L'},
        std::vector<std::uint8_t>(datagram.begin(), datagram.end() - 1),  // shorter than its length
        [&] {
            auto d = datagram;
            d.push_back(0);
            return d;
        }(),  // longer
        [&] {
            auto d = datagram;
            d[0] = 'X';
            return d;
        }(),
        [&] {
            auto d = datagram;
            d[4] = 0x80;
            return d;
        }(),
        [&] {
            auto d = datagram;
            d[17] = 0x7F;
            return d;
        }(),  // absurd length
    };
    // The bad datagrams go straight to b's socket from an unbound raw socket, around the port
    // code.
    const int raw = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, (line.path() / "b.sock").c_str());
    for (const auto& d : bad) {
        ASSERT_GE(::sendto(raw, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&address),
                           sizeof address),
                  0);
    }
    ::close(raw);
    // A good frame afterwards shows that b kept working, and unparsedDatagrams counts all seven
    // drops.
    a.transmit(kFrame);
    LineFrame frame;
    ASSERT_TRUE(b.receive(frame, 5000));
    EXPECT_EQ(frame.bytes, kFrame);
    EXPECT_EQ(b.unparsedDatagrams(), bad.size());
}

TEST_F(VirtualLineTest, InjectedFaultsTouchOnlyTheNextFrames)
{
    VirtualLinePort a, b;
    attach(a, "a", instant());
    attach(b, "b", instant());
    // Each frame ends in a mark byte, so the test can tell which send arrived.
    const auto send = [&](std::uint8_t mark) {
        std::vector<std::uint8_t> bytes = kFrame;
        bytes.push_back(mark);
        return a.transmit(bytes);
    };
    LineFrame frame;

    // Faults are set on the receiving side and used up frame by frame: dropping two loses marks 1
    // and 2, so 3 is the first received.
    b.dropNext(2);
    send(1);
    send(2);
    send(3);
    ASSERT_TRUE(b.receive(frame, 5000));
    EXPECT_EQ(frame.bytes.back(), 3);
    EXPECT_TRUE(frame.fcsGood);

    // Only one frame is damaged: it keeps its length but fails the check, and mark 5 arrives good.
    b.damageNext(1);
    send(4);
    send(5);
    ASSERT_TRUE(b.receive(frame, 5000));
    EXPECT_FALSE(frame.fcsGood);
    EXPECT_EQ(frame.bytes.size(), kFrame.size() + 1);
    ASSERT_TRUE(b.receive(frame, 5000));
    EXPECT_TRUE(frame.fcsGood);

    // An aborted frame arrives cut to half of its six bytes, 3.
    b.abortNext(1);
    send(6);
    ASSERT_TRUE(b.receive(frame, 5000));
    EXPECT_TRUE(frame.aborted);
    EXPECT_FALSE(frame.fcsGood);
    EXPECT_EQ(frame.bytes.size(), (kFrame.size() + 1) / 2);

    // Three chunks still make one good frame, and the next frame arrives whole.
    b.splitNext(3);
    send(7);
    send(8);
    ASSERT_TRUE(b.receive(frame, 5000));
    EXPECT_EQ(frame.chunks, 3u);
    EXPECT_TRUE(frame.fcsGood);
    ASSERT_TRUE(b.receive(frame, 5000));
    EXPECT_EQ(frame.chunks, 1u);

    // Send failures are set on the sender, and a failed send puts nothing on the line, as the
    // final empty poll shows.
    a.failNextTransmits(2);
    EXPECT_EQ(send(9), TransmitResult::Failed);
    EXPECT_EQ(send(10), TransmitResult::Failed);
    EXPECT_EQ(send(11), TransmitResult::Sent);
    ASSERT_TRUE(b.receive(frame, 5000));
    EXPECT_EQ(frame.bytes.back(), 11);
    EXPECT_FALSE(b.receive(frame, 0));
}

TEST_F(VirtualLineTest, TimedDeliveryLastsTheFramesTimeOnTheLine)
{
    // With 6 data bytes, 10 x 8 = 80 bits at 9600 is 8333 us, rounded down. With encoding 2 at
    // 2400 the same frame is expected to take 40000 us, and kAnyRate takes no time.
    EXPECT_EQ(frameTimeUs(6, 9600, 0), 8333u);  // (6 + 4) bytes x 8 bits
    EXPECT_EQ(frameTimeUs(6, 2400, 2), 40000u);
    EXPECT_EQ(frameTimeUs(6, kAnyRate, 0), 0u);

    platform::ScopedFakeTicks ticks(1000);
    // With advance-on-sleep the fake ticks move by whatever the port sleeps, so timed delivery
    // finishes without real waiting.
    ticks.fake.setAdvanceOnSleep(true);
    PortOptions timed = instant(2400);
    timed.delivery = Delivery::Timed;
    VirtualLinePort a, b;
    attach(a, "a", timed);
    attach(b, "b", instant(2400));
    const std::vector<std::uint8_t> bytes(26, 0x55);  // 30 bytes on the line: 100 ms at 2400
    ASSERT_EQ(a.transmit(bytes), TransmitResult::Sent);
    // 26 + 4 = 30 bytes, or 240 bits, is 100 ms at 2400, so the first send ends 100 ms after the
    // start at 1000, with one tick of slack.
    EXPECT_GE(ticks.fake.nowMs(), 1100u);
    EXPECT_LE(ticks.fake.nowMs(), 1101u);
    ASSERT_EQ(a.transmit(bytes), TransmitResult::Sent);
    EXPECT_LE(ticks.fake.nowMs(), 1201u);
    LineFrame frame;
    EXPECT_TRUE(b.receive(frame, 5000));
    EXPECT_TRUE(b.receive(frame, 5000));
}

TEST_F(VirtualLineTest, CancellingATimedTransmissionAbortsTheFrameOnTheLine)
{
    platform::ScopedFakeTicks ticks(0);  // time stands still until the test moves it
    PortOptions timed = instant(2400);
    timed.delivery = Delivery::Timed;
    VirtualLinePort a, b;
    attach(a, "a", timed);
    attach(b, "b", instant(2400));
    const std::vector<std::uint8_t> bytes(26, 0x55);
    TransmitResult result = TransmitResult::Sent;
    // A timed transmit blocks for the frame's time, so it runs on its own thread. The test waits
    // for isTransmitting, moves half of the 100 ms, then cancels.
    std::thread sender([&] { result = a.transmit(bytes); });
    ASSERT_TRUE(testsupport::waitFor([&] { return a.isTransmitting(); }));
    ticks.fake.advance(50);
    a.cancelTransmit();
    LineFrame frame;
    // The receiver gets the part sent so far, flagged as aborted; the join makes result safe to
    // read.
    ASSERT_TRUE(b.receive(frame, 5000));
    sender.join();
    EXPECT_EQ(result, TransmitResult::Aborted);
    EXPECT_TRUE(frame.aborted);
    EXPECT_FALSE(frame.fcsGood);
    EXPECT_LT(frame.bytes.size(), bytes.size());
}

// Fills a port's receive queue with datagrams of no meaning, so that a send to it waits.
void fillQueue(const std::filesystem::path& socketPath)
{
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socketPath.c_str());
    const char junk = 'x';
    int sent = 0;
    // MSG_DONTWAIT makes sendto fail with EAGAIN or ENOBUFS once the queue is full, instead of
    // blocking. The cap of a million ends a loop that never fills.
    while (::sendto(fd, &junk, 1, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address),
                    sizeof address) == 1) {
        ASSERT_LT(++sent, 1000000);
    }
    EXPECT_TRUE(errno == EAGAIN || errno == ENOBUFS) << std::strerror(errno);
    ::close(fd);
}

// A sender that hears itself has its own frame before any other port has it, so no answer can
// come back ahead of it, even while a port that does not read holds the sender up. Each of the
// two ports sends once: whichever the folder lists first, one of them comes after the other.
TEST_F(VirtualLineTest, ASenderHearsItsOwnFrameBeforeAnyOtherPortHasIt)
{
    for (const std::string sender : {"a", "b"}) {
        SCOPED_TRACE(sender);
        VirtualLinePort a, b;
        attach(a, "a", instant());
        attach(b, "b", instant());
        VirtualLinePort& from = sender == "a" ? a : b;
        VirtualLinePort& other = sender == "a" ? b : a;
        from.setHearsItself(true);
        fillQueue(line.path() / (other.name() + ".sock"));

        std::thread transmitting([&] { from.transmit(kFrame); });
        LineFrame own;
        // undeliveredDatagrams staying 0 shows that the sender's own copy did not arrive only
        // after the port gave up on the full queue.
        const bool heard = from.receive(own, 10000);
        EXPECT_EQ(from.undeliveredDatagrams(), 0u) << "heard only after giving up on the other";
        LineFrame frame;
        bool otherGotIt = false;
        // Reading other drains its queue until the sender's frame shows up, which lets the blocked
        // transmit finish before the join.
        while (!otherGotIt && other.receive(frame, 10000)) {
            otherGotIt = frame.sender == sender;
        }
        transmitting.join();
        ASSERT_TRUE(heard);
        EXPECT_EQ(own.bytes, kFrame);
        EXPECT_EQ(own.sender, sender);
    }
}

TEST_F(VirtualLineTest, ATapRecordsEveryFrameAtAnyRate)
{
    VirtualLinePort a, b;
    attach(a, "a", instant(9600, kNrzi));
    attach(b, "b", instant(2400, kNrz));
    // A tap attaches to the whole folder rather than under a name. It records frames from ports at
    // different rates and encodings, each with a good check.
    Tap tap;
    ASSERT_TRUE(tap.attach(line.path()));
    a.transmit(kFrame);
    b.transmit(std::vector<std::uint8_t>{1, 2});
    ASSERT_TRUE(tap.waitFor(2, 5000));
    ASSERT_EQ(tap.frames().size(), 2u);
    EXPECT_EQ(tap.frames()[0].sender, "a");
    EXPECT_TRUE(tap.frames()[0].fcsGood);
    EXPECT_EQ(tap.frames()[1].rate, 2400u);
    EXPECT_TRUE(tap.frames()[1].fcsGood);
}

TEST(VirtualLineFolder, NamedLinesLiveInAPrivateFolderOfTheRuntimeFolder)
{
    testsupport::TemporaryFolder runtime{"vesk-runtime"};
    // XDG_RUNTIME_DIR is pointed at a temporary folder and restored at the end. lineFolder must
    // create the line's folder there, below the lines folder, with mode 0700, and must return an
    // empty path for names that would leave it or are empty.
    const char* previous = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    const std::filesystem::path folder = lineFolder("A");
    EXPECT_EQ(folder, runtime.path() / "vesk-lines" / "A");
    struct stat info;
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(lineFolder("../x").empty());
    EXPECT_TRUE(lineFolder("").empty());
    if (previous) {
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_RUNTIME_DIR");
    }
}

TEST(VirtualLineFolder, FoldersNotTheUsersOwnPrivateOnesAreRefusedWithTheirCauseAndLeftAlone)
{
    // Another user (uid 4242; the tests run as root) made the lines folder or a line's folder,
    // or a folder of ours is open to others: nobody's frames may pass through it.
    testsupport::TemporaryFolder runtime{"vesk-runtime"};
    const std::filesystem::path root = runtime.path() / "vesk-lines";
    const std::filesystem::path line = root / "bench";
    // Each case plants one bad folder. lineFolderIn must then return an empty path, give the exact
    // cause text, and leave the folder's owner, mode and contents as they were.
    struct Case {
        const char* name;
        std::function<void()> plant;
        std::filesystem::path planted;
        std::string problem;
    };
    const Case cases[] = {
        {"lines folder of another user",
         [&] {
             ASSERT_EQ(::mkdir(root.c_str(), 0700), 0);
             ASSERT_EQ(::chown(root.c_str(), 4242, 4242), 0);
         },
         root, "the lines folder " + root.string() + " is owned by another user (uid 4242)"},
        {"lines folder open to others", [&] { ASSERT_EQ(::mkdir(root.c_str(), 0777), 0); }, root,
         "the lines folder " + root.string() + " is open to other users (permissions 0777)"},
        {"line folder of another user",
         [&] {
             ASSERT_EQ(::mkdir(root.c_str(), 0700), 0);
             ASSERT_EQ(::mkdir(line.c_str(), 0700), 0);
             ASSERT_EQ(::chown(line.c_str(), 4242, 4242), 0);
         },
         line, "the folder of line " + line.string() + " is owned by another user (uid 4242)"},
        {"line folder a link",
         [&] {
             ASSERT_EQ(::mkdir(root.c_str(), 0700), 0);
             std::filesystem::create_directory_symlink(runtime.path(), line);
         },
         line, "the folder of line " + line.string() + " is a link, not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(root);
        const mode_t mask = ::umask(0);  // the modes as planted
        c.plant();
        ::umask(mask);
        struct stat before;
        // lstat examines a planted link itself, not its target.
        ASSERT_EQ(::lstat(c.planted.c_str(), &before), 0);
        std::string cause;
        EXPECT_TRUE(lineFolderIn(runtime.path(), "bench", &cause).empty());
        EXPECT_EQ(cause, c.problem);
        struct stat after;
        ASSERT_EQ(::lstat(c.planted.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        // Nothing was put into it.
        if (S_ISDIR(after.st_mode) && c.planted == line) {
            EXPECT_TRUE(std::filesystem::is_empty(line));
        }
    }
    std::string cause;
    EXPECT_TRUE(lineFolderIn(runtime.path(), "../x", &cause).empty());
    EXPECT_EQ(cause, "\"../x\" is not a usable line name");
}

// A second process attaches to the same line and answers; once it has ended, its socket is
// cleared away by the next send.
TEST_F(VirtualLineTest, APeerProcessOnTheSameLineAnswers)
{
    // The peer program is expected next to the test executable; it is given the line folder and
    // the name peer.
    const std::string program = (platform::executableFolder() / "VirtualLinePeer").string();
    const std::string folder = line.path().string();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(folder.c_str()),
                    const_cast<char*>("peer"), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
    // Waiting for the peer's socket file shows it has attached before anything is sent.
    ASSERT_TRUE(
        testsupport::waitFor([&] { return std::filesystem::exists(line.path() / "peer.sock"); }));

    VirtualLinePort a, taken;
    attach(a, "a", instant());
    EXPECT_EQ(taken.attach(line.path(), "peer", instant()), AttachResult::InUse);
    ASSERT_EQ(a.transmit(kFrame), TransmitResult::Sent);
    LineFrame reply;
    ASSERT_TRUE(a.receive(reply, 10000));
    EXPECT_EQ(reply.sender, "peer");
    // The peer answers with the frame's bytes reversed.
    EXPECT_EQ(reply.bytes, std::vector<std::uint8_t>(kFrame.rbegin(), kFrame.rend()));
    EXPECT_TRUE(reply.fcsGood);

    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(std::filesystem::exists(line.path() / "peer.sock"));
    a.transmit(kFrame);
    EXPECT_FALSE(std::filesystem::exists(line.path() / "peer.sock"));
    EXPECT_EQ(taken.attach(line.path(), "peer", instant()), AttachResult::Attached);
}

}  // namespace
