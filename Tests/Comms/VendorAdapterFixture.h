#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Comms/AdapterFixture.h"
#include "Platform/Clock.h"
#include "Platform/HD717Lib.h"
#include "Platform/SeaMacDriver.h"
#include "Protocol/Frames/SDLCFrame.h"
#include "Support/TemporaryFolder.h"
#include "Utility/VendorPorts/VirtualLineVendorPort.h"
#include "Utility/VirtualLine/VirtualLinePort.h"

namespace adaptertest {

// Time that moves by itself: each read of the tick count is a millisecond later and sleeps pass
// at once, so the adapters' waits and time-outs run without real time passing.
class RunningTicks : public platform::FakeTickSource {
public:
    RunningTicks() { setAdvanceOnSleep(true); }
    std::uint32_t nowMs() override
    {
        advance(1);
        return FakeTickSource::nowMs();
    }
};

class RunningMicroseconds : public platform::MicrosecondSource {
public:
    std::uint64_t nowUs() override { return m_now += 250; }

private:
    std::uint64_t m_now = 0;
};

// A line of its own for each test, in instant delivery, with a peer port that plays the other
// station and the vendor stand-ins emptied before and after.
class VendorAdapterFixture : public AdapterFixture {
protected:
    VendorAdapterFixture()
    {
        platform::hd717::setCardSource(nullptr);
        platform::win32::setDeviceSource(nullptr);
        platform::hd717::detachCards();
        platform::win32::detachDevices();
    }
    ~VendorAdapterFixture() override
    {
        platform::hd717::detachCards();
        platform::win32::detachDevices();
    }

    std::shared_ptr<VirtualLineVendorPort> linePort(const std::string& name)
    {
        auto port = VirtualLineVendorPort::attach(line.path(), name, vline::Delivery::Instant);
        EXPECT_TRUE(port) << name;
        return port;
    }

    void attachPeer(std::uint32_t rate = 4800)
    {
        vline::PortOptions options;
        options.delivery = vline::Delivery::Instant;
        options.rate = rate;
        ASSERT_EQ(peer.attach(line.path(), "peer", options), vline::AttachResult::Attached);
    }

    // The next frame the peer heard (bytes without FCS); empty when none.
    std::vector<std::uint8_t> peerHeard()
    {
        vline::LineFrame frame;
        if (!peer.receive(frame, 0)) {
            return {};
        }
        return frame.bytes;
    }
    void peerSends(const SDLCFrame& frame)
    {
        const ByteSequence bytes = frame.getBytes(false);
        ASSERT_EQ(peer.transmit(bytes.data(), bytes.size()), vline::TransmitResult::Sent);
    }

    // Alerts of one category.
    int alertsOf(AlertCategory category)
    {
        alerts.hideAll();
        alerts.setCategoryFilter(category, true);
        const int count = alerts.getCount();
        alerts.showAll();
        return count;
    }
    // The summaries of the event-log records of one type, oldest first.
    std::vector<std::string> summariesOf(LogType type) const
    {
        std::vector<std::string> found;
        for (const auto& entry : records()) {
            if (entry->getType() == type) {
                found.push_back(entry->getSummaryText());
            }
        }
        return found;
    }

    platform::ScopedSource<RunningTicks, platform::setTickSource> ticks;
    platform::ScopedSource<RunningMicroseconds, platform::setMicrosecondSource> micros;
    testsupport::TemporaryFolder line{"vesk-vl"};
    vline::VirtualLinePort peer;
};

}  // namespace adaptertest
