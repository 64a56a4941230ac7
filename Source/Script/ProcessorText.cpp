// Script text formatting, INPUT completion, the device IP table, and the script's log and
// statistics texts.

#include <filesystem>
#include <system_error>

#include "Comms/CommsStatistics.h"
#include "Logger/Logger.h"
#include "MultiThread/Lock.h"
#include "Platform/Clock.h"
#include "Platform/ExecutablePath.h"
#include "Script/Processor.h"
#include "Script/ProgramStatistics.h"
#include "Script/ScriptTexts.h"
#include "Utility/TextHelpers.h"

namespace {

// Values compared with getMode(): they choose the device heading in commsStatisticsBlock and the
// heading and frame flag in logCheckStatistics.
constexpr std::int32_t kModeTpros = 1;
constexpr std::int32_t kModeLccTpr = 2;
constexpr std::int32_t kModeOsTpr = 3;
constexpr std::int32_t kModeTprLcc = 4;
constexpr std::int32_t kModeInstation = 6;
constexpr std::int32_t kModeOutstation = 9;

// Number of count lines in each device's block; each index goes through kindFromIndex to get its
// kind.
constexpr int kStatisticLines = 13;

}  // namespace

// ---- Text formatting, INPUT completion ----

std::string Processor::formatText(const std::string& text)
{
    // Variables are read under the lock because the GUI thread's INPUT completion writes one.
    Lock lock(m_lock);
    return formatScriptText(text, m_variables);
}

std::string Processor::getInputEditText() const
{
    Lock lock(m_lock);
    return m_inputEditText;
}

std::string Processor::getInputDefault() const
{
    Lock lock(m_lock);
    return m_inputDefaultText;
}

// The default wins unless the text parses and lies in range: with minimum 1, maximum 10 and
// default 5, "7" gives 7 while "12" or "abc" gives 5.
void Processor::completeInput(const std::string& text)
{
    std::int32_t value = 0;
    {
        Lock lock(m_lock);
        value = m_inputDefault;
        std::int32_t typed = 0;
        if (parseInputNumber(text, typed) && typed >= m_inputMinimum && typed <= m_inputMaximum)
            value = typed;
    }
    setVariable(m_inputVariable.load(), value);
    // Cleared only after the variable is written, so a script resumed by this flag already sees
    // the value.
    m_waitingForUser.store(false);
}

// ---- Device IP table ----

void Processor::setDeviceIpAddresses(const std::vector<std::uint8_t>& addresses,
                                     const std::vector<std::string>& endpoints)
{
    m_deviceIpTable.setAll(addresses, endpoints);
}

bool Processor::findDeviceIpAddress(std::uint8_t address, std::string& endpoint)
{
    return m_deviceIpTable.find(address, endpoint);
}

void Processor::setDeviceIpAddress(std::uint8_t address, const std::string& endpoint)
{
    m_deviceIpTable.set(address, endpoint);
}

// The endpoint argument is ignored; removal goes by address alone.
void Processor::removeDeviceIpAddress(std::uint8_t address, const std::string& /*endpoint*/)
{
    // The address's own pair goes: the text is the one the table holds for it.
    m_deviceIpTable.remove(address);
}

void Processor::clearDeviceIpAddresses()
{
    m_deviceIpTable.clear();
}

bool Processor::splitEndpoint(const std::string& text, std::int32_t& first, std::int32_t& second,
                              std::int32_t& third, std::int32_t& fourth, std::int32_t& port)
{
    // The :: qualifier reaches the free function of that name rather than calling this member
    // again.
    return ::splitEndpoint(text, first, second, third, fourth, port);
}

// ---- Logging and statistics texts ----

void Processor::logLegacyString(const std::string& text)
{
    std::string expanded;
    {
        // Variables are expanded under the lock, and the record is written after it is released.
        Lock lock(m_lock);
        expanded = expandLegacyLogText(text, m_variables);
    }
    logSystem("LOG", expanded);
}

void Processor::logString(const std::string& text)
{
    logSystem("LOG", formatText(text));
}

