#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <poll.h>
#include <sys/types.h>

// Every system call the Microgate stand-in makes on a real SyncLink card (the kernel's synclink
// driver under the N_HDLC line discipline) goes through this seam, so tests drive the backend
// against a fake device. Results and errors are those of the calls: -1 and error() on failure.
class SyncLinkIo {
public:
    virtual ~SyncLinkIo() = default;
    virtual int open(const char* path, int flags) = 0;
    virtual int close(int fd) = 0;
    // The argument is a value or a pointer, as the request takes it.
    virtual int ioctl(int fd, unsigned long request, std::uintptr_t argument) = 0;
    // One whole frame per call under N_HDLC.
    virtual ssize_t read(int fd, void* buffer, std::size_t size) = 0;
    virtual ssize_t write(int fd, const void* data, std::size_t size) = 0;
    virtual int poll(pollfd* fds, nfds_t count, int timeoutMs) = 0;
    // errno of the last failed call on this thread.
    virtual int error() = 0;
};

// The seam as the system provides it.
std::unique_ptr<SyncLinkIo> makeSystemSyncLinkIo();
