#pragma once

#include <memory>

#include "ETerminal/SerialPort.h"
#include "Script/EtSerialPort.h"

namespace platform {
class SerialLine;
}

// The script driver's port over the Engineer's Terminal serial port, with the line settings the
// terminal's own driver uses: 9600 baud 8N1, 1 ms reads, writes given up after 330 ms, DTR
// enabled, RTS handshake, CTS output flow.
class EtSerialPortAdapter final : public EtSerialPort {
public:
    explicit EtSerialPortAdapter(std::unique_ptr<platform::SerialLine> line);
    ~EtSerialPortAdapter() override;

    bool open(std::int32_t comPort) override;
    void close() override;
    bool isOpen() const override;
    void setBaudRate(std::int32_t baud) override;
    std::int32_t getBaudRate() const override;
    bool write(const std::uint8_t* bytes, std::size_t count) override;
    bool readByte(std::uint8_t& byte) override;
    void setDtr(bool on) override;
    void setRtsMode(std::int32_t mode) override;
    bool getModemSignal(std::int32_t which) override;

private:
    SerialPort m_port;
};