void Processor::logCheckStatistics()
{
    const ProgramStatistics& statistics = m_checkStatistics;
    CheckCounts counts;
    // Each counter's count, percentage and name go into the same slot of CheckCounts.
    for (std::int32_t i = 0; i < ProgramStatistics::kCounters; ++i) {
        const auto at = static_cast<std::size_t>(i);
        counts.counts[at] = statistics.getCounter(i);
        counts.percentages[at] = statistics.getPercentage(i);
        counts.names[at] = ProgramStatistics::getName(i);
    }
    // In instation mode the heading leaves out frames and the text builder is passed false.
    const bool instation = getMode() == kModeInstation;
    logSystem(instation ? "CHECK MESSAGE STATISTICS" : "CHECK MESSAGE/FRAME STATISTICS",
              checkStatisticsText(counts, !instation));
}

std::string Processor::commsStatisticsBlock(std::uint8_t address)
{
    std::string text;
    // The heading follows the mode: MODE values 6 and 9 show the endpoint from the device IP
    // table, the others the address through byteToOctal.
    switch (getMode()) {
    case kModeTpros:
    case kModeOsTpr:
        text = "Outstation: " + byteToOctal(address) + "\r\n";
        break;
    case kModeLccTpr:
    case kModeTprLcc:
        text = "Transponder: " + byteToOctal(address) + "\r\n";
        break;
    case kModeInstation:
    case kModeOutstation: {
        // Preset so the heading reads UNKNOWN when the lookup does not supply an endpoint.
        std::string endpoint = "UNKNOWN";
        findDeviceIpAddress(address, endpoint);
        text = "Outstation: " + endpoint + "\r\n";
        break;
    }
    default:
        text = "Device: " + byteToOctal(address) + "\r\n";
        break;
    }
    const CommsStatistics* statistics = m_commsStatistics.load();
    if (statistics == nullptr)
        return text + " - COMM STATS NOT AVAILABLE";
    for (int index = 0; index < kStatisticLines; ++index) {
        const int kind = CommsStatistics::kindFromIndex(index);
        text += "\r\n" + CommsStatistics::kindName(kind) + ": " +
                std::to_string(statistics->getCount(address, kind));
    }
    return text;
}

void Processor::logCommsStatistics(std::int32_t address)
{
    std::string text;
    // -1 means every address from 0 to 255 for which deviceExists is true, with a blank line
    // between blocks.
    if (address == -1) {
        for (std::int32_t device = 0; device < 256; ++device) {
            if (deviceExists(device))
                appendWithSeparator(text, commsStatisticsBlock(static_cast<std::uint8_t>(device)),
                                    "\r\n\r\n");
        }
        if (text.empty())
            text = "NO DEVICES CONFIGURED";
    } else {
        // Any other value is masked to its low byte without an existence check, so 257 reports
        // address 1.
        text = commsStatisticsBlock(static_cast<std::uint8_t>(address & 0xFF));
    }
    logSystem("COMMS STATISTICS", text);
}

void Processor::openLogFile(const std::string& fileName)
{
    const platform::LocalTime now = platform::localTime();
    // The name is expanded with the script's variables and dated with the local time, relative to
    // the executable's folder.
    const std::string name =
        datedLogFileName(formatText(fileName), now, platform::executableFolder());
    // A missing folder is made; one that cannot be made leaves the log where it was, with a
    // record saying so, rather than losing every record that follows.
    const std::filesystem::path folder = std::filesystem::path(name).parent_path();
    // An empty parent means the name holds no folder, so there is nothing to create.
    if (!folder.empty()) {
        std::error_code error;
        // The error_code overloads do not throw; success is judged by is_directory afterwards,
        // which also covers a folder that already existed.
        std::filesystem::create_directories(folder, error);
        if (!std::filesystem::is_directory(folder, error)) {
            logSystem("LOG FILE ERROR", "Unable to create the folder " + folder.string() +
                                            "\r\nThe event log stays in " +
                                            m_logger.getCurrentFileName());
            return;
        }
    }
    // The logger switches file only once the folder is known to exist.
    m_logger.setFileName(name);
}
