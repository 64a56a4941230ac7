/*
 * Checks which SCC device the factory picks at start-up from the hardware adapter kinds, with and
 * without a lines file in the executable's folder. The fixture points the executable folder and
 * XDG_RUNTIME_DIR at the test's temporary folder, so the file that is read and the socket that is
 * created both land there. It puts both back when the test ends.
 */
#include "AdapterFixture.h"

#include <cstdlib>

#include "Comms/Adapters/HardwareAdapterKinds.h"
#include "Comms/Adapters/MicroGateSccDevice.h"
#include "Platform/ExecutablePath.h"

namespace {

using namespace adaptertest;

// The program's folder and the user's runtime folder both point into the test's own folder.
class HardwareKindsTest : public AdapterFixture {
protected:
    HardwareKindsTest()
    {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        // Kept apart from m_runtime so the destructor can unset a variable that was absent,
        // instead of setting it to an empty string.
        m_hadRuntime = runtime != nullptr;
        m_runtime = runtime ? runtime : "";
        std::filesystem::create_directories(folder.path() / "run");
        ::setenv("XDG_RUNTIME_DIR", (folder.path() / "run").c_str(), 1);
        platform::overrideExecutableFolder(folder.path());
    }
    ~HardwareKindsTest() override
    {
        platform::overrideExecutableFolder({});
        if (m_hadRuntime) {
            ::setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
    }

private:
    bool m_hadRuntime = false;
    std::string m_runtime;
};

TEST_F(HardwareKindsTest, WithALinesFileTheStartUpChoiceOpensTheMicrogatePort)
{
    // The socket path checked below is built from this line's fields: the folder bench and the
    // file mgsl-1.sock.
    folder.write("VESK.LINES", "MGSL, 1, bench\n");
    SccDeviceFactory factory(services);
    factory.setHardwareKinds(hardwareAdapterKinds());
    SccDeviceFactory::Choice choice = factory.createAtStartUp(false);
    ASSERT_NE(choice.device, nullptr);
    EXPECT_EQ(choice.device->getDeviceType(), SccDeviceMicroGate);
    EXPECT_TRUE(choice.device->isOpen());
    EXPECT_TRUE(
        std::filesystem::exists(folder.path() / "run" / "vesk-lines" / "bench" / "mgsl-1.sock"));
}

TEST_F(HardwareKindsTest, WithoutALinesFileNoCardIsFoundAndTheLastKindIsUsedClosed)
{
    SccDeviceFactory factory(services);
    factory.setHardwareKinds(hardwareAdapterKinds());
    SccDeviceFactory::Choice choice = factory.createAtStartUp(false);
    ASSERT_NE(choice.device, nullptr);
    EXPECT_EQ(choice.device->getDeviceType(), SccDeviceMicroGate);
    EXPECT_FALSE(choice.device->isOpen());
}

}  // namespace
