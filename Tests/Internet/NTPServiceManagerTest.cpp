/*
 * Tests NTPServiceManager against an INI-backed registry and a fake service control, then once
 * against a local time service on loopback. Each fixture test builds a manager over the same
 * registry and service and calls configureServer and restoreSettings. It then checks the registry
 * values, the service state, the stop and start request counts, and what each call returned or
 * threw. TestRegistry can hide keys, let a key open a set number of times and count writes; the
 * tests use this to force a RegistryException before or part-way through saving and writing. Waits
 * use fake ticks that advance on sleep, so a 5000 ms timeout costs no real time.
 */
#include "Internet/NTPServiceManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Platform/Clock.h"
#include "Platform/LocalTimeService.h"
#include "Support/TemporaryFolder.h"

using platform::FakeService;
using platform::IniRegistryStore;
using platform::LocalServiceControl;
using platform::RegistryRoot;

namespace {

constexpr RegistryRoot kMachine = RegistryRoot::LocalMachine;
const std::string kParameters = platform::kTimeParametersKey;
const std::string kConfig = platform::kTimeConfigKey;

// The registry file with keys that can be made unopenable, and a count of changes.
class TestRegistry : public IniRegistryStore {
public:
    using IniRegistryStore::IniRegistryStore;
    // Short-circuit: the count only drops when the failing key is asked for. With asks 1, the
    // first ask sees 1, passes and leaves 0. The second ask sees 0 and reports the key as missing,
    // as does every later one.
    bool keyExists(RegistryRoot root, const std::string& keyPath) const override
    {
        if (keyPath == m_failing && m_asksLeft-- <= 0)
            return false;
        // A hidden key looks absent whatever the file holds.
        return m_hidden.count(keyPath) == 0 && IniRegistryStore::keyExists(root, keyPath);
    }
    // The key opens `asks` more times, then no more.
    void failKeyAfter(const std::string& key, int asks)
    {
        m_failing = key;
        m_asksLeft = asks;
    }
    bool writeString(RegistryRoot root, const std::string& keyPath, const std::string& name,
                     const std::string& value) override
    {
        // Counted before the write is tried, so a failed write counts too.
        ++writes;
        return IniRegistryStore::writeString(root, keyPath, name, value);
    }
    bool writeDword(RegistryRoot root, const std::string& keyPath, const std::string& name,
                    std::uint32_t value) override
    {
        ++writes;
        return IniRegistryStore::writeDword(root, keyPath, name, value);
    }
    void hide(const std::string& key) { m_hidden.insert(key); }
    void unhide()
    {
        m_hidden.clear();
        m_failing.clear();
    }
    // Counts string and DWORD writes only. writeOriginals resets it, so a test sees only what the
    // manager wrote.
    int writes = 0;

private:
    std::set<std::string> m_hidden;
    std::string m_failing;
    // Mutable because keyExists is const yet uses up one ask each time it is called.
    mutable int m_asksLeft = 0;
};

class NTPServiceManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both keys the manager reads and writes exist from the start, so only hide() or
        // failKeyAfter() can make them fail.
        m_registry.createKey(kMachine, kParameters);
        m_registry.createKey(kMachine, kConfig);
        // Sleeps move the fake clock forward, so waiting out a service timeout returns at once and
        // the elapsed fake time can be measured.
        m_ticks.fake.setAdvanceOnSleep(true);
        // Registers the fake service under the name the manager looks up.
        m_control.install("W32Time", m_service);
    }

    void writeOriginals()
    {
        m_registry.writeString(kMachine, kParameters, "NtpServer", "time.windows.com,0x9");
        m_registry.writeString(kMachine, kParameters, "Type", "NT5DS");
        m_registry.writeDword(kMachine, kConfig, "AnnounceFlags", 10);
        // Setting up the originals must not count as writes by the manager.
        m_registry.writes = 0;
    }
    void expectOriginals()
    {
        EXPECT_EQ(m_registry.readString(kMachine, kParameters, "NtpServer"),
                  "time.windows.com,0x9");
        EXPECT_EQ(m_registry.readString(kMachine, kParameters, "Type"), "NT5DS");
        EXPECT_EQ(m_registry.readDword(kMachine, kConfig, "AnnounceFlags"), 10u);
    }
    void expectServerSettings()
    {
        EXPECT_EQ(m_registry.readString(kMachine, kParameters, "NtpServer"), "127.0.0.1");
        EXPECT_EQ(m_registry.readString(kMachine, kParameters, "Type"), "NTP");
        EXPECT_EQ(m_registry.readDword(kMachine, kConfig, "AnnounceFlags"), 5u);
    }

    // Declared before m_registry because the registry file lives in this folder: the folder is
    // built first and removed last.
    testsupport::TemporaryFolder m_folder;
    TestRegistry m_registry{m_folder.path() / "registry.ini"};
    platform::ScopedFakeTicks m_ticks{1000};
    std::shared_ptr<FakeService> m_service = std::make_shared<FakeService>();
    LocalServiceControl m_control;
};

