/*
 * Statement that holds only the target label text, moved in at construction. It overrides
 * resolveLabels so that an unknown label is caught at load time.
 */
#pragma once

#include <string>

#include "Script/MStatement.h"

// JUMP label (also written GOTO).
class JumpStatement : public MStatement {
public:
    explicit JumpStatement(std::string label) : m_label(std::move(label)) {}
    ~JumpStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    void resolveLabels(ProcessorInterface& processor) override;
    const std::string& getLabel() const { return m_label; }

private:
    std::string m_label;
};
