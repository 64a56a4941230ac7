#pragma once

#include <cstdint>
#include <string>

// The extended status of one outstation as it travels in nine bytes: status flags, mode, four
// loop-status bytes, exception code and configuration check value (both high byte first).
// Keeps the raw bytes and their decoded meaning, and renders each field as one line of text
// (no line break at either end). A value, and the base of the per-outstation records of the
// transponder and LCC links.
class ExtendedStatus {
public:
    static constexpr int loopCount = 20;
    static constexpr int loopPairCount = 10;

    // Nothing known: all clear, mode RESERVED, configuration check failed.
    ExtendedStatus();
    virtual ~ExtendedStatus();
    ExtendedStatus(const ExtendedStatus&) = default;
    ExtendedStatus& operator=(const ExtendedStatus&) = default;

    void reset();

    // Each stores the raw bytes and decodes them, overwriting what was decoded before.
    void setStatusBytes(std::uint8_t flags, std::uint8_t mode);
    void setLoopStatus(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3);
    // The exception-reported flag comes only from the status flags byte.
    void setExceptionCode(std::uint8_t high, std::uint8_t low);
    // The check-failed flag comes only from the status flags byte.
    void setConfigurationCheck(std::uint8_t high, std::uint8_t low);

    void getStatusBytes(std::uint8_t& flags, std::uint8_t& mode) const;
    void getLoopStatus(std::uint8_t& b0, std::uint8_t& b1, std::uint8_t& b2,
                       std::uint8_t& b3) const;
    void getExceptionCodeBytes(std::uint8_t& high, std::uint8_t& low) const;
    void getConfigurationCheckBytes(std::uint8_t& high, std::uint8_t& low) const;

    // Writes the exception code; returns whether an exception is reported.
    bool getException(std::uint16_t& code) const;
    // Writes the check value; returns whether the check failed (or was not performed).
    bool getConfigurationCheck(std::uint16_t& value) const;

    // False for a number outside 1..20 / 1..10.
    bool isLoopFaulty(int loop) const;
    bool isLoopPairFaulty(int pair) const;

    bool areAlgorithmsDisabled() const { return m_algorithmsDisabled; }
    bool isBatteryChargerFaulty() const { return m_batteryChargerFault; }
    bool isBatteryLow() const { return m_batteryLow; }
    bool isMainsFailed() const { return m_mainsFailed; }
    bool isWatchdogReset() const { return m_watchdogReset; }
    bool isTransponderLinkReestablished() const { return m_transponderLinkReestablished; }
    bool isExceptionReported() const { return m_exceptionReported; }
    bool isConfigurationCheckFailed() const { return m_configurationCheckFailed; }

    // 0 RESERVED, 1 INITIALISATION, 2 NORMAL, 3 UNDEFINED.
    std::int32_t getMode() const { return m_mode; }
    const std::string& getModeName() const { return m_modeName; }

    // Set by the users of the record when no status is available; never from the nine bytes.
    void setNoDataAvailable(bool noData) { m_noDataAvailable = noData; }
    bool isNoDataAvailable() const { return m_noDataAvailable; }

    std::string modeText() const;
    std::string transponderLinkText() const;
    std::string exceptionText() const;
    std::string exceptionCodeText() const;
    std::string configurationCheckText() const;
    std::string mainsText() const;
    std::string batteryText() const;
    std::string algorithmsText() const;
    std::string batteryChargerText() const;
    std::string okLoopsText() const;
    std::string faultyLoopsText() const;
    std::string okLoopPairsText() const;
    std::string faultyLoopPairsText() const;
    // The four makers' meanings of the exception code, each on a line of its own.
    std::string exceptionMeaningText() const;

    // One maker's meaning of an exception code (maker 0 Golden River Traffic, 1 Peek Traffic,
    // 2 S.T.C.L., 3 Costain); "Undefined" where the maker has none.
    static const char* exceptionMeaning(std::uint16_t code, int maker);

private:
    std::uint8_t m_flagsByte = 0;
    std::uint8_t m_modeByte = 0;
    std::uint8_t m_loopBytes[4] = {};
    std::uint8_t m_exceptionBytes[2] = {};
    std::uint8_t m_checkBytes[2] = {};

    bool m_algorithmsDisabled = false;
    bool m_batteryChargerFault = false;
    bool m_batteryLow = false;
    std::uint16_t m_configurationCheck = 0;
    bool m_configurationCheckFailed = true;
    std::uint16_t m_exceptionCode = 0;
    bool m_exceptionReported = false;
    bool m_loopPairFaulty[loopPairCount] = {};
    bool m_loopFaulty[loopCount] = {};
    bool m_mainsFailed = false;
    std::int32_t m_mode = 0;
    bool m_watchdogReset = false;
    std::string m_modeName = "RESERVED";
    bool m_transponderLinkReestablished = false;
    bool m_noDataAvailable = false;
};
