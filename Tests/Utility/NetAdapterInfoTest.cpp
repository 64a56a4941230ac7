/*
 * Tests adapter listing through NetAdapterInfo and address changes through addIpAddressToAdapter,
 * deleteIpAddress and addIpAddressErrorText. The first tests use a fake IP helper that a fixture
 * installs; each test reshapes it with setAdapters, setListResult or forceAddResult, then checks
 * what reached it through addCalls, deleteCalls and heldCount. The later tests use the real Linux
 * helper. Tests that change addresses run in a forked child moved into new user and network
 * namespaces, so only a private network stack is altered. The child sends back a verdict string,
 * which expectPass turns into a pass, a skip or a failure.
 */
#include "Utility/NetAdapterInfo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every add failure message starts with this text, so the tests compare against kPrefix plus the
// text for each refusal code.
const std::string kPrefix = "ERROR --- Unable to add ip address to adaptor, ";

platform::AdapterRecord adapter(const std::string& name, std::uint32_t index,
                                std::uint32_t type = platform::kAdapterEthernet)
{
    platform::AdapterRecord record;
    record.name = name;
    record.description = name + " adapter";
    record.interfaceIndex = index;
    record.type = type;
    record.gateway = "0.0.0.0";
    return record;
}

// The fixture lists loopback first and Ethernet second, so a position passed to getAdapter or
// addIpAddressToAdapter differs from the interface index: position 1 is eth0 with index 2.
class NetAdapterInfoFake : public ::testing::Test {
protected:
    NetAdapterInfoFake()
    {
        auto lan = adapter("eth0", 2);
        lan.hardwareAddress = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
        lan.addresses = {{"192.168.0.2", "255.255.255.0"}};
        lan.gateway = "192.168.0.1";
        lan.dhcpServer = "192.168.0.254";
        lan.primaryWinsServer = "192.168.0.253";
        host.fake.setAdapters({adapter("lo", 1, platform::kAdapterLoopback), lan});
    }
    // Tests configure the fake through host.fake and read back the calls it received.
    platform::ScopedFakeIpHelper host;
};

}  // namespace

