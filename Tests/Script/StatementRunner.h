#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "FakeProcessor.h"
#include "Script/ScriptException.h"
#include "ScriptTestSupport.h"

namespace scripttest {

// Compiles one line in a mode and runs it against a fresh fake processor in which every device
// exists. The result is the calls made, joined by blanks, "syntax: <text>" for a line that does
// not compile and "error: <text>" for a runtime error. `prepare` may change the answers.
inline std::string parseAndRun(std::int32_t mode, const std::string& line,
                               const std::function<void(FakeProcessor&)>& prepare = {},
                               FakeProcessor* keep = nullptr)
{
    LineCompiler compiler(modeLine(mode));
    std::unique_ptr<MStatement> statement = compiler.compile(line);
    if (!statement)
        return "syntax: " + compiler.error;
    FakeProcessor local;
    FakeProcessor& processor = keep != nullptr ? *keep : local;
    processor.answers["deviceExists"] = 1;
    processor.answers["getMode"] = mode;
    if (prepare)
        prepare(processor);
    try {
        statement->execute(processor);
    } catch (const RuntimeException& e) {
        return "error: " + e.getMessage();
    }
    std::string calls;
    for (const std::string& c : processor.calls)
        calls += (calls.empty() ? "" : " ") + c;
    return calls;
}

// The units of a check sequence as "value/mask/text", hexadecimal, joined by blanks.
inline std::string unitsOf(const CheckSequence& sequence)
{
    std::string text;
    for (const CheckUnit& unit : sequence.getUnits()) {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "%X/%X/", static_cast<unsigned>(unit.value),
                      unit.mask);
        text += (text.empty() ? "" : " ") + std::string(buffer) + unit.text;
    }
    return text;
}

}  // namespace scripttest
