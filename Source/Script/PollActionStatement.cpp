/*
 * Carries out a POLL action: it evaluates the value and the optional second value, expands and
 * checks any IP texts through the processor, and passes everything to pollAction. Only the
 * constructors that take an IP address set m_ipSettings, and that flag alone makes execute look at
 * the texts; the serial form passes empty texts. Every check runs before pollAction, so a bad
 * address throws RuntimeException and nothing is scheduled.
 */
#include "Script/PollActionStatement.h"

#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"
#include "Utility/Socket.h"

namespace {

// The action code of POLL REMOVE, the only action that may run without a value expression; its
// value then stays -1.
constexpr std::int32_t kRemove = 4;

// Expands the script text with the processor's formatting and throws the given error unless the
// result parses as address and port; it returns the expanded text, not the parsed numbers.
std::string checkedAddressAndPort(ProcessorInterface& processor, const std::string& text,
                                  const char* error)
{
    const std::string expanded = processor.formatText(text);
    std::uint32_t address = 0;
    std::uint16_t port = 0;
    if (!parseAddressAndPort(expanded, address, port))
        throw RuntimeException(error);
    return expanded;
}

// Like checkedAddressAndPort, but for a plain IP address without a port; execute uses it for the
// gateway, instation address and subnet mask.
std::string checkedAddress(ProcessorInterface& processor, const std::string& text,
                           const char* error)
{
    const std::string expanded = processor.formatText(text);
    std::uint32_t address = 0;
    if (!parseIpAddress(expanded, address))
        throw RuntimeException(error);
    return expanded;
}

}  // namespace

PollActionStatement::PollActionStatement(std::int32_t actionCode, ExpressionPtr value)
    : m_actionCode(actionCode),
      m_value(std::move(value))
{
}

// Each IP form sets m_ipSettings to 1 so that execute checks its texts; the serial form leaves it
// at 0.
PollActionStatement::PollActionStatement(std::int32_t actionCode, ExpressionPtr value,
                                         std::string ipAddress)
    : m_actionCode(actionCode),
      m_value(std::move(value)),
      m_ipAddress(std::move(ipAddress)),
      m_ipSettings(1)
{
}

PollActionStatement::PollActionStatement(std::int32_t actionCode, ExpressionPtr value,
                                         std::string ipAddress, std::string subnetMask,
                                         ExpressionPtr secondValue)
    : m_actionCode(actionCode),
      m_value(std::move(value)),
      m_ipAddress(std::move(ipAddress)),
      m_ipSettings(1),
      m_subnetMask(std::move(subnetMask)),
      m_secondValue(std::move(secondValue))
{
}

PollActionStatement::PollActionStatement(std::int32_t actionCode, ExpressionPtr value,
                                         std::string ipAddress, std::string instationAddress,
                                         std::string spareText, std::string gateway,
                                         std::string subnetMask, ExpressionPtr secondValue)
    : m_actionCode(actionCode),
      m_value(std::move(value)),
      m_ipAddress(std::move(ipAddress)),
      m_ipSettings(1),
      m_instationAddress(std::move(instationAddress)),
      m_spareText(std::move(spareText)),
      m_gateway(std::move(gateway)),
      m_subnetMask(std::move(subnetMask)),
      m_secondValue(std::move(secondValue))
{
}

PollActionStatement::~PollActionStatement() = default;

std::int32_t PollActionStatement::execute(ProcessorInterface& processor)
{
    // -1 marks a missing value in the call to pollAction, so a REMOVE without a value passes value
    // -1.
    std::int32_t value = -1;
    std::int32_t second = -1;
    if (m_value)
        value = m_value->evaluate(processor);
    else if (m_actionCode != kRemove)
        throw RuntimeException("Null Poll Expression");
    // The second value is evaluated before any text is checked, because it decides whether the
    // subnet mask is checked at all.
    if (m_secondValue)
        second = m_secondValue->evaluate(processor);

    std::string ipText;
    std::string subnetText;
    std::string gatewayText;
    std::string instationText;
    if (m_ipSettings != 0) {
        ipText = checkedAddressAndPort(processor, m_ipAddress, "Invalid IP Address");
        // Only the transponder form sets the instation address, so only it checks the gateway and
        // instation texts; an empty instation text skips both.
        if (!m_instationAddress.empty()) {
            gatewayText = checkedAddress(processor, m_gateway, "Invalid Gateway IP Address");
            instationText =
                checkedAddress(processor, m_instationAddress, "Invalid Instation IP Address");
        }
        // -1 is no second value: the subnet mask then goes unchecked and unused.
        if (second != -1)
            subnetText = checkedAddress(processor, m_subnetMask, "Invalid Subnet Mask");
    }
    // Any text that was not checked stays empty: a serial ADD passes four empty strings, and it
    // passes second as -1 when there is no second value.
    processor.pollAction(m_actionCode, value, ipText, subnetText, gatewayText, instationText,
                         second);
    return 0;
}
