#pragma once

#include <atomic>
#include <cstdint>

// The Engineer's Terminal COM port and line speed that the main window's menus choose: the
// script driver of ENGTERM takes them at the start of every run and stores a speed a script's
// BAUD sets, so that later runs and the next terminal connection start at it. The GUI thread
// writes while a driver thread reads, hence the atomics.
//
// The script processor holds the program's one; the terminal's menus and the driver are handed it.
class GlobalParaSetting {
public:
    static constexpr std::int32_t kDefaultBaudRate = 9600;
    static constexpr std::int32_t kDefaultComPort = 1;

    GlobalParaSetting() = default;
    GlobalParaSetting(const GlobalParaSetting&) = delete;
    GlobalParaSetting& operator=(const GlobalParaSetting&) = delete;

    void setBaudRate(std::int32_t baud) { m_baudRate.store(baud); }
    void setComPort(std::int32_t port) { m_comPort.store(port); }
    std::int32_t getBaudRate() const { return m_baudRate.load(); }
    std::int32_t getComPort() const { return m_comPort.load(); }

private:
    std::atomic<std::int32_t> m_baudRate{kDefaultBaudRate};
    std::atomic<std::int32_t> m_comPort{kDefaultComPort};
};
