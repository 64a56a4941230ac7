#pragma once

#include <string>

// What the start-up checks ask of the operating system: whether it is one the program runs on,
// and whether the user may do what the HD717 card's driver needs (root, or the network
// administration capability).
namespace platform {

class PlatformInfo {
public:
    virtual ~PlatformInfo() = default;
    virtual bool isSupported() const = 0;
    virtual bool isAdministrator() const = 0;
};

class LinuxPlatformInfo : public PlatformInfo {
public:
    bool isSupported() const override { return true; }
    bool isAdministrator() const override;
};

class FakePlatformInfo : public PlatformInfo {
public:
    FakePlatformInfo(bool supported, bool administrator)
        : m_supported(supported),
          m_administrator(administrator)
    {
    }
    bool isSupported() const override { return m_supported; }
    bool isAdministrator() const override { return m_administrator; }

private:
    bool m_supported;
    bool m_administrator;
};

// Whether the "CapEff:" line of a /proc/<pid>/status text has the capability bit set; false when
// the line is missing or not hexadecimal.
bool hasEffectiveCapability(const std::string& statusText, int capability);

// CAP_NET_ADMIN's number.
inline constexpr int kCapNetAdmin = 12;

}  // namespace platform
