#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Script/MStatement.h"
#include "Script/ScriptParser.h"

class FileTokenizer;
class Logger;
class ProcessorInterface;
class ScriptPainter;

// A loaded test script: its compiled statements in execution order, each with the physical line
// it ends on, and the labels and MODE the parser collected. load and clear run on the GUI thread
// (they also fill the viewer's painter); step and jumpToLabel run on the script driver thread while
// a script runs. No lock: the processor never loads or clears while its driver runs.
class Program {
public:
    class ProgramStatement {
    public:
        ProgramStatement(std::unique_ptr<MStatement> statement, std::int32_t line)
            : m_statement(std::move(statement)),
              m_line(line)
        {
        }
        MStatement* getStatement() const { return m_statement.get(); }
        std::int32_t getLine() const { return m_line; }

    private:
        std::unique_ptr<MStatement> m_statement;
        std::int32_t m_line;
    };

    static constexpr std::size_t kMaximumLineLength = 255;

    // None is owned. The painter receives the viewer's lines of every load.
    Program(ProcessorInterface& processor, Logger& logger, ScriptPainter& painter);
    virtual ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Compiles the whole file (the tokenizer gives one trimmed line per token), writing one
    // SYSTEM record per error; returns the number of errors. Never stops at the first error.
    std::int32_t load(FileTokenizer& tokenizer);
    // Runs the next statement; false at the end or when it failed (the counter is then 0).
    bool step();
    void clear();
    void rewind() { m_programCounter = 0; }
    // Throws the parser's SyntaxException for a label that is not defined.
    void jumpToLabel(const std::string& name);
    bool labelExists(const std::string& name) const;

    std::int32_t getMode() const { return m_parser.getMode(); }
    std::uint8_t getModeAddress() const { return m_parser.getModeAddress(); }
    bool usesConfiguration() const { return m_parser.usesConfiguration(); }
    std::string getConfigurationFile() const { return m_parser.getConfigurationFile(); }

    std::size_t getStatementCount() const { return m_statements.size(); }
    const ProgramStatement& getStatement(std::size_t index) const { return *m_statements[index]; }
    std::uint32_t getProgramCounter() const { return m_programCounter; }

private:
    void logSyntaxError(std::int32_t line, const std::string& body);

    ProcessorInterface& m_processor;
    Logger& m_logger;
    ScriptPainter& m_painter;
    ScriptParser m_parser;
    std::vector<std::unique_ptr<ProgramStatement>> m_statements;
    std::uint32_t m_programCounter = 0;
};