TEST_F(NTPServiceManagerTest, RunningServiceIsConfiguredAndRestartedWithItsSettingsBack)
{
    writeOriginals();
    NTPServiceManager manager(m_control, m_registry);
    EXPECT_TRUE(manager.configureServer(5000));
    expectServerSettings();
    EXPECT_EQ(m_service->state(), platform::ServiceRunning);
    // The running service is stopped once before the writes and started again after them.
    EXPECT_EQ(m_service->stopRequests(), 1);
    EXPECT_TRUE(manager.settingsChanged());

    EXPECT_TRUE(manager.restoreSettings(5000));
    expectOriginals();
    EXPECT_EQ(m_service->state(), platform::ServiceRunning);
    EXPECT_FALSE(manager.settingsChanged());
    // Nothing is left to restore, so a second call returns false.
    EXPECT_FALSE(manager.restoreSettings(5000));
}

TEST_F(NTPServiceManagerTest, AStoppedServiceIsStartedAndLeftStoppedAfterTheRestore)
{
    writeOriginals();
    m_service->setState(platform::ServiceStopped);
    NTPServiceManager manager(m_control, m_registry);
    EXPECT_TRUE(manager.configureServer(5000));
    // A stopped service needs no stop request, yet configureServer leaves it running.
    EXPECT_EQ(m_service->stopRequests(), 0);
    EXPECT_EQ(m_service->state(), platform::ServiceRunning);
    expectServerSettings();

    // False here goes with the service being stopped again, as it was before configureServer.
    EXPECT_FALSE(manager.restoreSettings(5000));
    expectOriginals();
    EXPECT_EQ(m_service->state(), platform::ServiceStopped);
}

TEST_F(NTPServiceManagerTest, RestoreWithoutConfigureTouchesNothing)
{
    writeOriginals();
    NTPServiceManager manager(m_control, m_registry);
    EXPECT_FALSE(manager.restoreSettings(5000));
    EXPECT_EQ(m_service->stopRequests(), 0);
    EXPECT_EQ(m_service->startRequests(), 0);
    // Without a configure there is nothing saved, so nothing is written and the service is never
    // asked to stop or start.
    EXPECT_EQ(m_registry.writes, 0);
}

TEST_F(NTPServiceManagerTest, AStopThatHangsThrowsAfterTheTimeoutWithTheRegistryUntouched)
{
    writeOriginals();
    m_service->setStopHangs(true);
    NTPServiceManager manager(m_control, m_registry);
    const std::uint32_t before = m_ticks.fake.nowMs();
    // The stop hangs, so the wait runs out. The window of 5000 to 5100 fake ms checks that it
    // waits the full timeout and not much longer.
    EXPECT_THROW(manager.configureServer(5000), ServiceException);
    EXPECT_GE(m_ticks.fake.nowMs() - before, 5000u);
    EXPECT_LT(m_ticks.fake.nowMs() - before, 5100u);
    // The throw comes before any write, so the registry still holds the originals.
    EXPECT_EQ(m_registry.writes, 0);
    expectOriginals();
    EXPECT_FALSE(manager.settingsChanged());
}

TEST_F(NTPServiceManagerTest, AStartThatHangsThrowsWithTheSettingsStillRestorable)
{
    writeOriginals();
    m_service->setStartHangs(true);
    NTPServiceManager manager(m_control, m_registry);
    EXPECT_THROW(manager.configureServer(5000), ServiceException);
    // The values are already written when the start times out, and a later restore still puts the
    // originals back.
    expectServerSettings();
    m_service->setStartHangs(false);
    EXPECT_TRUE(manager.restoreSettings(5000));
    expectOriginals();
}

