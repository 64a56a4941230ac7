#pragma once

#include <cstdint>
#include <string>

#include "Script/Expression.h"
#include "Script/MStatement.h"

// WAITONCONNECT and WAITONDISCONNECT: arms a wait until one device, or all or any of them (address 0), is connected or disconnected.
class WaitOnConnectStatement : public MStatement {
public:
    WaitOnConnectStatement(ExpressionPtr address, std::uint8_t allFlag, std::uint8_t connectFlag)
        : m_address(std::move(address)),
          m_allFlag(allFlag),
          m_connectFlag(connectFlag)
    {
    }
    ~WaitOnConnectStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    const Expression* getAddress() const { return m_address.get(); }
    std::uint8_t getAllFlag() const { return m_allFlag; }
    std::uint8_t getConnectFlag() const { return m_connectFlag; }

private:
    ExpressionPtr m_address;
    std::uint8_t m_allFlag;
    std::uint8_t m_connectFlag;
};
