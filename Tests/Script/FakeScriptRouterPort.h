/*
 * Records what the script runtime asks of the message router without sending anything. Each sender
 * and reply switch becomes one "name(args)" entry in a mutex-guarded list, while process only
 * bumps an atomic counter. The senders pass their name and arguments to call, which formats them
 * with the protected text overloads and hands the finished line to record, the only writer of the
 * list. The lock lets a test thread read or clear the list while a driver thread adds to it.
 */
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "Script/ScriptPorts.h"
#include "Utility/TextHelpers.h"

// A recording message router for the script runtime's tests: every call is kept as one text
// ("resetTimeouts()"), the cyclic work only counted (it runs once per pass of a driver loop).
class FakeScriptRouterPort : public ScriptRouterPort {
public:
    // Only counted, without the lock; processCount is atomic, so a test can read it while a driver
    // thread increments it.
    void process() override { ++processCount; }
    // The reset calls log a fixed text straight through record, skipping call's argument
    // formatting.
    void resetTimeouts() override { record("resetTimeouts()"); }
    void resetScriptedReplies() override { record("resetScriptedReplies()"); }
    void resetBroadcastLogged() override { record("resetBroadcastLogged()"); }

    // The senders and reply switches, each recorded with its arguments: numbers in decimal,
    // flags as 0 or 1, bytes as hex ("01 02").
    void sendDeviceData(std::uint8_t a, bool resend) override { call("sendDeviceData", a, resend); }
    void sendDeviceModificationRequest(std::uint8_t a, bool resend) override
    {
        call("sendDeviceModificationRequest", a, resend);
    }
    void sendExtendedStatusRequest(std::uint8_t a, bool resend) override
    {
        call("sendExtendedStatusRequest", a, resend);
    }
    void sendResetDeviceData(std::uint8_t a, bool resend) override
    {
        call("sendResetDeviceData", a, resend);
    }
    void sendOutstationControl(std::uint8_t a, bool resend) override
    {
        call("sendOutstationControl", a, resend);
    }
    // With no arguments, call logs "sendOutstationUpdateTime()".
    void sendOutstationUpdateTime() override { call("sendOutstationUpdateTime"); }
    void sendIpDeviceData(std::uint8_t a, const std::string& ip, bool resend) override
    {
        call("sendIpDeviceData", a, ip, resend);
    }
    void sendIpDeviceModificationRequest(std::uint8_t a, const std::string& ip,
                                         bool resend) override
    {
        call("sendIpDeviceModificationRequest", a, ip, resend);
    }
    void sendIpExtendedStatusRequest(std::uint8_t a, const std::string& ip, bool resend) override
    {
        call("sendIpExtendedStatusRequest", a, ip, resend);
    }
    void sendIpResetDeviceData(std::uint8_t a, const std::string& ip, bool resend) override
    {
        call("sendIpResetDeviceData", a, ip, resend);
    }
    void sendIpOutstationControl(std::uint8_t a, const std::string& ip, bool resend) override
    {
        call("sendIpOutstationControl", a, ip, resend);
    }
    void sendIpOutstationUpdateTime(std::uint8_t a, const std::string& ip) override
    {
        call("sendIpOutstationUpdateTime", a, ip);
    }
    void sendTprDeviceData(std::uint8_t t, std::uint8_t o) override
    {
        call("sendTprDeviceData", t, o);
    }
    void sendTprControlOutstations(std::uint8_t t, std::uint8_t o) override
    {
        call("sendTprControlOutstations", t, o);
    }
    void sendTprDeviceSoftwareRequest(std::uint8_t t, std::uint8_t o) override
    {
        call("sendTprDeviceSoftwareRequest", t, o);
    }
    void sendTprExtendedStatusDataRequest(std::uint8_t t, std::uint8_t o) override
    {
        call("sendTprExtendedStatusDataRequest", t, o);
    }
    void sendTprRequestFaultReport(std::uint8_t a, bool resend) override
    {
        call("sendTprRequestFaultReport", a, resend);
    }
    void sendTprSiteData(std::uint8_t a, bool resend) override
    {
        call("sendTprSiteData", a, resend);
    }
    void sendTprStationStatusRequest(std::uint8_t a, bool resend) override
    {
        call("sendTprStationStatusRequest", a, resend);
    }
    void sendTprReset(std::uint8_t a, bool resend) override { call("sendTprReset", a, resend); }
    void sendTprUpdateTime() override { call("sendTprUpdateTime"); }
    void sendLccDeviceData(std::uint8_t t, std::uint8_t o, const std::string& ip) override
    {
        call("sendLccDeviceData", t, o, ip);
    }
    void sendLccControlOutstations(std::uint8_t t, std::uint8_t o, const std::string& ip) override
    {
        call("sendLccControlOutstations", t, o, ip);
    }
    void sendLccDeviceSoftwareRequest(std::uint8_t t, std::uint8_t o,
                                      const std::string& ip) override
    {
        call("sendLccDeviceSoftwareRequest", t, o, ip);
    }
    void sendLccExtendedStatusDataRequest(std::uint8_t t, std::uint8_t o,
                                          const std::string& ip) override
    {
        call("sendLccExtendedStatusDataRequest", t, o, ip);
    }
    void sendLccReset(std::uint8_t a, bool resend, bool toLcc, const std::string& ip) override
    {
        call("sendLccReset", a, resend, toLcc, ip);
    }
    void sendLccRequestFaultReport(std::uint8_t a, bool resend, bool toLcc,
                                   const std::string& ip) override
    {
        call("sendLccRequestFaultReport", a, resend, toLcc, ip);
    }
    void sendLccSiteData(std::uint8_t a, bool resend, bool toLcc, const std::string& ip) override
    {
        call("sendLccSiteData", a, resend, toLcc, ip);
    }
    void sendLccStationStatusRequest(std::uint8_t a, bool resend, bool toLcc,
                                     const std::string& ip) override
    {
        call("sendLccStationStatusRequest", a, resend, toLcc, ip);
    }
    void sendLccPoll(std::uint8_t a, bool resend, const std::string& ip) override
    {
        call("sendLccPoll", a, resend, ip);
    }
    void sendLccDevicePoll(std::uint8_t a, bool resend, const std::string& ip) override
    {
        call("sendLccDevicePoll", a, resend, ip);
    }
    void sendLccUpdateTime(const std::string& ip) override { call("sendLccUpdateTime", ip); }
    void sendGenericMessage(std::uint8_t a, const ByteSequence& bytes, bool reply) override
    {
        // Arguments are logged in parameter order, so the bytes come before the reply flag.
        call("sendGenericMessage", a, bytes, reply);
    }
    void sendGenericBytes(std::uint8_t a, const ByteSequence& bytes) override
    {
        call("sendGenericBytes", a, bytes);
    }
    void sendGenericIpMessage(std::uint8_t a, const std::string& ip,
                              const ByteSequence& bytes) override
    {
        call("sendGenericIpMessage", a, ip, bytes);
    }
    void sendGenericIpReply(std::uint8_t a, const std::string& ip,
                            const ByteSequence& bytes) override
    {
        call("sendGenericIpReply", a, ip, bytes);
    }
    void sendGenericBroadcast(const ByteSequence& bytes) override
    {
        call("sendGenericBroadcast", bytes);
    }
    void setSimAutoReply(std::int32_t a, std::int32_t kind, bool on) override
    {
        call("setSimAutoReply", a, kind, on);
    }
    void setAutoAcknowledge(std::int32_t a, std::int32_t kind, bool on) override
    {
        call("setAutoAcknowledge", a, kind, on);
    }
    void setReplyDelay(std::int32_t a, std::int32_t ms) override { call("setReplyDelay", a, ms); }
    void storeScriptedReply(std::int32_t a, std::int32_t kind, const ByteSequence& bytes) override
    {
        call("storeScriptedReply", a, kind, bytes);
    }

