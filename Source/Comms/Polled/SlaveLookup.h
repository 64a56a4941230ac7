#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "Comms/Polled/SecondaryStation.h"
#include "Utility/ByteSequence.h"

class CommsStatistics;
class LccLookup;
class SccDevice;
class SerialRouterLink;
class TransponderLookup;

// The 256 primary-side stations of the serial link, one per address, the poll list and the
// round-robin cursor, and what the stations share: the adapter and the broadcast queue. The poll
// list is changed only by the thread that polls or while no thread polls; the router finds a
// station through getStation from any thread.
class SlaveLookup {
public:
    static constexpr std::uint32_t kStations = 256;
    static constexpr std::uint32_t kNoCursor = 255;

    // The statistics outlive the lookup; every station counts in them.
    explicit SlaveLookup(CommsStatistics& statistics);
    virtual ~SlaveLookup();
    SlaveLookup(const SlaveLookup&) = delete;
    SlaveLookup& operator=(const SlaveLookup&) = delete;

    // Once, after the router exists: station i for address i, each reporting to the router.
    void createStations(SerialRouterLink& router);

    void addToPollList(std::uint8_t address, bool isOutstation);
    void addToPollListForScan(std::uint8_t address);
    void removeFromPollList(std::uint8_t address);
    void clearPollList();
    // Each loads the addresses with a configured device, puts the cursor on the first of them and
    // returns its station (none when the list is empty).
    SecondaryStation* loadFromLcc(const LccLookup& lcc);
    SecondaryStation* loadFromTransponder(const TransponderLookup& transponder);
    // Addresses 1..254, for an auto scan.
    SecondaryStation* pollAllAddresses();

    // The station when its address is in the poll list.
    SecondaryStation* getStation(std::uint8_t address) const;
    // The next listed station after the cursor, round robin; none for an empty list.
    SecondaryStation* nextStation();
    bool isLinkUp(std::uint8_t address) const;
    std::uint32_t getPollCount() const { return m_pollCount.load(); }
    std::uint32_t getCursor() const { return m_cursor; }
    bool isInPollList(std::uint8_t address) const { return m_inPollList[address].load(); }

    // What all stations share. The adapter is replaced only while no thread polls (refused and
    // reported otherwise).
    bool setSccDevice(SccDevice* adapter);
    SccDevice* getSccDevice() const { return m_shared.adapter.get(); }
    // The adapter's line rate; false without an adapter.
    bool setBaudRate(std::int32_t baud);
    // One complete I-field for a UI frame to address 255; false (not queued) when it would not
    // fit in one frame.
    bool queueBroadcast(const ByteSequence& infoField);
    // [0xFF, header byte 1, 0, 0] and the message, in one packet.
    bool queueBroadcastWithHeader(std::uint8_t headerByte1, const ByteSequence& message);
    std::uint32_t getQueuedBroadcasts() { return m_shared.broadcasts.size(); }
    SecondaryStationShared& shared() { return m_shared; }

private:
    SecondaryStation* loadFirst();
    SecondaryStation* findFrom(std::uint32_t& position) const;

    CommsStatistics& m_statistics;
    SecondaryStationShared m_shared;
    std::array<std::unique_ptr<SecondaryStation>, kStations> m_stations;
    std::array<std::atomic<bool>, kStations> m_inPollList{};
    std::atomic<std::uint32_t> m_pollCount{0};
    std::uint32_t m_cursor = kNoCursor;
};
