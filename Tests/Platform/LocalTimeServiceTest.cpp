/*
 * Tests a local SNTP time service that answers UDP requests on the loopback address and is
 * controlled like a service whose configuration sits in an INI-file registry. Helpers build a
 * 48-byte client request, send it over a real socket and read 64-bit big-endian timestamps from
 * the reply. requestStart makes the service bind and answer and requestStop closes it, and
 * sntpReply is also tested on its own.
 */
#include "Platform/LocalTimeService.h"

#include <gtest/gtest.h>

#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Support/TemporaryFolder.h"
#include "Support/WaitFor.h"

using platform::IniRegistryStore;
using platform::LocalTimeService;
using platform::RegistryRoot;

namespace {

// Reads the eight bytes starting at at as one big-endian value; at + 8 must not pass the end of
// bytes.
std::uint64_t stampAt(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i)
        value = (value << 8) | bytes[at + i];
    return value;
}

// Sends one SNTP client request to 127.0.0.1:port and returns the reply (empty on none).
std::vector<std::uint8_t> askTime(std::uint16_t port, const std::vector<std::uint8_t>& request)
{
    // No bind: the kernel picks a port when sending, and the reply comes back to that port.
    const int handle = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    server.sin_port = htons(port);
    ::sendto(handle, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&server),
             sizeof server);
    std::vector<std::uint8_t> reply(512);
    pollfd p{handle, POLLIN, 0};
    ssize_t count = 0;
    if (::poll(&p, 1, 5000) > 0)
        count = ::recv(handle, reply.data(), reply.size(), 0);
    ::close(handle);
    // A poll timeout leaves count at 0 and a negative recv result is treated the same, so either
    // gives an empty reply.
    reply.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    return reply;
}

std::vector<std::uint8_t> clientRequest(std::uint64_t transmit)
{
    std::vector<std::uint8_t> request(48, 0);
    // The first byte packs leap indicator 0 in the top two bits, version 4 in the next three and
    // mode 3, client, in the low three: 0x23.
    request[0] = (0 << 6) | (4 << 3) | 3;  // version 4, client
    request[2] = 6;
    // The transmit timestamp fills bytes 40 to 47, high byte first.
    for (int i = 0; i < 8; ++i)
        request[40 + i] = static_cast<std::uint8_t>(transmit >> (56 - 8 * i));
    return request;
}

class LocalTimeServiceTest : public ::testing::Test {
protected:
    testsupport::TemporaryFolder m_folder;
    IniRegistryStore m_registry{m_folder.path() / "registry.ini"};
};

TEST_F(LocalTimeServiceTest, AnswersAClientRequestFromTheSystemClockWhileRunning)
{
    // Port 0 lets the system pick a free port, which boundPort reads back.
    LocalTimeService service(m_registry, INADDR_LOOPBACK, 0);
    EXPECT_TRUE(m_registry.keyExists(RegistryRoot::LocalMachine, platform::kTimeConfigKey));
    // AnnounceFlags 5 is what makes the reply below carry stratum 1.
    m_registry.writeDword(RegistryRoot::LocalMachine, platform::kTimeConfigKey, "AnnounceFlags", 5);
    std::int32_t state = 0;
    ASSERT_TRUE(service.queryState(state));
    EXPECT_EQ(state, platform::ServiceStopped);

    ASSERT_TRUE(service.requestStart());
    service.queryState(state);
    EXPECT_EQ(state, platform::ServiceRunning);
    const std::uint64_t before = platform::ntpTimeNow();
    const std::uint64_t sent = 0x0123456789ABCDEFULL;
    const auto reply = askTime(service.boundPort(), clientRequest(sent));
    const std::uint64_t after = platform::ntpTimeNow();

    ASSERT_EQ(reply.size(), 48u);
    EXPECT_EQ(reply[0], (4 << 3) | 4);  // version 4, server
    EXPECT_EQ(reply[1], 1);             // announced reliable: stratum 1
    EXPECT_EQ(reply[2], 6);
    // The client's transmit stamp comes back at offset 24 as the originate time, so the client can
    // match the reply to its request.
    EXPECT_EQ(stampAt(reply, 24), sent);
    EXPECT_GE(stampAt(reply, 40), before);
    EXPECT_LE(stampAt(reply, 40), after);
    // Offset 32 holds the receive time and 40 the transmit time, so receive must not follow
    // transmit, and transmit must lie between the two clock reads.
    EXPECT_LE(stampAt(reply, 32), stampAt(reply, 40));
    // The service counts the answer after sending it, so the reply can arrive first.
    EXPECT_TRUE(testsupport::waitFor([&] { return service.requestsAnswered() == 1u; }));

    const std::uint16_t port = service.boundPort();
    EXPECT_TRUE(service.requestStop());
    service.queryState(state);
    EXPECT_EQ(state, platform::ServiceStopped);
    EXPECT_FALSE(service.requestStop());
    // Nothing answers any more.
    const int handle = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    local.sin_port = htons(port);
    // This bind succeeds only if the service closed its socket when stopped.
    EXPECT_EQ(::bind(handle, reinterpret_cast<const sockaddr*>(&local), sizeof local), 0)
        << "the port is free again";
    ::close(handle);
}

TEST_F(LocalTimeServiceTest, APortItCannotBindNeverRuns)
{
    const int holder = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(holder, reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);
    socklen_t size = sizeof local;
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&local), &size);

    // The holder already owns this port, so the service cannot bind it, and requestStart returns
    // false with the state left stopped.
    LocalTimeService service(m_registry, INADDR_LOOPBACK, ntohs(local.sin_port));
    EXPECT_FALSE(service.requestStart());
    std::int32_t state = 0;
    service.queryState(state);
    EXPECT_EQ(state, platform::ServiceStopped);
    ::close(holder);
}

TEST_F(LocalTimeServiceTest, TheProgramsControlKnowsTheTimeServiceOnly)
{
    const auto control = platform::makeLocalServiceControl(m_registry, 123);
    const auto service = control->openService("W32Time");
    ASSERT_NE(service, nullptr);
    std::int32_t state = 0;
    EXPECT_TRUE(service->queryState(state));
    EXPECT_EQ(state, platform::ServiceStopped);
    EXPECT_EQ(control->openService("w32time"), nullptr);
    EXPECT_EQ(control->openService("Spooler"), nullptr);
}

TEST(SntpReply, IgnoresWhatIsNoClientRequest)
{
    std::vector<std::uint8_t> request = clientRequest(1);
    // A 47-byte packet, a packet in server mode and a null buffer each get an empty reply.
    EXPECT_EQ(platform::sntpReply(request.data(), 47, 1, 2, 1).size(), 0u);
    request[0] = (4 << 3) | 4;  // a server's packet
    EXPECT_EQ(platform::sntpReply(request.data(), request.size(), 1, 2, 1).size(), 0u);
    EXPECT_EQ(platform::sntpReply(nullptr, 48, 1, 2, 1).size(), 0u);
    request[0] = (3 << 3) | 3;  // version 3 client: answered as version 3
    // The last argument sets the stratum, here 2, and the stamps 1 and 2 land at offsets 32 and
    // 40.
    const auto reply = platform::sntpReply(request.data(), request.size(), 1, 2, 2);
    ASSERT_EQ(reply.size(), 48u);
    EXPECT_EQ(reply[0], (3 << 3) | 4);
    EXPECT_EQ(reply[1], 2);
    EXPECT_EQ(stampAt(reply, 32), 1u);
    EXPECT_EQ(stampAt(reply, 40), 2u);
}

}  // namespace
