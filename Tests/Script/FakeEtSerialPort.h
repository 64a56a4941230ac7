#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "Script/EtSerialPort.h"

// A scripted Engineer's Terminal port for the script driver's tests: bytes to receive, whether
// the port opens, the result of each write and the modem inputs; records every call ("open(2)",
// "setBaudRate(4800)", "write(4)", "close", ...) and every block written. Reads give no byte
// while the port is closed, as the real one does. Scripting from the test thread while a driver
// thread uses the port is safe.
class FakeEtSerialPort final : public EtSerialPort {
public:
    bool open(std::int32_t comPort) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        record("open(" + std::to_string(comPort) + ")");
        m_open = m_opens;
        if (m_open) {
            m_comPort = comPort;
            m_openedAt.push_back(m_baudRate);
        }
        return m_open;
    }
    void close() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        record("close");
        m_open = false;
    }
    bool isOpen() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_open;
    }
    void setBaudRate(std::int32_t baud) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        record("setBaudRate(" + std::to_string(baud) + ")");
        m_baudRate = baud;
    }
    std::int32_t getBaudRate() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_baudRate;
    }
    bool write(const std::uint8_t* bytes, std::size_t count) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        record("write(" + std::to_string(count) + ")");
        if (!m_open)
            return false;
        bool result = true;
        if (!m_writeResults.empty()) {
            result = m_writeResults.front();
            m_writeResults.pop_front();
        }
        if (result)
            m_writes.emplace_back(bytes, bytes + count);
        return result;
    }
    bool readByte(std::uint8_t& byte) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open || m_receive.empty())
            return false;
        byte = m_receive.front();
        m_receive.pop_front();
        return true;
    }
    void setDtr(bool on) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        record(std::string("setDtr(") + (on ? "1" : "0") + ")");
        m_dtr = on;
    }
    void setRtsMode(std::int32_t mode) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        record("setRtsMode(" + std::to_string(mode) + ")");
        m_rtsMode = mode;
    }
    bool getModemSignal(std::int32_t which) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open)
            return false;
        if (which == 0)
            return m_cts;
        if (which == 1)
            return m_dsr;
        return false;
    }

    // ---- Script.
    void setOpenResult(bool opens)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_opens = opens;
    }
    void receive(const std::vector<std::uint8_t>& bytes)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_receive.insert(m_receive.end(), bytes.begin(), bytes.end());
    }
    // The results of the next writes, in order; after them every write succeeds. A failed write
    // leaves no block on the line.
    void queueWriteResult(bool written)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_writeResults.push_back(written);
    }
    void setModemInputs(bool cts, bool dsr)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cts = cts;
        m_dsr = dsr;
    }

    // ---- Record.
    std::vector<std::string> calls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    void clearCalls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
    }
    std::vector<std::vector<std::uint8_t>> writes() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_writes;
    }
    // The line speed at each successful open, in order.
    std::vector<std::int32_t> openedAt() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_openedAt;
    }
    std::int32_t comPort() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_comPort;
    }
    bool dtr() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_dtr;
    }
    std::int32_t rtsMode() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_rtsMode;
    }
    std::size_t pendingReceive() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_receive.size();
    }

private:
    void record(std::string call) { m_calls.push_back(std::move(call)); }

    mutable std::mutex m_mutex;
    bool m_opens = true;
    bool m_open = false;
    std::int32_t m_comPort = 0;
    std::int32_t m_baudRate = 9600;
    std::deque<std::uint8_t> m_receive;
    std::deque<bool> m_writeResults;
    bool m_cts = false;
    bool m_dsr = false;
    bool m_dtr = false;
    std::int32_t m_rtsMode = 2;
    std::vector<std::string> m_calls;
    std::vector<std::vector<std::uint8_t>> m_writes;
    std::vector<std::int32_t> m_openedAt;
};