TEST_F(NTPServiceManagerTest, NoServiceMeansEveryStopAndStartFails)
{
    LocalServiceControl empty;
    NTPServiceManager manager(empty, m_registry);
    // With no service installed the state reads -1; when the state query itself fails it reads 0.
    EXPECT_EQ(manager.getServiceState(), -1);
    EXPECT_THROW(manager.configureServer(5000), ServiceException);
    m_service->setQueryFails(true);
    NTPServiceManager failing(m_control, m_registry);
    EXPECT_EQ(failing.getServiceState(), 0);
}

TEST_F(NTPServiceManagerTest, ARegistryFailureWhileSavingWritesNothing)
{
    writeOriginals();
    NTPServiceManager manager(m_control, m_registry);
    // The second key cannot be opened, so saving the originals fails before anything is written.
    m_registry.hide(kConfig);
    EXPECT_THROW(manager.configureServer(5000), RegistryException);
    EXPECT_FALSE(manager.settingsChanged());
    EXPECT_EQ(m_registry.writes, 0);
    EXPECT_FALSE(manager.restoreSettings(5000));
    expectOriginals();
}

TEST_F(NTPServiceManagerTest, ARegistryFailurePartWayCanStillBeRestored)
{
    writeOriginals();
    NTPServiceManager manager(m_control, m_registry);
    // The second key opens for the save, not for the write that follows.
    m_registry.failKeyAfter(kConfig, 1);
    EXPECT_THROW(manager.configureServer(5000), RegistryException);
    // The save succeeded and the first key was written before the second one failed, so there is
    // still something to restore.
    EXPECT_TRUE(manager.settingsChanged());
    EXPECT_EQ(m_registry.readString(kMachine, kParameters, "NtpServer"), "127.0.0.1");
    // The failure leaves the service stopped: it comes after the stop and before any start.
    EXPECT_EQ(m_service->state(), platform::ServiceStopped);

    m_registry.unhide();
    // Configured again while in place: the first save is what the restore gives back.
    EXPECT_TRUE(manager.configureServer(5000));
    expectServerSettings();
    m_registry.hide(kConfig);
    // A failed restore keeps the settings marked as changed, so it can be tried again.
    EXPECT_THROW(manager.restoreSettings(5000), RegistryException);
    EXPECT_TRUE(manager.settingsChanged());
    m_registry.unhide();
    EXPECT_TRUE(manager.restoreSettings(5000)) << "it was running before the first configure";
    expectOriginals();
    EXPECT_EQ(m_service->state(), platform::ServiceRunning);
}

TEST_F(NTPServiceManagerTest, ValuesMissingBeforeAreDeletedAgain)
{
    m_registry.writeString(kMachine, kParameters, "Type", "NT5DS");
    NTPServiceManager manager(m_control, m_registry);
    EXPECT_TRUE(manager.configureServer(5000));
    expectServerSettings();
    EXPECT_TRUE(manager.restoreSettings(5000));
    // A value that was absent before configure is deleted by the restore instead of keeping the
    // server value, so it reads back as absent.
    EXPECT_FALSE(m_registry.readString(kMachine, kParameters, "NtpServer"));
    EXPECT_EQ(m_registry.readString(kMachine, kParameters, "Type"), "NT5DS");
    EXPECT_FALSE(m_registry.readDword(kMachine, kConfig, "AnnounceFlags"));
}

