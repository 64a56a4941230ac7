/*
 * Keeps one primary-side station per address, plus a poll list made of per-address flags and a
 * count. nextStation walks the list round robin from a cursor. The add functions reset a station
 * only when its address joins the list. The count lets findFrom give up at once on an empty list,
 * and removing the last address parks the cursor at kNoCursor so the next walk starts from address
 * 0. The load functions clear the list, add the configured addresses and put the cursor on the
 * first listed one.
 */
#include "Comms/Polled/SlaveLookup.h"

#include "Comms/Adapters/SccDevice.h"
#include "Platform/Assert.h"
#include "Protocol/StationModelLookup.h"

SlaveLookup::SlaveLookup(CommsStatistics& statistics) : m_statistics(statistics) {}

SlaveLookup::~SlaveLookup() = default;

void SlaveLookup::createStations(SerialRouterLink& router)
{
    // Precondition: called once. A second call trips the assertion because station 0 already
    // exists.
    VESK_ASSERT(!m_stations[0]);
    for (std::uint32_t address = 0; address < kStations; ++address) {
        m_stations[address] = std::make_unique<SecondaryStation>(static_cast<std::uint8_t>(address),
                                                                 router, m_shared, m_statistics);
    }
}

void SlaveLookup::addToPollList(std::uint8_t address, bool isOutstation)
{
    // An address that is already listed, or has no station, changes nothing. This way the count
    // rises once per address and a listed station is never reset under the poller.
    if (m_inPollList[address].load() || !m_stations[address])
        return;
    m_stations[address]->reset();
    // isOutstation false gives a transponder station.
    if (isOutstation)
        m_stations[address]->setOutstationKind();
    else
        m_stations[address]->setTransponderKind();
    m_inPollList[address].store(true);
    m_pollCount.fetch_add(1);
}

void SlaveLookup::addToPollListForScan(std::uint8_t address)
{
    // Same as addToPollList, except no kind is set here.
    if (m_inPollList[address].load() || !m_stations[address])
        return;
    m_stations[address]->reset();
    m_inPollList[address].store(true);
    m_pollCount.fetch_add(1);
}

void SlaveLookup::removeFromPollList(std::uint8_t address)
{
    // Unlisted addresses return early, so the count drops only for a real removal.
    if (!m_inPollList[address].load())
        return;
    m_inPollList[address].store(false);
    // fetch_sub yields the count before the decrement, so 1 means this was the last address.
    // kNoCursor (255) makes nextStation's +1 wrap round to 0.
    if (m_pollCount.fetch_sub(1) == 1)
        m_cursor = kNoCursor;
}

void SlaveLookup::clearPollList()
{
    for (std::uint32_t address = 0; address < kStations; ++address)
        removeFromPollList(static_cast<std::uint8_t>(address));
}

SecondaryStation* SlaveLookup::loadFirst()
{
    // The search starts at 0 inclusive, so address 0 is found when it is listed. findFrom then
    // moves the cursor onto the address it returns.
    m_cursor = 0;
    return findFrom(m_cursor);
}

SecondaryStation* SlaveLookup::loadFromLcc(const LccLookup& lcc)
{
    clearPollList();
    for (std::uint32_t address = 0; address < kStations; ++address) {
        // false here means the LCC's transponders are polled as transponder stations.
        if (lcc.findTransponder(static_cast<std::uint8_t>(address)))
            addToPollList(static_cast<std::uint8_t>(address), false);
    }
    return loadFirst();
}

SecondaryStation* SlaveLookup::loadFromTransponder(const TransponderLookup& transponder)
{
    clearPollList();
    for (std::uint32_t address = 0; address < kStations; ++address) {
        if (transponder.findStaticOutstation(static_cast<std::uint8_t>(address)))
            addToPollList(static_cast<std::uint8_t>(address), true);
    }
    return loadFirst();
}

SecondaryStation* SlaveLookup::pollAllAddresses()
{
    clearPollList();
    // Addresses 0 and 255 are left out; 255 is the address that queued broadcasts go to.
    for (std::uint32_t address = 1; address <= 254; ++address)
        addToPollListForScan(static_cast<std::uint8_t>(address));
    return loadFirst();
}

SecondaryStation* SlaveLookup::getStation(std::uint8_t address) const
{
    return m_inPollList[address].load() ? m_stations[address].get() : nullptr;
}

SecondaryStation* SlaveLookup::findFrom(std::uint32_t& position) const
{
    // An empty list returns at once instead of scanning all 256 flags.
    if (m_pollCount.load() == 0)
        return nullptr;
    // Scans at most one full lap, starting at position inclusive. Example: with list {5, 9} and
    // position 10, addresses 10..255 and 0..4 are passed over, 5 is returned and position becomes
    // 5.
    for (std::uint32_t step = 0; step < kStations; ++step) {
        const std::uint32_t address = (position + step) % kStations;
        if (m_inPollList[address].load()) {
            position = address;
            return m_stations[address].get();
        }
    }
    // Reached only if the count was nonzero but no flag was found set during the lap.
    return nullptr;
}

SecondaryStation* SlaveLookup::nextStation()
{
    // Steps past the current station first, so it is returned again only when it is the only one
    // listed. With {5, 9} and cursor 5, the search starts at 6 and returns 9.
    m_cursor = (m_cursor + 1) % kStations;
    return findFrom(m_cursor);
}

bool SlaveLookup::isLinkUp(std::uint8_t address) const
{
    const SecondaryStation* station = getStation(address);
    // False both for unlisted addresses and for listed ones whose link is down.
    return station && station->isLinkUp();
}

bool SlaveLookup::setSccDevice(SccDevice* adapter)
{
    return m_shared.adapter.set(adapter);
}

bool SlaveLookup::setBaudRate(std::int32_t baud)
{
    SccDevice* adapter = m_shared.adapter.get();
    // False when there is no adapter, or when the adapter refuses the rate.
    return adapter && adapter->setBaudRate(baud);
}

bool SlaveLookup::queueBroadcast(const ByteSequence& infoField)
{
    // Fields up to and including kMaxInfoFieldSize bytes are queued; each queued field goes out
    // whole in one UI frame.
    if (infoField.size() > SDLCFrame::kMaxInfoFieldSize)
        return false;
    m_shared.broadcasts.push(infoField);
    return true;
}

bool SlaveLookup::queueBroadcastWithHeader(std::uint8_t headerByte1, const ByteSequence& message)
{
    ByteSequence field;
    // Four header bytes come before the message, so queueBroadcast accepts the field only if the
    // message is at most kMaxInfoFieldSize - 4 bytes.
    field.reserve(4 + message.size());
    field.append(static_cast<std::uint8_t>(0xFF));
    field.append(headerByte1);
    field.append(static_cast<std::uint8_t>(0x00));
    field.append(static_cast<std::uint8_t>(0x00));
    field.append(message);
    return queueBroadcast(field);
}
