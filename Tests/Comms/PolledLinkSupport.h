#pragma once

// What the end-to-end runs of the polled serial link share: the Data/ site, the requests the
// master's router queues on each station as its link comes up, and the replies the simulated
// side's router queues for each request it receives.

#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "Comms/Polled/SecondaryStation.h"
#include "Comms/Polled/SimSecondaryStation.h"
#include "Comms/Polled/SimSlaveLookup.h"
#include "Comms/Polled/SlaveLookup.h"
#include "Comms/PolledStationFixture.h"
#include "Support/FakeSerialRouter.h"
#include "Support/SourceTree.h"

namespace polledtest {

inline const ByteSequence kDeviceModificationRequest = bytesOf("10");
inline const ByteSequence kExtendedStatusRequest = bytesOf("11");
inline const ByteSequence kDeviceModificationReply = bytesOf("20 01 CE");
inline const ByteSequence kExtendedStatusReply = bytesOf("21 22 01 00 00 00 00 00 00 00 00");

inline std::filesystem::path dataFolder()
{
    return testsupport::sourceRoot() / "Data";
}

// As the router does: the requests go on the station of an address whose link came up.
inline void queueRequestsOnLinkUp(testsupport::FakeSerialRouter& router, SlaveLookup& lookup)
{
    router.onLinkChange = [&lookup](std::uint8_t address, bool up) {
        SecondaryStation* station = lookup.getStation(address);
        if (!up || !station)
            return;
        station->queueMessage(address * 10 + 1, kDeviceModificationRequest);
        station->queueMessage(address * 10 + 2, kExtendedStatusRequest);
    };
}

// The simulated outstations' replies, as the router queues them.
inline void answerRequests(testsupport::FakeSerialRouter& router, SimSlaveLookup& lookup)
{
    router.onReceive = [&lookup](const testsupport::FakeSerialRouter::Received& received) {
        SimSecondaryStation* station = lookup.getStation(received.address);
        if (!station || received.message.empty())
            return;
        if (received.message[0] == 0x10)
            station->queueMessage(100 + received.address, kDeviceModificationReply);
        else if (received.message[0] == 0x11)
            station->queueMessage(200 + received.address, kExtendedStatusReply);
    };
}

// Both outstations of the Data/ site's transponder 5 answered both requests, in order.
inline bool bothAnswered(const testsupport::FakeSerialRouter& masterRouter)
{
    std::map<std::uint8_t, std::vector<ByteSequence>> byAddress;
    for (const auto& received : masterRouter.received())
        byAddress[received.address].push_back(received.message);
    const std::vector<ByteSequence> expected{kDeviceModificationReply, kExtendedStatusReply};
    return byAddress.size() == 2 && byAddress[1] == expected && byAddress[2] == expected;
}

}  // namespace polledtest
