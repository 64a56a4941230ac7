#pragma once

#include <cstdint>
#include <string>

#include "Script/Expression.h"
#include "Script/MStatement.h"

// POLL ADD (0), COUNT (1), DELAY (2), PAUSE (3) and REMOVE (4). ADD in the IP modes also carries
// the device's IP settings, which are expanded and checked before anything is scheduled.
class PollActionStatement : public MStatement {
public:
    // COUNT, DELAY, PAUSE, REMOVE, and ADD on a serial link.
    PollActionStatement(std::int32_t actionCode, ExpressionPtr value);
    // ADD of an IP device: its address and port.
    PollActionStatement(std::int32_t actionCode, ExpressionPtr value, std::string ipAddress);
    // ADD of a simulated IP outstation: address and port, subnet mask and the second value.
    PollActionStatement(std::int32_t actionCode, ExpressionPtr value, std::string ipAddress,
                        std::string subnetMask, ExpressionPtr secondValue);
    // ADD of an LCC's transponder: every setting, the texts in the order the script gives them.
    PollActionStatement(std::int32_t actionCode, ExpressionPtr value, std::string ipAddress,
                        std::string instationAddress, std::string spareText, std::string gateway,
                        std::string subnetMask, ExpressionPtr secondValue);
    ~PollActionStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;

    std::int32_t getActionCode() const { return m_actionCode; }
    const Expression* getValue() const { return m_value.get(); }
    const std::string& getIpAddress() const { return m_ipAddress; }
    bool hasIpSettings() const { return m_ipSettings != 0; }
    const std::string& getInstationAddress() const { return m_instationAddress; }
    const std::string& getSpareText() const { return m_spareText; }
    const std::string& getGateway() const { return m_gateway; }
    const std::string& getSubnetMask() const { return m_subnetMask; }
    const Expression* getSecondValue() const { return m_secondValue.get(); }

private:
    std::int32_t m_actionCode;
    ExpressionPtr m_value;
    std::string m_ipAddress;
    std::uint8_t m_ipSettings = 0;
    std::string m_instationAddress;
    std::string m_spareText;
    std::string m_gateway;
    std::string m_subnetMask;
    ExpressionPtr m_secondValue;
};
