/*
 * Declares the DISPLAY statement, which holds the operands of all three kinds though each kind
 * reads only its own.
 */
#pragma once

#include <string>

#include "Script/Expression.h"
#include "Script/MStatement.h"

// DISPLAY: shows or hides the display window (kind 0), or shows the CHECKRECV (1) or link (2)
// statistics.
class DisplayStatement : public MStatement {
public:
    DisplayStatement(std::int32_t displayKind, std::string text, std::string caption,
                     std::uint8_t show, ExpressionPtr address)
        : m_displayKind(displayKind),
          m_text(std::move(text)),
          m_caption(std::move(caption)),
          m_show(show),
          m_address(std::move(address))
    {
    }
    ~DisplayStatement() override;
    std::int32_t execute(ProcessorInterface& processor) override;
    std::int32_t getDisplayKind() const { return m_displayKind; }
    const std::string& getText() const { return m_text; }
    const std::string& getCaption() const { return m_caption; }
    std::uint8_t getShow() const { return m_show; }
    const Expression* getAddress() const { return m_address.get(); }

private:
    std::int32_t m_displayKind;
    std::string m_text;
    std::string m_caption;
    // Passed unchanged to the runtime by kind 0.
    std::uint8_t m_show;
    // Read only by kind 2; when absent, -1 goes to the runtime.
    ExpressionPtr m_address;
};
