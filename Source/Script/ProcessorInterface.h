/*
 * Declares the boundary between compiled script statements and the runtime that runs them. Every
 * operation is a pure virtual, and the interface holds no state or default behaviour of its own.
 * CheckSequence, DraskAlert and VehicleData are only forward-declared because they appear only by
 * reference, so statements can include this header without the runtime's headers. The virtual
 * destructor is defined in the source file, so an implementation can be deleted through this type.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Utility/ByteSequence.h"

class CheckSequence;
class DraskAlert;
class VehicleData;

// Everything a compiled statement or expression node does to the script runtime goes through
// this interface; the script processor implements it. The order of the operations is fixed.
// Numbers are signed 32-bit unless a byte; flags are bytes (0 false). Truth values come back as 1
// or 0. Errors are RuntimeException with the message only. Called from the script driver thread,
// except labelExists, which a statement also calls while the script loads.
class ProcessorInterface {
public:
    ProcessorInterface() = default;
    // Defined in ProcessorInterface.cpp.
    virtual ~ProcessorInterface();

    // address -1: every address.
    virtual void replyAlert(std::int32_t address, std::int32_t alertKind, std::uint8_t flag) = 0;
    // SETTPR and SETOS. Processor keeps the whole value and reads back only its low byte, so 0x1FF
    // reads as 255.
    virtual void setTransponderAddress(std::int32_t address) = 0;
    virtual void setOutstationAddress(std::int32_t address) = 0;
    virtual void setVariable(std::int32_t index, std::int32_t value) = 0;
    virtual void broadcastFrame(const ByteSequence& bytes) = 0;
    virtual void broadcastMessage(const ByteSequence& bytes) = 0;
    virtual void broadcastTime() = 0;
    virtual std::int32_t checkFailed() = 0;
    virtual std::int32_t checkPassed() = 0;
    virtual void checkReceive(std::int32_t checkKind, std::int32_t address,
                              const CheckSequence& expected) = 0;
    virtual std::int32_t checkTimedOut() = 0;
    virtual void clearBuffer(std::int32_t address) = 0;
    // In Processor these only schedule the change on the current driver, or raise and drop DTR in
    // MODE 12, so the link has not changed yet on return. A script that needs the new state waits
    // with waitOnConnect or waitOnDisconnect.
    virtual void connect(std::int32_t address) = 0;
    virtual void disconnect(std::int32_t address) = 0;
    virtual void display(const std::string& text, const std::string& caption,
                         std::uint8_t show) = 0;
    virtual void displayCheckStatistics() = 0;
    virtual void displayCommsStatistics(std::int32_t address) = 0;
    // Milliseconds since the run started.
    virtual std::int32_t elapsedTime() = 0;
    // Processor answers 1 or 0 for the current MODE, and an address outside 0 to 255 answers 0
    // instead of throwing.
    virtual std::int32_t deviceExists(std::int32_t address) = 0;
    // Processor ignores the address when it runs without the configuration, and then answers only
    // whether SETTPR has set a non-zero address.
    virtual std::int32_t transponderExists(std::int32_t address) = 0;
    virtual std::int32_t outstationExists(std::int32_t address) = 0;
    // part counts from 1 to 4. In Processor both calls throw when the device does not exist, and
    // return -1 when it exists but has no endpoint.
    virtual std::int32_t getIpAddressPart(std::int32_t address, std::int32_t part) = 0;
    virtual std::int32_t getPort(std::int32_t address) = 0;
    // The byte, or -1 outside the last received (transmitted) message.
    virtual std::int32_t receivedByteAt(std::int32_t position) = 0;
    virtual std::int32_t transmittedByteAt(std::int32_t position) = 0;
    virtual void setIgnorePattern(std::int32_t address, std::int32_t acceptCount,
                                  std::int32_t ignoreCount) = 0;
    virtual void setIgnoreRatio(std::int32_t address, std::int32_t ratio) = 0;
    virtual void setIgnoreRr(std::int32_t address, std::uint8_t flag) = 0;
    virtual void setIgnore(std::int32_t address, std::int32_t count, std::uint8_t noCount) = 0;
    virtual void setInfoResponse(std::int32_t address, const ByteSequence& bytes,
                                 std::int32_t responseKind) = 0;
    virtual void requestInput(std::int32_t variableIndex, const std::string& text,
                              const std::string& caption, std::int32_t minimum,
                              std::int32_t maximum, std::int32_t defaultValue,
                              std::int32_t timeout) = 0;
    // Processor reports 1 only in the three IP modes, and only for a device with an endpoint.
    virtual std::int32_t isConnected(std::int32_t address) = 0;
    virtual void jumpToLabel(const std::string& label) = 0;
    virtual void noOperation() = 0;
    virtual void logLegacyString(const std::string& text) = 0;
    virtual void logCheckStatistics() = 0;
    virtual void logCommsStatistics(std::int32_t address) = 0;
    virtual void logString(const std::string& text) = 0;
    virtual std::int32_t getVariable(std::int32_t index) = 0;
    virtual void overrideReply(std::int32_t address, std::int32_t replyKind,
                               const ByteSequence& bytes) = 0;
    virtual void setPolling(std::uint8_t flag) = 0;
    virtual void pollAction(std::int32_t actionCode, std::int32_t value,
                            const std::string& ipAddress, const std::string& subnetMask,
                            const std::string& gateway, const std::string& instationAddress,
                            std::int32_t secondValue) = 0;
    // timeout in seconds, 0 for none.
    virtual void prompt(const std::string& text, const std::string& caption,
                        std::int32_t timeout) = 0;
    // address 255: any device; code 255: any code.
    virtual void receive(std::uint8_t address, std::uint8_t code) = 0;
    virtual void reply(std::int32_t address, std::int32_t replyKind, std::uint8_t flag) = 0;
    virtual void setRetry(std::int32_t address, std::int32_t count) = 0;
    virtual void setReplyDelay(std::int32_t address, std::int32_t delay) = 0;
    virtual void runScript(const std::string& fileName) = 0;
    virtual void sendDeviceData(std::uint8_t address) = 0;
    virtual void sendReset(std::uint8_t address) = 0;
    virtual void sendDeviceModificationRequest(std::uint8_t address) = 0;
    virtual void sendExtendedStatusRequest(std::uint8_t address) = 0;
    virtual void sendFrame(std::int32_t address, const ByteSequence& bytes) = 0;
    virtual void sendMessage(std::uint8_t address, const ByteSequence& bytes) = 0;
    virtual void sendReplyMessage(std::int32_t address, const ByteSequence& bytes) = 0;
    virtual void sendInfo(std::int32_t address, const ByteSequence& bytes) = 0;
    virtual void sendOutstationControl(std::uint8_t address) = 0;
    virtual void sendFaultReportRequest(std::uint8_t address) = 0;
    virtual void sendSiteData(std::uint8_t address) = 0;
    virtual void sendStationStatusRequest(std::uint8_t address) = 0;
    virtual void sendLccPoll(std::int32_t address) = 0;
    virtual void sendDevicePoll(std::int32_t address) = 0;
    virtual void setBaudRate(std::int32_t rate) = 0;
    virtual void setHdlcLogging(std::uint8_t flag) = 0;
    virtual void openLogFile(const std::string& fileName) = 0;
    virtual void setTimeout(std::int32_t seconds) = 0;
    virtual void wait(std::int32_t milliseconds) = 0;
    // address 0: every device.
    virtual void waitOnConnect(std::int32_t address, std::uint8_t all) = 0;
    // In Processor a non-zero all waits until every simulated outstation is in the wanted state,
    // and zero waits until any one is. No wait is armed when that already holds.
    virtual void waitOnDisconnect(std::int32_t address, std::uint8_t all) = 0;
    // Processor compares this number with its MODE constants to choose which station set answers
    // the device lookups.
    virtual std::int32_t getMode() = 0;
    virtual bool labelExists(const std::string& label) = 0;
    virtual std::string formatText(const std::string& text) = 0;
    virtual void sendLoggingControl() = 0;
    virtual void addVehicleData(const VehicleData& vehicle) = 0;
    virtual void addAlert(const DraskAlert& alert) = 0;
    virtual std::int32_t vehicleField(std::int32_t index, const std::string& fieldName) = 0;
    virtual std::int32_t alertField(std::int32_t index, const std::string& fieldName) = 0;
    virtual std::int32_t vehicleExists(std::int32_t index) = 0;
    virtual std::int32_t alertExists(std::int32_t index) = 0;
    virtual std::int32_t circuitValue(std::int32_t circuit) = 0;
    virtual void setRts(std::int32_t mode) = 0;

    // The SETTPR transponder address, 0 when never set: RECEIVE reads it from here so that
    // statements need no knowledge of the processor class.
    virtual std::uint8_t getTransponderAddress() = 0;
};