// getAdapter takes a position in listing order and fills the record and both strings only when
// that position exists.
TEST_F(NetAdapterInfoFake, ListsEveryFieldOfEachAdapterInOrder)
{
    NetAdapterInfo info;
    std::string error;
    ASSERT_TRUE(info.load(error));
    EXPECT_EQ(info.getNumberOfAdapters(), 2u);

    ADAPTERINFO record;
    std::string name;
    std::string description;
    ASSERT_TRUE(info.getAdapter(1, record, name, description));
    EXPECT_EQ(name, "eth0");
    EXPECT_EQ(description, "eth0 adapter");
    // Six bytes are shown as uppercase hex pairs joined by colons.
    EXPECT_EQ(record.hardwareAddress, "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(record.type, "Ethernet");
    EXPECT_EQ(record.interfaceIndex, 2u);
    EXPECT_EQ(record.addressCount, 1);
    EXPECT_EQ(record.ipAddresses[0], "192.168.0.2");
    EXPECT_EQ(record.subnetMask, "255.255.255.0");
    EXPECT_EQ(record.gateway, "192.168.0.1");
    EXPECT_EQ(record.dhcpServer, "192.168.0.254");
    EXPECT_EQ(record.primaryWinsServer, "192.168.0.253");

    ASSERT_TRUE(info.getAdapter(0, record, name, description));
    EXPECT_EQ(name, "lo");
    EXPECT_EQ(record.type, "LOOPBACK");
    // lo was given no hardware bytes, yet it still shows six zero pairs. Its empty DHCP and WINS
    // fields show as "N/A".
    EXPECT_EQ(record.hardwareAddress, "00:00:00:00:00:00");
    EXPECT_EQ(record.dhcpServer, "N/A");
    EXPECT_EQ(record.primaryWinsServer, "N/A");
    EXPECT_EQ(record.addressCount, 0);

    // No adapter there: the outputs stay as they were.
    name = "kept";
    // With two adapters, only positions 0 and 1 exist, so 2 and -1 are both rejected.
    EXPECT_FALSE(info.getAdapter(2, record, name, description));
    EXPECT_FALSE(info.getAdapter(-1, record, name, description));
    EXPECT_EQ(name, "kept");
}

// Known type numbers map to fixed names. For 131 and 71 no name applies and getAdapter leaves
// record.type as it found it.
TEST_F(NetAdapterInfoFake, TypeNumbersGiveTheirNamesAndOthersLeaveTheTypeAlone)
{
    const std::pair<std::uint32_t, const char*> cases[] = {
        {1, "Other"},     {6, "Ethernet"}, {9, "Tokenring"},  {15, "FDDI"},    {23, "PPP"},
        {24, "LOOPBACK"}, {28, "SLIP"},    {131, "previous"}, {71, "previous"}};
    for (const auto& [type, text] : cases) {
        host.fake.setAdapters({adapter("x", 3, type)});
        NetAdapterInfo info;
        std::string error;
        ASSERT_TRUE(info.load(error));
        ADAPTERINFO record;
        // This seed reveals whether getAdapter wrote the type at all.
        record.type = "previous";
        std::string name;
        std::string description;
        ASSERT_TRUE(info.getAdapter(0, record, name, description));
        EXPECT_EQ(record.type, text) << type;
    }
}

// The record holds 256 addresses at most; the extra 44 of the 300 are dropped, not an error.
TEST_F(NetAdapterInfoFake, RecordHoldsAtMostItsRoomOfAddresses)
{
    auto many = adapter("eth0", 2);
    for (int i = 0; i < 300; ++i)
        many.addresses.push_back({platform::ipv4Text(0x0A000000u + i), "255.0.0.0"});
    host.fake.setAdapters({many});
    NetAdapterInfo info;
    std::string error;
    ASSERT_TRUE(info.load(error));
    ADAPTERINFO record;
    std::string name;
    std::string description;
    ASSERT_TRUE(info.getAdapter(0, record, name, description));
    EXPECT_EQ(record.addressCount, 256);
    EXPECT_EQ(record.ipAddresses[255], "10.0.0.255");
    // The record has a single subnetMask field even when an adapter has many addresses.
    EXPECT_EQ(record.subnetMask, "255.0.0.0");
}

// Each list failure gives its own error text, and load leaves no adapters behind.
TEST_F(NetAdapterInfoFake, ListFailuresGiveTheirTexts)
{
    const std::pair<platform::AdapterListResult, const char*> cases[] = {
        {platform::AdapterListResult::NotSupported,
         "The system not support GetAdaptersInfo API function!"},
        {platform::AdapterListResult::NoData, "No net device information!"},
        {platform::AdapterListResult::Failed, "Unknown error!"}};
    for (const auto& [result, text] : cases) {
        host.fake.setListResult(result);
        NetAdapterInfo info;
        std::string error;
        EXPECT_FALSE(info.load(error));
        EXPECT_EQ(error, text);
        EXPECT_EQ(info.getNumberOfAdapters(), 0u);
    }
}

TEST_F(NetAdapterInfoFake, AddTakesTheAddressBeforeThePortOnTheChosenAdapter)
{
    std::uint32_t context = 99;
    std::string message = "left over";
    ASSERT_TRUE(addIpAddressToAdapter(1, "192.168.0.5:10001", "255.255.255.0", context, message));
    EXPECT_NE(context, 0u);
    // On success, addIpAddressToAdapter clears the message and sets a nonzero context.
    EXPECT_EQ(message, "");  // nothing to report on success
    ASSERT_EQ(host.fake.addCalls().size(), 1u);
    EXPECT_EQ(host.fake.addCalls()[0].interfaceIndex, 2u);
    EXPECT_EQ(host.fake.addCalls()[0].address, 0xC0A80005u);
    EXPECT_EQ(host.fake.addCalls()[0].mask, 0xFFFFFF00u);

    // The host has it now: a second add succeeds with nothing to remove later.
    std::uint32_t second = 99;
    // Adding an address the host already holds still returns true but sets the context to 0.
    // Deleting a context of 0 then reports false.
    ASSERT_TRUE(addIpAddressToAdapter(1, "192.168.0.5", "255.255.255.0", second, message));
    EXPECT_EQ(second, 0u);
    EXPECT_FALSE(deleteIpAddress(second));

    // A context can be deleted once; the second attempt still goes to the helper but fails.
    EXPECT_TRUE(deleteIpAddress(context));
    EXPECT_FALSE(deleteIpAddress(context));
    EXPECT_EQ(host.fake.heldCount(), 0u);
    // A context of 0 never reaches the system.
    EXPECT_EQ(host.fake.deleteCalls(), (std::vector<std::uint32_t>{context, context}));
}

// On failure the context is reset to 0 (here from 99), and the message is kPrefix plus the code's
// text.
TEST_F(NetAdapterInfoFake, EachRefusalGivesItsCodeText)
{
    const std::pair<platform::AddAddressResult, const char*> cases[] = {
        {platform::AddAddressResult::NoDevice, "The adapter does not exist"},
        {platform::AddAddressResult::NotPermitted,
         "The user attempting to make the function call is not an administrator"},
        {platform::AddAddressResult::InvalidParameter, "One or more of the parameters is invalid"},
        {platform::AddAddressResult::NotSupported,
         "The function call is not supported on the version of Windows on which it was run"},
        {platform::AddAddressResult::Failed, "Please check the connection"}};
    for (const auto& [result, text] : cases) {
        host.fake.forceAddResult(result);
        std::uint32_t context = 99;
        std::string message;
        EXPECT_FALSE(addIpAddressToAdapter(1, "10.1.1.1", "255.0.0.0", context, message));
        EXPECT_EQ(context, 0u);
        EXPECT_EQ(message, kPrefix + text);
    }
    // Both the no-error code and any unlisted code fall back to the connection text.
    EXPECT_EQ(addIpAddressErrorText(kAddErrorNone), kPrefix + "Please check the connection");
    EXPECT_EQ(addIpAddressErrorText(kAddErrorOther), kPrefix + "Please check the connection");
}

// Where the system says more than the refusal itself, its words follow the text, with the
// address they concern.
TEST_F(NetAdapterInfoFake, TheSystemsOwnWordsFollowARefusal)
{
    // Overrides only lastAddFailure, so the helper supplies extra detail after a failed add.
    struct Explaining : platform::FakeIpHelper {
        std::string lastAddFailure() const override { return "ipv4: Invalid scope value"; }
    };
    // Installs Explaining in place of the fixture's fake for this test's scope, so it needs its
    // own adapter list.
    platform::ScopedSource<Explaining, platform::setIpHelper> explaining;
    explaining.fake.setAdapters({adapter("lo", 1, platform::kAdapterLoopback)});
    explaining.fake.forceAddResult(platform::AddAddressResult::InvalidParameter);
    std::uint32_t context = 99;
    std::string message;
    // The detail is appended in parentheses, after the address with its port removed.
    EXPECT_FALSE(addIpAddressToAdapter(0, "127.0.0.5:10001", "255.0.0.0", context, message));
    EXPECT_EQ(message, kPrefix + "One or more of the parameters is invalid (127.0.0.5: ipv4: "
                                 "Invalid scope value)");
}

// An add goes ahead only when the position resolves to a nonzero interface index. Every other case
// is reported as a missing adapter, and the helper's add is never called.
TEST_F(NetAdapterInfoFake, NoAdditionWithoutAKnownInterfaceIndex)
{
    const auto tryAdd = [](int position) {
        std::uint32_t context = 99;
        std::string message;
        const bool added =
            addIpAddressToAdapter(position, "10.1.1.1", "255.0.0.0", context, message);
        EXPECT_EQ(context, 0u);
        return added ? std::string("added") : message;
    };
    const std::string noAdapter = kPrefix + "The adapter does not exist";
    EXPECT_EQ(tryAdd(2), noAdapter);
    EXPECT_EQ(tryAdd(-1), noAdapter);
    // An adapter whose interface index is 0 counts as unknown even though it is listed.
    host.fake.setAdapters({adapter("eth0", 0)});
    EXPECT_EQ(tryAdd(0), noAdapter);
    // When listing fails, no position can be resolved.
    host.fake.setListResult(platform::AdapterListResult::Failed);
    EXPECT_EQ(tryAdd(0), noAdapter);
    EXPECT_TRUE(host.fake.addCalls().empty());
}

// The address and mask are parsed as dotted IPv4 before any call. Three parts, an octet over 255,
// an empty string, a host name or a non-numeric mask each give the invalid-parameter text.
TEST_F(NetAdapterInfoFake, UnreadableAddressOrMaskIsRefusedBeforeTheSystemSeesIt)
{
    for (const auto& [address, mask] :
         std::vector<std::pair<std::string, std::string>>{{"192.168.0", "255.255.255.0"},
                                                          {"192.168.0.300", "255.255.255.0"},
                                                          {"", "255.255.255.0"},
                                                          {"host.example", "255.255.255.0"},
                                                          {"192.168.0.5", "mask"},
                                                          {"192.168.0.5", ""}}) {
        std::uint32_t context = 99;
        std::string message;
        EXPECT_FALSE(addIpAddressToAdapter(1, address, mask, context, message)) << address;
        EXPECT_EQ(message, kPrefix + "One or more of the parameters is invalid");
    }
    EXPECT_TRUE(host.fake.addCalls().empty());
}

// ---- The real helper on this host.

TEST(NetAdapterInfoLinux, ListsLoopbackWithItsAddressInIndexOrder)
{
    NetAdapterInfo info;
    std::string error;
    ASSERT_TRUE(info.load(error)) << error;
    ADAPTERINFO record;
    std::string name;
    std::string description;
    bool foundLoopback = false;
    // Starting at 0 makes the strictly-increasing check also require the first index to be above
    // 0.
    std::uint32_t previous = 0;
    // The loop stops at the first position getAdapter rejects, so it visits every listed adapter.
    for (int i = 0; info.getAdapter(i, record, name, description); ++i) {
        EXPECT_GT(record.interfaceIndex, previous);
        previous = record.interfaceIndex;
        // On this host the description equals the name, and DHCP and WINS are always "N/A".
        EXPECT_EQ(description, name);
        EXPECT_EQ(record.dhcpServer, "N/A");
        EXPECT_EQ(record.primaryWinsServer, "N/A");
        if (name != "lo")
            continue;
        foundLoopback = true;
        EXPECT_EQ(record.type, "LOOPBACK");
        EXPECT_EQ(record.interfaceIndex, if_nametoindex("lo"));
        EXPECT_EQ(record.hardwareAddress, "00:00:00:00:00:00");
        ASSERT_GE(record.addressCount, 1);
        EXPECT_EQ(record.ipAddresses[0], "127.0.0.1");
        EXPECT_EQ(record.subnetMask, "255.0.0.0");
        EXPECT_EQ(record.gateway, "0.0.0.0");
    }
    EXPECT_TRUE(foundLoopback);
}

namespace {

// Runs the body in a forked child after moving it into new namespaces; the child's verdict
// comes back through a pipe: "" for a pass, "SKIP ..." or a failure text.
std::string runInNamespaces(int flags, std::string (*body)())
{
    // The pipe is made before fork so that the parent and the child share both ends.
    int channel[2];
    if (::pipe(channel) != 0)
        return std::string("pipe: ") + std::strerror(errno);
    const pid_t child = ::fork();
    if (child < 0)
        return std::string("fork: ") + std::strerror(errno);
    if (child == 0) {
        ::close(channel[0]);
        std::string verdict;
        // unshare applies only to the child, so the test process keeps its original namespaces.
        if (::unshare(flags) != 0) {
            // EINVAL: the child has threads of its own (a sanitizer's), which a new user
            // namespace does not allow.
            const int error = errno;
            verdict = std::string("SKIP new namespaces are not permitted here: ") +
                      std::strerror(error) +
                      (error == EINVAL ? " (the process has more than one thread)" : "");
        } else {
            verdict = body();
        }
        // The write loop handles partial writes. On an error it stops and the parent gets a
        // shortened verdict.
        const char* p = verdict.data();
        std::size_t left = verdict.size();
        while (left > 0) {
            const ssize_t n = ::write(channel[1], p, left);
            if (n <= 0)
                break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    // Having closed its write end, the parent sees read return 0 once the child's end closes; if
    // the parent kept its write end open, the loop would never end.
    std::string verdict;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        verdict.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that crashes or exits nonzero fails the test, whatever it managed to write.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child ended abnormally";
    return verdict;
}

// Returns "line N: condition" from the enclosing function, so it can only be used in functions
// returning std::string. N is the line where the check is written.
#define CHILD_CHECK(condition)                                                                     \
    do {                                                                                           \
        if (!(condition))                                                                          \
            return std::string("line ") + std::to_string(__LINE__) + ": " #condition;              \
    } while (false)

// Loads a fresh NetAdapterInfo on each call so it sees the current addresses. The record stays
// filled for further checks, such as the subnetMask after a match.
bool listed(int position, const std::string& address, ADAPTERINFO& record)
{
    NetAdapterInfo info;
    std::string error;
    std::string name;
    std::string description;
    if (!info.load(error) || !info.getAdapter(position, record, name, description))
        return false;
    for (int i = 0; i < record.addressCount; ++i) {
        if (record.ipAddresses[static_cast<std::size_t>(i)] == address)
            return true;
    }
    return false;
}

std::string addListAndDelete()
{
    NetAdapterInfo info;
    std::string error;
    CHILD_CHECK(info.load(error));
    ADAPTERINFO record;
    std::string name;
    std::string description;
    CHILD_CHECK(info.getAdapter(0, record, name, description));
    // Position 1 must then be absent.
    CHILD_CHECK(name == "lo");  // a new network namespace has its loopback only
    CHILD_CHECK(!info.getAdapter(1, record, name, description));

    std::uint32_t context = 0;
    std::string message = "left over";
    CHILD_CHECK(addIpAddressToAdapter(0, "10.20.30.40:10001", "255.255.255.0", context, message));
    CHILD_CHECK(context != 0);
    CHILD_CHECK(message.empty());
    CHILD_CHECK(listed(0, "10.20.30.40", record));
    CHILD_CHECK(record.subnetMask == "255.255.255.0");

    // Seeded with 99 so the check shows a duplicate add resetting the context to 0.
    std::uint32_t again = 99;
    CHILD_CHECK(addIpAddressToAdapter(0, "10.20.30.40", "255.255.255.0", again, message));
    CHILD_CHECK(again == 0);

    // A mask whose set bits are not contiguous is refused as an invalid parameter.
    CHILD_CHECK(!addIpAddressToAdapter(0, "10.20.30.41", "255.0.255.0", again, message));
    CHILD_CHECK(message == kPrefix + "One or more of the parameters is invalid");
    CHILD_CHECK(!addIpAddressToAdapter(1, "10.20.30.41", "255.255.255.0", again, message));
    CHILD_CHECK(message == kPrefix + "The adapter does not exist");

    CHILD_CHECK(deleteIpAddress(context));
    CHILD_CHECK(!listed(0, "10.20.30.40", record));
    CHILD_CHECK(!deleteIpAddress(context));
    return "";
}

// A loopback address (127/8) goes on with the host scope the kernel asks of it, and comes off.
std::string addLoopbackAddress()
{
    std::uint32_t context = 0;
    std::string message = "left over";
    CHILD_CHECK(addIpAddressToAdapter(0, "127.0.0.5:10001", "255.0.0.0", context, message));
    CHILD_CHECK(context != 0);
    ADAPTERINFO record;
    CHILD_CHECK(listed(0, "127.0.0.5", record));
    CHILD_CHECK(deleteIpAddress(context));
    CHILD_CHECK(!listed(0, "127.0.0.5", record));
    // An interface the kernel does not know: refused as no adapter, whatever else it says.
    platform::LinuxIpHelper helper;
    CHILD_CHECK(helper.addAddress(9999, 0x7F000006u, 0xFF000000u, context) ==
                platform::AddAddressResult::NoDevice);
    return "";
}

std::string addWithoutRights()
{
    // Only a new user namespace: the host's network is no longer ours to change.
    NetAdapterInfo info;
    std::string error;
    CHILD_CHECK(info.load(error));
    ADAPTERINFO record;
    std::string name;
    std::string description;
    // The host namespace may list several adapters in any order, so the loopback's position is
    // searched for.
    int loopback = -1;
    for (int i = 0; info.getAdapter(i, record, name, description); ++i) {
        if (name == "lo")
            loopback = i;
    }
    CHILD_CHECK(loopback >= 0);
    std::uint32_t context = 99;
    std::string message;
    const bool added = addIpAddressToAdapter(loopback, "127.77.0.1", "255.0.0.0", context, message);
    // An unexpected success is undone before the check fails, so the address is not left on the
    // host's loopback.
    if (added)
        deleteIpAddress(context);
    CHILD_CHECK(!added);
    CHILD_CHECK(context == 0);
    CHILD_CHECK(message == kPrefix + "The user attempting to make the function call is not an "
                                     "administrator");
    return "";
}

// A verdict starting with "SKIP" skips the test and shows the text after "SKIP "; any other
// non-empty verdict is a failure.
void expectPass(const std::string& verdict)
{
    if (verdict.rfind("SKIP", 0) == 0)
        GTEST_SKIP() << verdict.substr(5);
    EXPECT_EQ(verdict, "");
}

}  // namespace

TEST(NetAdapterInfoLinux, AddsListsAndDeletesInItsOwnNetwork)
{
    // A new user namespace gives the child rights over the new network namespace created with it.
    expectPass(runInNamespaces(CLONE_NEWUSER | CLONE_NEWNET, addListAndDelete));
}

TEST(NetAdapterInfoLinux, ALoopbackAddressIsAddedWithHostScope)
{
    expectPass(runInNamespaces(CLONE_NEWUSER | CLONE_NEWNET, addLoopbackAddress));
}

TEST(NetAdapterInfoLinux, AddWithoutNetworkRightsIsRefusedAsNotAdministrator)
{
    // Without a new network namespace, the child still sees the host's network but gets no rights
    // to change it.
    expectPass(runInNamespaces(CLONE_NEWUSER, addWithoutRights));
}
