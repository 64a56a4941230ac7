#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/VendorLinePort.h"

// Our stand-in for the SL3612 card's driver, reached through a small Win32-style serial layer:
// the device opened by name ("\\.\SeaMAC0"), its DCB and comm time-outs, one whole frame per
// ReadFile/WriteFile, EscapeCommFunction for RTS and DTR, the four DeviceIoControl codes the
// adapter uses, and a per-thread last error. Each device sits on a line port; what arrived there
// is taken in on every call. Every call takes the driver's one lock once and calls nothing that
// takes it again.
namespace platform::win32 {

using HANDLE = void*;
using DWORD = std::uint32_t;
using BOOL = int;
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~std::uintptr_t{0});

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// The error codes the adapter compares, and those of the stand-in's own failures.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_FUNCTION = 1;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_CRC = 23;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_SEM_TIMEOUT = 121;
constexpr DWORD ERROR_MORE_DATA = 234;
constexpr DWORD ERROR_IO_DEVICE = 1117;

constexpr std::uint8_t NOPARITY = 0;
constexpr std::uint8_t RTS_CONTROL_DISABLE = 0;
constexpr std::uint8_t RTS_CONTROL_ENABLE = 1;
constexpr std::uint8_t RTS_CONTROL_HANDSHAKE = 2;
constexpr std::uint8_t RTS_CONTROL_TOGGLE = 3;

constexpr DWORD SETRTS = 3;
constexpr DWORD CLRRTS = 4;
constexpr DWORD SETDTR = 5;
constexpr DWORD CLRDTR = 6;

// The driver's control codes.
constexpr DWORD kIoctlGetConfig = 0x9C412054u;
constexpr DWORD kIoctlSetConfig = 0x9C41A01Cu;
constexpr DWORD kIoctlSetIdleMode = 0x9C41A058u;
constexpr DWORD kIoctlGetDtrRts = 0x1B0078u;
constexpr std::size_t kConfigBlockSize = 188;

// The line settings of a serial device; the stand-in keeps every field it is given.
struct DCB {
    DWORD BaudRate = 9600;
    bool fBinary = true;
    bool fParity = false;
    bool fOutxCtsFlow = false;
    bool fOutxDsrFlow = false;
    std::uint8_t fDtrControl = 0;
    std::uint8_t fRtsControl = RTS_CONTROL_ENABLE;
    std::uint8_t ByteSize = 8;
    std::uint8_t Parity = NOPARITY;
    std::uint8_t StopBits = 0;
};

struct COMMTIMEOUTS {
    DWORD ReadIntervalTimeout = 0;
    DWORD ReadTotalTimeoutMultiplier = 0;
    DWORD ReadTotalTimeoutConstant = 0;
    DWORD WriteTotalTimeoutMultiplier = 0;
    DWORD WriteTotalTimeoutConstant = 0;
};

HANDLE CreateFileA(const char* fileName, DWORD access, DWORD shareMode, void* security,
                   DWORD disposition, DWORD flags, HANDLE templateFile);
BOOL CloseHandle(HANDLE handle);
BOOL GetCommState(HANDLE handle, DCB* dcb);
BOOL SetCommState(HANDLE handle, const DCB* dcb);
BOOL GetCommTimeouts(HANDLE handle, COMMTIMEOUTS* timeouts);
BOOL SetCommTimeouts(HANDLE handle, const COMMTIMEOUTS* timeouts);
BOOL ReadFile(HANDLE handle, void* buffer, DWORD toRead, DWORD* read, void* overlapped);
BOOL WriteFile(HANDLE handle, const void* buffer, DWORD toWrite, DWORD* written, void* overlapped);
BOOL EscapeCommFunction(HANDLE handle, DWORD function);
BOOL DeviceIoControl(HANDLE handle, DWORD code, const void* in, DWORD inSize, void* out,
                     DWORD outSize, DWORD* returned, void* overlapped);
DWORD GetLastError();
void SetLastError(DWORD code);

// The errno of the same meaning as a code above (0 for 0), for texts made with strerror.
int errnoFromError(DWORD code);

// Makes a device of that name ("SeaMAC0") exist, on a line port it keeps; without a port the
// device is held by another process and opening it fails with ERROR_ACCESS_DENIED.
void attachDevice(const std::string& name, std::shared_ptr<VendorLinePort> port);
// Makes a device exist whose line port is taken when it is opened and let go when its handle is
// closed. A port another process holds makes the open fail with ERROR_ACCESS_DENIED, a line that
// cannot be used with ERROR_IO_DEVICE.
void attachDeviceOnDemand(const std::string& name, LinePortOpener opener);
// Removes every device (handles still open fail with ERROR_INVALID_HANDLE from then on).
void detachDevices();
// The devices of the program (from the lines file), asked for on the first CreateFileA with no
// device attached. The source runs with no lock of the driver held. Returns the previous one.
struct DeviceSlot {
    std::string name;
    LinePortOpener opener;
};
using DeviceSource = std::function<std::vector<DeviceSlot>()>;
DeviceSource setDeviceSource(DeviceSource source);

// What a test may look at.
struct DeviceState {
    bool present = false;
    bool open = false;
    bool rts = false;
    bool dtr = false;
    DWORD idleMode = 0;
    DCB dcb;
    std::uint8_t config[kConfigBlockSize] = {};
    std::uint32_t framesWritten = 0;
};
DeviceState deviceState(const std::string& name);

}  // namespace platform::win32
