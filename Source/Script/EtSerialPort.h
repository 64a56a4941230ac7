#pragma once

#include <cstddef>
#include <cstdint>

// The COM port of the Engineer's Terminal script driver: what the driver does to its line, so
// that tests script a fake and the program adapts the terminal's own serial port. Used by the
// driver's thread alone.
class EtSerialPort {
public:
    virtual ~EtSerialPort() = default;

    // Opens COM n for exclusive use at the stored line speed; an open port is closed first.
    // False when it cannot be opened (the port stays closed).
    virtual bool open(std::int32_t comPort) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Applied at once when open, else at the next open.
    virtual void setBaudRate(std::int32_t baud) = 0;
    virtual std::int32_t getBaudRate() const = 0;
    // One block; true only when every byte went out within the port's write limit.
    virtual bool write(const std::uint8_t* bytes, std::size_t count) = 0;
    // Waits about 1 ms for one byte; false when none came (or the port is closed).
    virtual bool readByte(std::uint8_t& byte) = 0;
    virtual void setDtr(bool on) = 0;
    // 0 RTS on, 1 RTS off, 2 RTS handshake.
    virtual void setRtsMode(std::int32_t mode) = 0;
    // 0 CTS, 1 DSR; false for anything else and when the lines cannot be read.
    virtual bool getModemSignal(std::int32_t which) = 0;
};
