#pragma once

#include <atomic>

class SccDevice;

// The one adapter through which every station of a lookup sends and receives. It is replaced
// only while no thread drives the stations: such a thread holds a Use for its whole run, and a
// replacement meanwhile is reported and refused, so no thread is left holding an adapter that
// its owner has just destroyed.
class StationAdapter {
public:
    // False (reported) while a thread drives the stations; the adapter is then kept.
    bool set(SccDevice* adapter);
    SccDevice* get() const { return m_adapter.load(); }
    bool inUse() const { return m_users.load() > 0; }

    class Use {
    public:
        explicit Use(StationAdapter& adapter) : m_adapter(adapter)
        {
            m_adapter.m_users.fetch_add(1);
        }
        ~Use() { m_adapter.m_users.fetch_sub(1); }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        StationAdapter& m_adapter;
    };

private:
    std::atomic<SccDevice*> m_adapter{nullptr};
    std::atomic<int> m_users{0};
};
