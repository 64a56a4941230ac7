#pragma once

#include <cstdint>
#include <memory>

#include "Script/Expression.h"
#include "Script/MStatement.h"

// IGNORE: faults a simulated secondary station injects. Built only through the four factories,
// one per form: SNRM (0), RR (1), INFO accept/ignore pattern (2), POLL ratio (3).
class IgnoreStatement : public MStatement {
public:
    // count null: ALL.
    static std::unique_ptr<IgnoreStatement> createSnrm(ExpressionPtr address, ExpressionPtr count);
    static std::unique_ptr<IgnoreStatement> createRr(ExpressionPtr address, std::uint8_t flag);
    static std::unique_ptr<IgnoreStatement>
    createAcceptIgnore(ExpressionPtr address, ExpressionPtr accept, ExpressionPtr ignore);
    static std::unique_ptr<IgnoreStatement> createRatio(ExpressionPtr address, ExpressionPtr ratio);
    ~IgnoreStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;

    std::int32_t getType() const { return m_type; }
    const Expression* getAddress() const { return m_address.get(); }
    const Expression* getSecond() const { return m_second.get(); }
    const Expression* getThird() const { return m_third.get(); }
    std::uint8_t getFlag() const { return m_flag; }

protected:
    // Tests reach an unknown type through a subclass.
    IgnoreStatement(std::int32_t type, ExpressionPtr address, ExpressionPtr second,
                    ExpressionPtr third, std::uint8_t flag);

private:
    std::int32_t m_type;
    ExpressionPtr m_address;
    ExpressionPtr m_second;
    ExpressionPtr m_third;
    std::uint8_t m_flag;
};
