/*
 * Compiles a script file in two passes into statements, each tagged with the physical line it ends
 * on, and runs them one at a time. Pass one reads every line from the tokenizer, pads skipped
 * blank lines and rejects over-long ones, and lets the parser collect labels and MODE while
 * counting statements. Pass two tokenises each line again for the painter and compiles each
 * complete statement. step executes the statement at the program counter, and jumpToLabel moves
 * the counter to the index the parser returns for a label. load calls clear first, so statements,
 * parser and painter never carry over from an earlier load.
 */
#include "Script/Program.h"

#include "Logger/Logger.h"
#include "Script/ProcessorInterface.h"
#include "Script/ScriptException.h"
#include "Script/ScriptLexer.h"
#include "Script/ScriptPainter.h"
#include "Utility/FileTokenizer.h"

namespace {

// One entry per physical line of the file; isStatement is true only for lines whose pass-one parse
// succeeded and reported a statement.
struct LoadLine {
    std::string text;
    bool isStatement = false;
};

}  // namespace

Program::Program(ProcessorInterface& processor, Logger& logger, ScriptPainter& painter)
    : m_processor(processor),
      m_logger(logger),
      m_painter(painter)
{
}

Program::~Program()
{
    clear();
}

void Program::logSyntaxError(std::int32_t line, const std::string& body)
{
    m_logger.logSystem("SYNTAX ERROR AT LINE " + std::to_string(line), body);
}

std::int32_t Program::load(FileTokenizer& tokenizer)
{
    clear();
    // lineLexer tokenises each physical line alone for the viewer, while statementLexer gathers
    // continuation lines until a statement is complete.
    ScriptLexer lineLexer;
    ScriptLexer statementLexer;
    std::vector<LoadLine> lines;
    std::int32_t errors = 0;
    std::int32_t statementCount = 0;
    std::int32_t lineNumber = 0;

    // Pass 1: read every line, collect the labels and the MODE line.
    bool more = tokenizer.hasMoreTokens();
    while (more) {
        std::string text;
        more = tokenizer.nextToken(text);
        // Blank lines were skipped by the tokenizer; they keep their place as empty entries.
        ++lineNumber;
        while (lineNumber < tokenizer.getLineNumber()) {
            lines.push_back({std::string(), false});
            ++lineNumber;
        }
        if (text.size() > kMaximumLineLength) {
            logSyntaxError(lineNumber, "Line " + std::to_string(lineNumber) +
                                           " is too long (maximum 255 characters)");
            ++errors;
            // An empty entry keeps the numbering, and the over-long text never reaches the parser.
            lines.push_back({std::string(), false});
            continue;
        }
        statementLexer.tokeniseContinuation(text);
        bool isStatement = false;
        try {
            isStatement = m_parser.parseLabelsAndMode(statementCount, statementLexer);
        } catch (const SyntaxException& error) {
            logSyntaxError(lineNumber,
                           error.getMessage() + " at line " + std::to_string(lineNumber));
            ++errors;
            isStatement = false;
        }
        lines.push_back({text, isStatement});
        // Counted only once the statement is complete, so a statement continued over several lines
        // adds one to the count.
        if (isStatement && statementLexer.isLineComplete())
            ++statementCount;
    }

    // Pass 2: compile; every entry becomes one line of the viewer.
    std::int32_t n = 0;
    for (const LoadLine& line : lines) {
        ++n;
        const std::string at = " at line " + std::to_string(n);
        try {
            const bool good = lineLexer.tokenise(line.text);
            m_painter.addLine(lineLexer);
            // A line with a bad token has already been painted, so the viewer still shows it.
            if (!good) {
                logSyntaxError(n, "Bad token" + at);
                ++errors;
                continue;
            }
            if (!line.isStatement)
                continue;
            // An unfinished continuation is skipped, so a statement is compiled on its last line,
            // and that is the line stored with it.
            if (!statementLexer.tokeniseContinuation(line.text) || !statementLexer.isLineComplete())
                continue;
            if (!m_parser.parseStatement(statementLexer)) {
                logSyntaxError(n, m_parser.getLastError().getMessage() + at);
                ++errors;
                continue;
            }
            std::unique_ptr<MStatement> statement = m_parser.takeStatement();
            if (!statement)
                continue;
            // A statement whose label check fails is destroyed here, never kept.
            statement->resolveLabels(m_processor);
            m_statements.push_back(std::make_unique<ProgramStatement>(std::move(statement), n));
        } catch (const SyntaxException& error) {
            logSyntaxError(n, error.getMessage() + at);
            ++errors;
        }
    }

    m_painter.loaded();
    m_programCounter = 0;
    return errors;
}

bool Program::step()
{
    // Running off the end resets the counter, so the next step starts again from the first
    // statement.
    if (m_programCounter >= m_statements.size()) {
        m_programCounter = 0;
        return false;
    }
    const std::uint32_t index = m_programCounter;
    // Advanced before execution, so a jump made by the statement itself replaces this value rather
    // than being overwritten.
    ++m_programCounter;
    try {
        m_statements[index]->getStatement()->execute(m_processor);
        return true;
    } catch (const RuntimeException& error) {
        const std::string line = std::to_string(m_statements[index]->getLine());
        m_logger.logSystem("RUNTIME ERROR AT LINE " + line,
                           error.getMessage() + " at line " + line);
        // A runtime error is logged with the statement's line and stops the run from the first
        // statement, like the end of the program.
        m_programCounter = 0;
        return false;
    }
}

void Program::clear()
{
    m_statements.clear();
    m_parser.reset();
    m_painter.refresh();
}

void Program::jumpToLabel(const std::string& name)
{
    m_programCounter = static_cast<std::uint32_t>(m_parser.findLabel(name));
}

bool Program::labelExists(const std::string& name) const
{
    // findLabel signals an undefined label only by throwing, so the exception is the 'no' answer.
    try {
        m_parser.findLabel(name);
        return true;
    } catch (const SyntaxException&) {
        return false;
    }
}