    // Returns a copy taken under the lock, so the caller can inspect it while other threads keep
    // logging.
    std::vector<std::string> getCalls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    // Leaves processCount as it is.
    void clearCalls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
    }

    // Atomic, so it can be read from the test thread without taking m_mutex.
    std::atomic<std::uint64_t> processCount{0};

protected:
    // std::to_string promotes the byte to int, so an address logs as digits rather than a
    // character.
    static std::string text(std::uint8_t value) { return std::to_string(value); }
    static std::string text(std::int32_t value) { return std::to_string(value); }
    static std::string text(bool value) { return value ? "1" : "0"; }
    static std::string text(const std::string& value) { return value; }
    static std::string text(const ByteSequence& value) { return bytesToHex(value); }
    // The fold puts "," before every argument but the first. call("sendTprDeviceData", 3, 4)
    // yields "sendTprDeviceData(3,4)", and a call with no arguments yields "name()".
    template <typename... Args>
    void call(const std::string& name, const Args&... args)
    {
        std::string arguments;
        bool first = true;
        ((arguments += (first ? "" : ",") + text(args), first = false), ...);
        record(name + "(" + arguments + ")");
    }

    // call builds its whole line before this runs, so only the append itself happens under the
    // lock.
    void record(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(call);
    }

private:
    // mutable, so the const getCalls can lock it.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
};
