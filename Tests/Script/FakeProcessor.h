/*
 * The private record, query and answer helpers carry all the behaviour. A command only calls
 * record. A query calls query, which logs the call and then asks answer by name and last argument.
 * getIpAddressPart, vehicleField and alertField log and answer separately, so their answers key on
 * the first argument. Among the overrides, only setVariable, checkReceive and jumpToLabel change
 * anything beyond the call log.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Script/CheckSequence.h"
#include "Script/ProcessorInterface.h"
#include "Script/Program.h"
#include "Script/Variable.h"
#include "Utility/ByteSequence.h"
#include "Utility/TextHelpers.h"

// A recording script processor for the script tests: every call is kept as one text, the name
// and its arguments ("wait(2000)", "display(Hi,DISPLAY,1)"; byte lists in hexadecimal), answers
// of the queries are set by name (0 when unset, or a function for answers that depend on the
// argument), the variables live in a real 26-cell store, and the label operations go to the
// Program handed in with setProgram.
class FakeProcessor : public ProcessorInterface {
public:
    // Kept in call order and compared whole by the tests, so calls made during setup are removed
    // with clearCalls before the part under test runs.
    std::vector<std::string> calls;
    // Fixed answers by query name, used when answerFor has no function of that name; a name found
    // in neither table answers 0.
    std::map<std::string, std::int32_t> answers;
    // Checked before answers. The function receives the query's key argument: the last argument
    // for query-based methods, the first for getIpAddressPart, vehicleField and alertField, and 0
    // for getMode or a query without arguments.
    std::map<std::string, std::function<std::int32_t(std::int32_t)>> answerFor;
    // A real store, so values written by setVariable read back through getVariable, and tests can
    // preload cells directly.
    Variable variables{26};
    // The sequence from the latest checkReceive, kept whole because the log line carries only its
    // size.
    CheckSequence lastCheck;
    // Not owned. While it is null, jumpToLabel only logs, labelExists is false and getMode comes
    // from answers.
    Program* program = nullptr;

    void setProgram(Program* p) { program = p; }
    void clearCalls() { calls.clear(); }
    // Gives empty text when nothing has been logged.
    std::string lastCall() const { return calls.empty() ? std::string() : calls.back(); }

    void replyAlert(std::int32_t a, std::int32_t k, std::uint8_t f) override
    {
        record("replyAlert", a, k, f);
    }
    void setTransponderAddress(std::int32_t a) override { record("setTransponderAddress", a); }
    void setOutstationAddress(std::int32_t a) override { record("setOutstationAddress", a); }
    void setVariable(std::int32_t i, std::int32_t v) override
    {
        record("setVariable", i, v);
        variables.set(i, v);
    }
    void broadcastFrame(const ByteSequence& b) override { record("broadcastFrame", hex(b)); }
    void broadcastMessage(const ByteSequence& b) override { record("broadcastMessage", hex(b)); }
    void broadcastTime() override { record("broadcastTime"); }
    // Queries without arguments log as "checkFailed()" and ask answer with argument 0.
    std::int32_t checkFailed() override { return query("checkFailed"); }
    std::int32_t checkPassed() override { return query("checkPassed"); }
    void checkReceive(std::int32_t k, std::int32_t a, const CheckSequence& s) override
    {
        lastCheck = s;
        record("checkReceive", k, a, static_cast<std::int32_t>(s.size()));
    }
    std::int32_t checkTimedOut() override { return query("checkTimedOut"); }
    void clearBuffer(std::int32_t a) override { record("clearBuffer", a); }
    void connect(std::int32_t a) override { record("connect", a); }
    void disconnect(std::int32_t a) override { record("disconnect", a); }
    void display(const std::string& t, const std::string& c, std::uint8_t s) override
    {
        record("display", t, c, s);
    }
    void displayCheckStatistics() override { record("displayCheckStatistics"); }
    void displayCommsStatistics(std::int32_t a) override { record("displayCommsStatistics", a); }
    std::int32_t elapsedTime() override { return query("elapsedTime"); }
    std::int32_t deviceExists(std::int32_t a) override { return query("deviceExists", a); }
    std::int32_t transponderExists(std::int32_t a) override
    {
        return query("transponderExists", a);
    }
    std::int32_t outstationExists(std::int32_t a) override { return query("outstationExists", a); }
    std::int32_t getIpAddressPart(std::int32_t a, std::int32_t p) override
    {
        // Both parts are logged, but the answer keys only on the address, so one answerFor
        // function gives the same value for every part of an address.
        record("getIpAddressPart", a, p);
        return answer("getIpAddressPart", a);
    }
    std::int32_t getPort(std::int32_t a) override { return query("getPort", a); }
    std::int32_t receivedByteAt(std::int32_t p) override { return query("receivedByteAt", p); }
    std::int32_t transmittedByteAt(std::int32_t p) override
    {
        return query("transmittedByteAt", p);
    }
    void setIgnorePattern(std::int32_t a, std::int32_t c, std::int32_t i) override
    {
        record("setIgnorePattern", a, c, i);
    }
    void setIgnoreRatio(std::int32_t a, std::int32_t r) override { record("setIgnoreRatio", a, r); }
    void setIgnoreRr(std::int32_t a, std::uint8_t f) override { record("setIgnoreRr", a, f); }
    void setIgnore(std::int32_t a, std::int32_t c, std::uint8_t n) override
    {
        record("setIgnore", a, c, n);
    }
    void setInfoResponse(std::int32_t a, const ByteSequence& b, std::int32_t k) override
    {
        record("setInfoResponse", a, hex(b), k);
    }
    void requestInput(std::int32_t i, const std::string& t, const std::string& c, std::int32_t mn,
                      std::int32_t mx, std::int32_t d, std::int32_t to) override
    {
        record("requestInput", i, t, c, mn, mx, d, to);
    }
    std::int32_t isConnected(std::int32_t a) override { return query("isConnected", a); }
    void jumpToLabel(const std::string& l) override
    {
        record("jumpToLabel", l);
        // The jump is logged even without a program; with one, Program::jumpToLabel runs after the
        // log entry.
        if (program != nullptr)
            program->jumpToLabel(l);
    }
    void noOperation() override { record("noOperation"); }
    void logLegacyString(const std::string& t) override { record("logLegacyString", t); }
    void logCheckStatistics() override { record("logCheckStatistics"); }
    void logCommsStatistics(std::int32_t a) override { record("logCommsStatistics", a); }
    void logString(const std::string& t) override { record("logString", t); }
    // Reads are not logged, so only writes through setVariable appear in calls.
    std::int32_t getVariable(std::int32_t i) override { return variables.get(i); }
    void overrideReply(std::int32_t a, std::int32_t k, const ByteSequence& b) override
    {
        record("overrideReply", a, k, hex(b));
    }
    void setPolling(std::uint8_t f) override { record("setPolling", f); }
    void pollAction(std::int32_t c, std::int32_t v, const std::string& ip, const std::string& m,
                    const std::string& g, const std::string& i, std::int32_t w) override
    {
        record("pollAction", c, v, ip, m, g, i, w);
    }
    void prompt(const std::string& t, const std::string& c, std::int32_t to) override
    {
        record("prompt", t, c, to);
    }
    void receive(std::uint8_t a, std::uint8_t c) override { record("receive", a, c); }
    void reply(std::int32_t a, std::int32_t k, std::uint8_t f) override
    {
        record("reply", a, k, f);
    }
    void setRetry(std::int32_t a, std::int32_t c) override { record("setRetry", a, c); }
    void setReplyDelay(std::int32_t a, std::int32_t d) override { record("setReplyDelay", a, d); }
    void runScript(const std::string& f) override { record("runScript", f); }
    void sendDeviceData(std::uint8_t a) override { record("sendDeviceData", a); }
    void sendReset(std::uint8_t a) override { record("sendReset", a); }
    void sendDeviceModificationRequest(std::uint8_t a) override
    {
        record("sendDeviceModificationRequest", a);
    }
    void sendExtendedStatusRequest(std::uint8_t a) override
    {
        record("sendExtendedStatusRequest", a);
    }
    void sendFrame(std::int32_t a, const ByteSequence& b) override
    {
        record("sendFrame", a, hex(b));
    }
    void sendMessage(std::uint8_t a, const ByteSequence& b) override
    {
        record("sendMessage", a, hex(b));
    }
    void sendReplyMessage(std::int32_t a, const ByteSequence& b) override
    {
        record("sendReplyMessage", a, hex(b));
    }
    void sendInfo(std::int32_t a, const ByteSequence& b) override { record("sendInfo", a, hex(b)); }
    void sendOutstationControl(std::uint8_t a) override { record("sendOutstationControl", a); }
    void sendFaultReportRequest(std::uint8_t a) override { record("sendFaultReportRequest", a); }
    void sendSiteData(std::uint8_t a) override { record("sendSiteData", a); }
    void sendStationStatusRequest(std::uint8_t a) override
    {
        record("sendStationStatusRequest", a);
    }
    void sendLccPoll(std::int32_t a) override { record("sendLccPoll", a); }
    void sendDevicePoll(std::int32_t a) override { record("sendDevicePoll", a); }
    void setBaudRate(std::int32_t r) override { record("setBaudRate", r); }
    void setHdlcLogging(std::uint8_t f) override { record("setHdlcLogging", f); }
    void openLogFile(const std::string& f) override { record("openLogFile", f); }
    void setTimeout(std::int32_t s) override { record("setTimeout", s); }
    void wait(std::int32_t ms) override { record("wait", ms); }
    void waitOnConnect(std::int32_t a, std::uint8_t all) override
    {
        record("waitOnConnect", a, all);
    }
    void waitOnDisconnect(std::int32_t a, std::uint8_t all) override
    {
        record("waitOnDisconnect", a, all);
    }
    // Without a program the mode is an answer like any other.
    std::int32_t getMode() override
    {
        // Not logged in either case.
        return program != nullptr ? program->getMode() : answer("getMode", 0);
    }
    bool labelExists(const std::string& l) override
    {
        // Not logged; false whenever no program is attached.
        return program != nullptr && program->labelExists(l);
    }
    std::string formatText(const std::string& t) override { return t; }
    void sendLoggingControl() override { record("sendLoggingControl"); }
    void addVehicleData(const VehicleData&) override { record("addVehicleData"); }
    void addAlert(const DraskAlert&) override { record("addAlert"); }
    std::int32_t vehicleField(std::int32_t i, const std::string& f) override
    {
        // Logged with the field name, but answered by index only, so every field of one index gets
        // the same answer.
        record("vehicleField", i, f);
        return answer("vehicleField", i);
    }
    std::int32_t alertField(std::int32_t i, const std::string& f) override
    {
        record("alertField", i, f);
        return answer("alertField", i);
    }
    std::int32_t vehicleExists(std::int32_t i) override { return query("vehicleExists", i); }
    std::int32_t alertExists(std::int32_t i) override { return query("alertExists", i); }
    std::int32_t circuitValue(std::int32_t c) override { return query("circuitValue", c); }
    void setRts(std::int32_t m) override { record("setRts", m); }
    std::uint8_t getTransponderAddress() override
    {
        // The answer is cut to its low eight bits, so an answer of 256 reads back as 0.
        return static_cast<std::uint8_t>(answer("getTransponderAddress", 0));
    }

private:
    // The brackets mark where a byte list starts and ends inside the comma-separated log text.
    static std::string hex(const ByteSequence& bytes) { return "[" + bytesToHex(bytes) + "]"; }
    static std::string text(const std::string& s) { return s; }
    static std::string text(const char* s) { return s; }
    static std::string text(std::int32_t v) { return std::to_string(v); }
    // Widened before formatting, so addresses and flags log as decimal digits rather than as
    // characters.
    static std::string text(std::uint8_t v) { return std::to_string(static_cast<unsigned>(v)); }

    // A comma fold over the arguments puts "," before every text but the first. For example,
    // record("wait", 2000) logs "wait(2000)", and record("broadcastTime") logs "broadcastTime()".
    template <typename... Args>
    void record(const char* name, const Args&... args)
    {
        std::string call = std::string(name) + "(";
        bool first = true;
        ((call += (first ? "" : ","), call += text(args), first = false), ...);
        calls.push_back(call + ")");
    }

    // Lookup order is answerFor, then answers, then 0, so a function overrides a fixed answer of
    // the same name.
    std::int32_t answer(const std::string& name, std::int32_t argument) const
    {
        const auto function = answerFor.find(name);
        if (function != answerFor.end())
            return function->second(argument);
        const auto value = answers.find(name);
        return value == answers.end() ? 0 : value->second;
    }

    template <typename... Args>
    std::int32_t query(const char* name, const Args&... args)
    {
        record(name, args...);
        std::int32_t argument = 0;
        ((argument = static_cast<std::int32_t>(args)), ...);
        return answer(name, argument);
    }
};