TEST_F(NTPServiceManagerTest, RegistryValuesRoundTripAsTextAndNumber)
{
    NTPServiceManager manager(m_control, m_registry);
    const std::string longText(300, 'x');
    const std::uint8_t number[4] = {0x78, 0x56, 0x34, 0x12};
    // Eight bytes are passed with a NUL at index 3. The string type keeps text only up to the
    // first NUL, so reading it back gives "abc".
    EXPECT_TRUE(manager.writeRegistryValue(kMachine, kParameters, "Text",
                                           NTPServiceManager::kTypeString,
                                           reinterpret_cast<const std::uint8_t*>("abc\0def"), 8));
    // Four bytes in little-endian order, read back as the DWORD 0x12345678.
    EXPECT_TRUE(manager.writeRegistryValue(kMachine, kConfig, "Number",
                                           NTPServiceManager::kTypeNumber, number, 4));
    // Three bytes are too few for a number, so this write fails.
    EXPECT_FALSE(manager.writeRegistryValue(kMachine, kConfig, "Short",
                                            NTPServiceManager::kTypeNumber, number, 3));
    // Written straight to the store, not through the manager, to test reading a value larger than
    // the buffer.
    m_registry.writeString(kMachine, kParameters, "Long", longText);

    // A fresh store on the same file shows the values reached the file and are not only held in
    // memory.
    IniRegistryStore reopened(m_registry.fileName());
    EXPECT_EQ(reopened.readString(kMachine, kParameters, "Text"), "abc");
    EXPECT_EQ(reopened.readDword(kMachine, kConfig, "Number"), 0x12345678u);

    std::uint8_t buffer[256] = {};
    std::uint32_t size = sizeof buffer;
    EXPECT_TRUE(manager.readRegistryValue(kMachine, kParameters, "Text", buffer, size));
    // The size comes back as the stored text plus its NUL terminator: 3 + 1 = 4.
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), std::string("abc\0", 4));
    size = sizeof buffer;
    EXPECT_TRUE(manager.readRegistryValue(kMachine, kConfig, "Number", buffer, size));
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 4),
              std::vector<std::uint8_t>(number, number + 4));
    size = sizeof buffer;
    // 300 characters plus the terminator need 301 bytes, more than the 256-byte buffer, so the
    // read fails and reports the size it needs.
    EXPECT_FALSE(manager.readRegistryValue(kMachine, kParameters, "Long", buffer, size));
    EXPECT_EQ(size, 301u) << "the size it needs";
    size = sizeof buffer;
    // A missing value returns false, while a missing key throws.
    EXPECT_FALSE(manager.readRegistryValue(kMachine, kParameters, "Missing", buffer, size));
    EXPECT_THROW(manager.readRegistryValue(kMachine, "SYSTEM\\Nowhere", "Text", buffer, size),
                 RegistryException);
    EXPECT_THROW(manager.writeRegistryValue(kMachine, "SYSTEM\\Nowhere", "Text",
                                            NTPServiceManager::kTypeNumber, number, 4),
                 RegistryException);
}

TEST_F(NTPServiceManagerTest, ALongValueIsGivenBackWhole)
{
    const std::string longText(300, 'y');
    m_registry.writeString(kMachine, kParameters, "NtpServer", longText);
    NTPServiceManager manager(m_control, m_registry);
    EXPECT_TRUE(manager.configureServer(5000));
    EXPECT_TRUE(manager.restoreSettings(5000));
    // The 300-character value was saved whole, so the restore writes it back unshortened.
    EXPECT_EQ(m_registry.readString(kMachine, kParameters, "NtpServer"), longText);
}

// The time service itself, configured by the manager, answering on loopback.
TEST(NTPServiceManagerLocal, ConfiguredServiceAnswersSntpOnLoopback)
{
    testsupport::TemporaryFolder folder;
    IniRegistryStore registry(folder.path() / "registry.ini");
    // Port 0 lets the system choose a free port; boundPort() tells the test which one it got.
    auto service = std::make_shared<platform::LocalTimeService>(registry, INADDR_LOOPBACK, 0);
    LocalServiceControl control;
    control.install("W32Time", service);
    NTPServiceManager manager(control, registry);
    ASSERT_TRUE(manager.configureServer(5000));
    ASSERT_EQ(manager.getServiceState(), platform::ServiceRunning);

    const int handle = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    server.sin_port = htons(service->boundPort());
    // First NTP header byte: version 4 in bits 3 to 5 and mode 3, a client request. The other 47
    // bytes stay zero.
    std::uint8_t request[48] = {(4 << 3) | 3};
    ::sendto(handle, request, sizeof request, 0, reinterpret_cast<const sockaddr*>(&server),
             sizeof server);
    std::uint8_t reply[64] = {};
    pollfd p{handle, POLLIN, 0};
    // Waits up to 5000 ms for the reply, so a service that never answers fails the test instead of
    // blocking it.
    ASSERT_GT(::poll(&p, 1, 5000), 0);
    EXPECT_EQ(::recv(handle, reply, sizeof reply, 0), 48);
    ::close(handle);
    // Mode 4 marks a server reply.
    EXPECT_EQ(reply[0] & 7, 4);
    // The second byte of the reply is the stratum.
    EXPECT_EQ(reply[1], 1) << "AnnounceFlags 5: a reliable server";

    EXPECT_FALSE(manager.restoreSettings(5000)) << "it was not running before";
    EXPECT_EQ(manager.getServiceState(), platform::ServiceStopped);
}

}  // namespace
