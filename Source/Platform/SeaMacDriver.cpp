#include "Platform/SeaMacDriver.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

namespace platform::win32 {
namespace {

thread_local DWORD t_lastError = ERROR_SUCCESS;
// Why the last CreateFileA of this thread found its device's line unusable, when it was told.
thread_local std::string t_lineProblem;

struct Device {
    std::shared_ptr<VendorLinePort> port;
    // Takes the port at each open; the port goes again at close. Null: the port above is kept.
    LinePortOpener opener;
    HANDLE handle = nullptr;  // the open handle, null when closed
    DCB dcb;
    COMMTIMEOUTS timeouts;
    std::uint8_t config[kConfigBlockSize] = {};
    bool rts = false;
    bool dtr = false;
    DWORD idleMode = 7;
    std::deque<LineArrival> received;
    std::uint32_t framesWritten = 0;
    std::int32_t configuredRate = -1;
    bool configuredEcho = false;

    // Offset 4 of the block is 7 only on the RS-485 line, where the card hears itself.
    bool echo() const { return config[4] == 7; }
};

void putU32(std::uint8_t* block, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        block[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint32_t getU32(const std::uint8_t* block, std::size_t offset)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(block[offset + i]) << (8 * i);
    }
    return value;
}

// The block as the driver holds it after loading: fixed values, so tests see what is kept.
void initialBlock(std::uint8_t* block)
{
    for (std::size_t i = 0; i < kConfigBlockSize; ++i) {
        block[i] = static_cast<std::uint8_t>(0xA0 + (i % 32));
    }
    putU32(block, 4, 2);
    putU32(block, 48, 9600);
    putU32(block, 68, 0x8408);
    putU32(block, 76, 7);
}

struct Registry {
    std::mutex mutex;
    std::map<std::string, Device> devices;
    std::map<HANDLE, std::string> handles;
    std::uintptr_t nextHandle = 0x5E00;
    DeviceSource source;
    bool sourceAsked = false;
    // Held while the source is asked, so that a second caller waits for its devices; taken
    // before `mutex`, never while holding it.
    std::mutex asking;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

// The devices of the program's source, on the first open with none attached. The source is
// called without `mutex` held: it may read files and bind sockets at leisure.
void askSource(Registry& r)
{
    std::lock_guard<std::mutex> asking(r.asking);
    DeviceSource source;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        if (r.sourceAsked || !r.devices.empty() || !r.source) {
            return;
        }
        r.sourceAsked = true;
        source = r.source;
    }
    std::vector<DeviceSlot> slots = source();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (DeviceSlot& slot : slots) {
        if (r.devices.count(slot.name) != 0 || !slot.opener) {
            continue;
        }
        Device& device = r.devices[slot.name];
        device.opener = std::move(slot.opener);
        initialBlock(device.config);
    }
}

BOOL fail(DWORD code)
{
    t_lastError = code;
    return FALSE;
}

void configurePort(Device& device)
{
    const auto rate = static_cast<std::int32_t>(device.dcb.BaudRate);
    if (rate != device.configuredRate || device.echo() != device.configuredEcho) {
        device.configuredRate = rate;
        device.configuredEcho = device.echo();
        device.port->configure(rate, LineEncoding::Unset, device.echo());
    }
}

// The open device behind a handle, with the line's news taken in; null (and the error set) when
// the handle is not an open one.
Device* openDevice(Registry& r, HANDLE handle)
{
    const auto found = r.handles.find(handle);
    if (found == r.handles.end()) {
        t_lastError = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    const auto device = r.devices.find(found->second);
    if (device == r.devices.end() || device->second.handle != handle) {
        t_lastError = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    Device& d = device->second;
    configurePort(d);
    for (LineArrival& arrival : d.port->drain()) {
        d.received.push_back(std::move(arrival));
    }
    return &d;
}

// Runs a call on the open device behind a handle, under the registry's lock; FALSE (and the error
// set) when the handle is not an open one.
template <typename Call>
BOOL onOpenDevice(HANDLE handle, Call&& call)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    Device* d = openDevice(r, handle);
    if (!d) {
        return FALSE;
    }
    return call(d);
}

}  // namespace

HANDLE CreateFileA(const char* fileName, DWORD access, DWORD shareMode, void*, DWORD disposition,
                   DWORD, HANDLE)
{
    Registry& r = registry();
    t_lineProblem.clear();
    askSource(r);
    std::lock_guard<std::mutex> lock(r.mutex);
    static constexpr char kPrefix[] = "\\\\.\\";
    const std::string name = fileName ? fileName : "";
    if (name.rfind(kPrefix, 0) != 0 || disposition != OPEN_EXISTING) {
        fail(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const auto found = r.devices.find(name.substr(sizeof(kPrefix) - 1));
    if (found == r.devices.end()) {
        fail(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    Device& device = found->second;
    // One user at a time: the driver shares its device with nobody, nor with another process
    // (a device without a port is held by one).
    if (device.handle != nullptr || (!device.port && !device.opener) || shareMode != 0 ||
        (access & (GENERIC_READ | GENERIC_WRITE)) != (GENERIC_READ | GENERIC_WRITE)) {
        fail(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    if (device.opener) {
        // The opener binds a socket and takes no lock of ours.
        PortOpenResult result = PortOpenResult::Failed;
        std::string cause;
        device.port = device.opener(result, cause);
        if (!device.port) {
            if (result == PortOpenResult::InUse) {
                fail(ERROR_ACCESS_DENIED);
            } else {
                t_lineProblem = std::move(cause);
                fail(ERROR_IO_DEVICE);
            }
            return INVALID_HANDLE_VALUE;
        }
        device.configuredRate = -1;
    }
    device.handle = reinterpret_cast<HANDLE>(r.nextHandle++);
    r.handles[device.handle] = found->first;
    device.received.clear();
    device.port->drain();
    t_lastError = ERROR_SUCCESS;
    return device.handle;
}

BOOL CloseHandle(HANDLE handle)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto found = r.handles.find(handle);
    if (found == r.handles.end()) {
        return fail(ERROR_INVALID_HANDLE);
    }
    const auto device = r.devices.find(found->second);
    if (device != r.devices.end() && device->second.handle == handle) {
        // As a serial driver does on close, the modem lines drop.
        device->second.handle = nullptr;
        device->second.received.clear();
        device->second.rts = false;
        device->second.dtr = false;
        // A device opened on demand lets its line port go for another process to take.
        if (device->second.opener) {
            device->second.port.reset();
        }
    }
    r.handles.erase(found);
    return TRUE;
}

BOOL GetCommState(HANDLE handle, DCB* dcb)
{
    return onOpenDevice(handle, [&](Device* d) -> BOOL {
        if (!dcb) {
            return fail(ERROR_INVALID_PARAMETER);
        }
        *dcb = d->dcb;
        return TRUE;
    });
}

BOOL SetCommState(HANDLE handle, const DCB* dcb)
{
    return onOpenDevice(handle, [&](Device* d) -> BOOL {
        if (!dcb || dcb->BaudRate == 0 || dcb->fRtsControl > RTS_CONTROL_TOGGLE) {
            return fail(ERROR_INVALID_PARAMETER);
        }
        d->dcb = *dcb;
        putU32(d->config, 48, dcb->BaudRate);
        if (dcb->fRtsControl == RTS_CONTROL_ENABLE) {
            d->rts = true;
        } else if (dcb->fRtsControl == RTS_CONTROL_DISABLE) {
            d->rts = false;
        }
        configurePort(*d);
        return TRUE;
    });
}

BOOL GetCommTimeouts(HANDLE handle, COMMTIMEOUTS* timeouts)
{
    return onOpenDevice(handle, [&](Device* d) -> BOOL {
        if (!timeouts) {
            return fail(ERROR_INVALID_PARAMETER);
        }
        *timeouts = d->timeouts;
        return TRUE;
    });
}

BOOL SetCommTimeouts(HANDLE handle, const COMMTIMEOUTS* timeouts)
{
    return onOpenDevice(handle, [&](Device* d) -> BOOL {
        if (!timeouts) {
            return fail(ERROR_INVALID_PARAMETER);
        }
        d->timeouts = *timeouts;
        return TRUE;
    });
}

BOOL ReadFile(HANDLE handle, void* buffer, DWORD toRead, DWORD* read, void*)
{
    if (read) {
        *read = 0;
    }
    return onOpenDevice(handle, [&](Device* d) -> BOOL {
        if (!buffer || !read) {
            return fail(ERROR_INVALID_PARAMETER);
        }
        // Only the return-at-once read is offered: a frame if one waits, else nothing.
        if (d->received.empty()) {
            return TRUE;
        }
        LineArrival frame = std::move(d->received.front());
        d->received.pop_front();
        auto* out = static_cast<std::uint8_t*>(buffer);
        std::vector<std::uint8_t> bytes = std::move(frame.bytes);
        DWORD error = ERROR_SUCCESS;
        if (frame.aborted) {
            error = ERROR_IO_DEVICE;
        } else if (!frame.fcsGood) {
            bytes.push_back(frame.fcs[0]);
            bytes.push_back(frame.fcs[1]);
            error = ERROR_CRC;
        }
        if (bytes.size() > toRead) {
            bytes.resize(toRead);
            error = ERROR_MORE_DATA;
        }
        std::copy(bytes.begin(), bytes.end(), out);
        *read = static_cast<DWORD>(bytes.size());
        if (error != ERROR_SUCCESS) {
            return fail(error);
        }
        return TRUE;
    });
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD toWrite, DWORD* written, void*)
{
    if (written) {
        *written = 0;
    }
    return onOpenDevice(handle, [&](Device* d) -> BOOL {
        if (!buffer || toWrite == 0) {
            return fail(ERROR_INVALID_PARAMETER);
        }
        if (!d->port->transmit(static_cast<const std::uint8_t*>(buffer), toWrite)) {
            return fail(ERROR_SEM_TIMEOUT);
        }
        ++d->framesWritten;
        if (written) {
            *written = toWrite;
        }
        return TRUE;
    });
}

BOOL EscapeCommFunction(HANDLE handle, DWORD function)
{
    return onOpenDevice(handle, [&](Device* d) -> BOOL {
        switch (function) {
        case SETRTS:
            d->rts = true;
            return TRUE;
        case CLRRTS:
            d->rts = false;
            return TRUE;
        case SETDTR:
            d->dtr = true;
            return TRUE;
        case CLRDTR:
            d->dtr = false;
            return TRUE;
        default:
            return fail(ERROR_INVALID_PARAMETER);
        }
    });
}

BOOL DeviceIoControl(HANDLE handle, DWORD code, const void* in, DWORD inSize, void* out,
                     DWORD outSize, DWORD* returned, void*)
{
    if (returned) {
        *returned = 0;
    }
    return onOpenDevice(handle, [&](Device* d) -> BOOL {
        switch (code) {
        case kIoctlGetConfig:
            if (!out || outSize < kConfigBlockSize) {
                return fail(ERROR_INVALID_PARAMETER);
            }
            std::memcpy(out, d->config, kConfigBlockSize);
            if (returned) {
                *returned = kConfigBlockSize;
            }
            return TRUE;
        case kIoctlSetConfig: {
            if (!in || inSize < kConfigBlockSize) {
                return fail(ERROR_INVALID_PARAMETER);
            }
            const auto* block = static_cast<const std::uint8_t*>(in);
            // The polynomial must be the HDLC one; the rate is the line's.
            if (getU32(block, 68) != 0x8408 || getU32(block, 48) == 0) {
                return fail(ERROR_INVALID_PARAMETER);
            }
            std::memcpy(d->config, block, kConfigBlockSize);
            d->dcb.BaudRate = getU32(block, 48);
            d->idleMode = getU32(block, 76);
            configurePort(*d);
            return TRUE;
        }
        case kIoctlSetIdleMode: {
            if (!in || inSize < 4) {
                return fail(ERROR_INVALID_PARAMETER);
            }
            const std::uint32_t mode = getU32(static_cast<const std::uint8_t*>(in), 0);
            if (mode != 1 && mode != 7) {
                return fail(ERROR_INVALID_PARAMETER);
            }
            d->idleMode = mode;
            return TRUE;
        }
        case kIoctlGetDtrRts: {
            if (!out || outSize < 4) {
                return fail(ERROR_INVALID_PARAMETER);
            }
            const std::uint32_t lines = (d->dtr ? 1u : 0u) | (d->rts ? 2u : 0u);
            putU32(static_cast<std::uint8_t*>(out), 0, lines);
            if (returned) {
                *returned = 4;
            }
            return TRUE;
        }
        default:
            return fail(ERROR_INVALID_FUNCTION);
        }
    });
}

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD code)
{
    t_lastError = code;
}

std::string lastLineProblem()
{
    return t_lineProblem;
}

int errnoFromError(DWORD code)
{
    switch (code) {
    case ERROR_SUCCESS:
        return 0;
    case ERROR_INVALID_FUNCTION:
        return ENOSYS;
    case ERROR_FILE_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    case ERROR_CRC:
        return EBADMSG;
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    case ERROR_SEM_TIMEOUT:
        return ETIMEDOUT;
    case ERROR_MORE_DATA:
        return EMSGSIZE;
    case ERROR_IO_DEVICE:
        return EIO;
    default:
        return EIO;
    }
}

namespace {

// The device of that name made new, its old handle gone. The registry's lock is held.
Device& renewDevice(Registry& r, const std::string& name)
{
    Device& device = r.devices[name];
    if (device.handle) {
        r.handles.erase(device.handle);
    }
    device = Device();
    initialBlock(device.config);
    device.dcb.BaudRate = 9600;
    return device;
}

}  // namespace

void attachDevice(const std::string& name, std::shared_ptr<VendorLinePort> port)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    renewDevice(r, name).port = std::move(port);
}

void attachDeviceOnDemand(const std::string& name, LinePortOpener opener)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    renewDevice(r, name).opener = std::move(opener);
}

void detachDevices()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.devices.clear();
    r.handles.clear();
    r.sourceAsked = false;
}

DeviceSource setDeviceSource(DeviceSource source)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    DeviceSource previous = std::move(r.source);
    r.source = std::move(source);
    r.sourceAsked = false;
    return previous;
}

DeviceState deviceState(const std::string& name)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    DeviceState state;
    const auto found = r.devices.find(name);
    if (found == r.devices.end()) {
        return state;
    }
    const Device& d = found->second;
    state.present = true;
    state.open = d.handle != nullptr;
    state.rts = d.rts;
    state.dtr = d.dtr;
    state.idleMode = d.idleMode;
    state.dcb = d.dcb;
    std::memcpy(state.config, d.config, kConfigBlockSize);
    state.framesWritten = d.framesWritten;
    return state;
}

}  // namespace platform::win32
