#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "Comms/Polled/SimSecondaryStation.h"
#include "Comms/Polled/StationAdapter.h"

class CommsStatistics;
class LccLookup;
class SccDevice;
class SerialRouterLink;
class TransponderLookup;

// The 256 simulated secondary stations, one per address, which of them are simulated at
// present, and the adapter all of them answer through. The active flags are changed while no
// driver runs or by the thread that drives the stations; getStation may be called from any
// thread.
class SimSlaveLookup {
public:
    static constexpr std::uint32_t kStations = 256;
    // Kinds for activate.
    static constexpr std::int32_t kOutstationKind = 0;
    static constexpr std::int32_t kTransponderKind = 1;

    explicit SimSlaveLookup(CommsStatistics& statistics);
    virtual ~SimSlaveLookup();
    SimSlaveLookup(const SimSlaveLookup&) = delete;
    SimSlaveLookup& operator=(const SimSlaveLookup&) = delete;

    void createStations(SerialRouterLink& router);

    // An inactive address with a station: marked, its station reset and given its kind (1 a
    // transponder, any other an outstation).
    void activate(std::uint8_t address, std::int32_t kind);
    void deactivate(std::uint8_t address);
    void clear();
    SimSecondaryStation* getStation(std::uint8_t address) const;
    void loadFromLcc(const LccLookup& lcc);
    void loadFromTransponder(const TransponderLookup& transponder);

    // The adapter every simulated station answers through; replaced only while no thread drives
    // the stations (refused and reported otherwise).
    bool setSccDevice(SccDevice* adapter);
    SccDevice* getSccDevice() const { return m_adapter.get(); }
    StationAdapter& adapter() { return m_adapter; }

private:
    CommsStatistics& m_statistics;
    StationAdapter m_adapter;
    std::array<std::unique_ptr<SimSecondaryStation>, kStations> m_stations;
    std::array<std::atomic<bool>, kStations> m_active{};
};
