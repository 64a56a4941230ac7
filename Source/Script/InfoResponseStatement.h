#pragma once

#include <cstdint>

#include "Script/Expression.h"
#include "Script/ExpressionListStatement.h"

// INFORESPONSE: what a simulated device sends in its information field (0) or as a whole frame
// (1); every list element is a byte.
class InfoResponseStatement : public ExpressionListStatement {
public:
    InfoResponseStatement(ExpressionPtr address, std::int32_t responseKind)
        : m_address(std::move(address)),
          m_responseKind(responseKind)
    {
    }
    ~InfoResponseStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    const Expression* getAddress() const { return m_address.get(); }
    std::int32_t getResponseKind() const { return m_responseKind; }

private:
    ExpressionPtr m_address;
    std::int32_t m_responseKind;
};
