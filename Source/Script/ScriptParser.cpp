/*
 * Compiles a script's statements and records its MODE settings and labels. The constructor fills a
 * command-by-mode permission matrix from the row strings below. In pass 1, parseLabelsAndMode
 * stores labels and the single MODE line. In pass 2, parseStatement uses dispatchStatement to pick
 * a statement parser from the first token. Every statement parser can consult checkPermission and
 * the RECEIVE tables, and both read m_mode. A script with no MODE line keeps mode 0 (OFF), so only
 * the commands whose OFF column is 'y' pass checkPermission.
 */
#include "Script/ScriptParser.h"

#include <cstddef>
#include <vector>

#include "Script/ScriptLexer.h"
#include "Script/Token.h"

namespace {

// The modes a MODE line selects, in the column order of the permission rows below.
const std::int32_t kMatrixModes[9] = {0, 1, 2, 3, 4, 6, 8, 9, 12};

// One row per ScriptCommand, in its order; columns OFF TPROS LCCTPR OSTPR TPRLCC INSTATION
// IPINSTLCC OUTSTATION ENGTERM; "y" allowed.
const char* const kPermissionRows[] = {
    "yyyyyyyyy",  // assignment
    "-yyyy---y",  // BAUD
    "-yy--yy--",  // BROADCAST FRAME, BROADCAST MESSAGE
    "-yy--yy--",  // BROADCAST TIME
    "-----yyyy",  // CLEARBUFFER
    "-yyyy-yy-",  // CHECKRECV FRAME
    "-yyyyyyyy",  // CHECKRECV MESSAGE
    "-----yy-y",  // CONNECT
    "-----yy-y",  // DISCONNECT
    "yyyyyyyyy",  // DISPLAY
    "-----yyy-",  // GETIP
    "-----yyy-",  // GETPORT
    "-yyyy----",  // HDLCLOG
    "yyyyyyyyy",  // IF
    "---yy----",  // IGNORE
    "---yy----",  // INFORESPONSE
    "yyyyyyyyy",  // JUMP, GOTO
    "yyyyyyyyy",  // LOG, LOGSTRING
    "yyyyyyyyy",  // LOGFILE
    "yyyyyyyyy",  // LOGSTATS
    "---yy--y-",  // OVERRIDE
    "-yyyy--y-",  // POLL RESUME
    "yyyyy--y-",  // POLL SUSPEND
    "-yyyyyyy-",  // POLL ADD
    "-yyyy----",  // POLL COUNT
    "-yy------",  // POLL DELAY
    "-yyyy----",  // POLL PAUSE
    "-yyyyyyy-",  // POLL REMOVE
    "yyyyyyyyy",  // PROMPT, WAITUSER
    "-yyyy-yy-",  // REPLY (every kind but ALERT)
    "------yy-",  // REPLYDELAY
    "---yy----",  // RETRY
    "--------y",  // RTS
    "yyyyyyyyy",  // RUNSCRIPT
    "-yyyyyy-y",  // SEND with a request kind
    "-yyyy-yyy",  // SEND FRAME
    "-yyyyyyyy",  // SEND MESSAGE
    "-yyyy----",  // SEND INFO
    "------y--",  // SETTPR
    "--y---y--",  // SETOS
    "-yyyyyyyy",  // TIMEOUT
    "yyyyyyyyy",  // WAITMILLI, WAITSEC, WAITMIN
    "-------y-",  // WAITONCONNECT
    "-------y-",  // WAITONDISCONNECT
};
// Each row string is read by column index 0 to 8, so every row must also hold exactly nine
// characters, one per entry of kMatrixModes.
static_assert(sizeof(kPermissionRows) / sizeof(kPermissionRows[0]) ==
                  static_cast<std::size_t>(ScriptCommand::Count),
              "one permission row per command");

// Maps a keyword that may follow RECEIVE to the receive kind number stored for it.
struct ReceiveEntry {
    std::int32_t keyword;
    std::int32_t kind;
};

// The RECEIVE keywords of one or two modes. A table that serves a single mode repeats that mode in
// both slots. error is the text thrown when the keyword after RECEIVE is not in entries.
struct ReceiveTable {
    std::int32_t modes[2];
    std::vector<ReceiveEntry> entries;
    const char* error;
};

const std::vector<ReceiveTable>& receiveTables()
{
    // A function-local static, built once on the first call and shared by findReceiveKind and
    // raiseReceiveKindError.
    static const std::vector<ReceiveTable> tables = {
        {{1, 6},
         {{KwALERT, 10}, {KwDEVMOD, 2}, {KwEXTSTATUS, 4}, {KwTRAFFIC, 19}},
         "Expected one of 'ALERT', 'DEVMOD', 'EXTSTATUS' or 'TRAFFIC'"},
        {{2, 2},
         {{KwACK, 0},
          {KwALERT, 10},
          {KwDEVMOD, 2},
          {KwEXTSTATUS, 4},
          {KwFAULTREPORT, 6},
          {KwREJECT, 13},
          {KwSTATIONSTATUS, 17},
          {KwTRAFFIC, 19}},
         "Expected one of 'ACK', 'ALERT', 'DEVMOD', 'EXTSTATUS', 'FAULTREPORT', 'REJECT', "
         "'STATIONSTATUS', or 'TRAFFIC'"},
        {{3, 9},
         {{KwALERT, 11},
          {KwDEVDATA, 1},
          {KwDEVMOD, 3},
          {KwEXTSTATUS, 5},
          {KwOSCONTROL, 12},
          {KwTIME, 21}},
         "Expected one of 'ALERT', 'DEVDATA', 'DEVMOD', 'EXTSTATUS', 'OSCONTROL' or 'TIME'"},
        {{4, 4},
         {{KwACK, 11},
          {KwALERT, 0},
          {KwDEVDATA, 1},
          {KwDEVMOD, 3},
          {KwEXTSTATUS, 5},
          {KwFAULTREPORT, 14},
          {KwOSCONTROL, 12},
          {KwRESET, 15},
          {KwSITEDATA, 16},
          {KwSTATIONSTATUS, 18},
          {KwTIME, 21}},
         // ALERT is accepted in this mode although the text does not name it.
         "Expected one of 'ACK', 'DEVDATA', 'DEVMOD', 'EXTSTATUS', 'FAULTREPORT', 'OSCONTROL', "
         "'RESET', 'SITEDATA', 'STATIONSTATUS' or 'TIME'"},
        {{8, 8},
         {{KwACK, 0},
          {KwALERT, 10},
          {KwDEVMOD, 2},
          {KwEXTSTATUS, 4},
          {KwFAULTREPORT, 6},
          {KwLCCMODE, 8},
          {KwREJECT, 13},
          {KwRESET, 15},
          {KwSTATIONSTATUS, 17},
          {KwTIME, 21},
          {KwTRAFFIC, 19}},
         "Expected one of 'ACK', 'ALERT', 'DEVMOD', 'EXTSTATUS', 'FAULTREPORT', 'LCCMODE', "
         "'REJECT', 'RESET', 'STATIONSTATUS', 'TIME' or 'TRAFFIC'"},
        {{12, 12},
         {{KwALERT, 10},
          {KwDEVMOD, 2},
          {KwEXTSTATUS, 4},
          {KwHOSTSTATUS, 7},
          {KwLINKREPORT, 9},
          {KwSTATIONSTATUS, 17},
          {KwVEHICLE, 20}},
         "Expected one of 'ALERT', 'DEVMOD', 'EXTSTATUS', 'HOSTSTATUS', 'LINKREPORT', "
         "'STATIONSTATUS' or 'VEHICLE'"},
    };
    return tables;
}

// Linear search over the tables. For example, mode 6 (INSTATION) matches the second slot of {1,
// 6}. Modes such as 0 or 9 match none, so the result is nullptr.
const ReceiveTable* receiveTableOf(std::int32_t mode)
{
    for (const ReceiveTable& table : receiveTables()) {
        if (table.modes[0] == mode || table.modes[1] == mode)
            return &table;
    }
    return nullptr;
}

}  // namespace

ScriptParser::ScriptParser()
{
    // Must run before any statement is parsed, because isPermitted reads only m_permissions.
    buildPermissions();
}

ScriptParser::~ScriptParser() = default;

void ScriptParser::buildPermissions()
{
    // The matrix is stored by mode number, not by column. Column 5 (INSTATION) fills
    // m_permissions[6]. Mode numbers that no column names (5, 7, 10, 11, 13 to 16) keep the
    // all-false value from the m_permissions{} initialiser.
    for (std::size_t column = 0; column < 9; ++column) {
        auto& row = m_permissions[static_cast<std::size_t>(kMatrixModes[column])];
        // For example, with command 1 (BAUD) and column 1 (TPROS, mode 1), the row "-yyyy---y"
        // holds 'y' there, so BAUD is allowed in mode 1.
        for (std::size_t command = 0; command < row.size(); ++command)
            row[command] = kPermissionRows[command][column] == 'y';
    }
}

void ScriptParser::reset()
{
    // m_lastError and m_permissions survive a reset. The matrix depends only on the tables, and
    // the error is overwritten by the next failing parseStatement.
    m_pendingStatement.reset();
    m_configurationFlag = false;
    // Clearing m_modeSeen allows the next script's MODE line without a "Repeated MODE Command"
    // error.
    m_modeSeen = false;
    m_modeAddress = 0;
    m_mode = 0;
    m_configurationFile.clear();
    m_labels.clear();
    m_depth = 0;
}

bool ScriptParser::parseLabelsAndMode(std::int32_t statementIndex, ScriptLexer& lexer)
{
    // Each call starts from the first token of the statement's tokens, so the same lexer can be
    // parsed again in pass 2.
    lexer.rewind();
    switch (lexer.peekKind()) {
    // A label records the index of the statement line that carries it. findLabel later returns
    // that index.
    case KwLABEL:
        parseLabel(statementIndex, lexer);
        return false;
    case KwREM:
    case TokenEndOfLine:
        return false;
    case KwMODE:
        parseMode(lexer);
        return false;
    default:
        return true;
    }
}

void ScriptParser::parseLabel(std::int32_t statementIndex, ScriptLexer& lexer)
{
    // Skips the LABEL keyword. The name is read from the label token before expect consumes it.
    lexer.advance();
    const std::string name = lexer.currentText();
    lexer.expect(TokenLabel);
    lexer.expect(TokenEndOfLine);
    // Duplicates are checked after the whole line has been accepted, so a malformed line reports
    // its syntax error first.
    if (m_labels.count(name) != 0)
        throw SyntaxException("Label '" + name + "' re-defined");
    m_labels[name] = statementIndex;
}

void ScriptParser::parseMode(ScriptLexer& lexer)
{
    std::int32_t mode = 0;
    std::uint8_t address = 0;
    bool flag = false;
    std::string file;

    lexer.advance();
    const std::int32_t word = lexer.peekKind();
    // The keyword picks the mode number, and the same numbers are undone by modeKeyword. OFF and
    // ENGTERM take no operands.
    switch (word) {
    case KwOFF:
        lexer.advance();
        mode = 0;
        break;
    case KwENGTERM:
        lexer.advance();
        mode = 12;
        break;
    case KwTPROS:
    case KwOSTPR:
    case KwINSTATION:
    case KwOUTSTATION:
        mode = word == KwTPROS ? 1 : (word == KwOSTPR ? 3 : (word == KwINSTATION ? 6 : 9));
        lexer.advance();
        if (lexer.peekKind() == TokenNumber) {
            // Only the low eight bits of the number are kept, so an address of 300 becomes 44.
            address = static_cast<std::uint8_t>(static_cast<std::uint32_t>(lexer.currentValue()));
            lexer.advance();
            // An address alone enables configuration. The optional ", string" adds the file name,
            // so "MODE TPROS 5" sets the flag with an empty file.
            flag = true;
            if (lexer.peekKind() == TokenComma) {
                lexer.advance();
                file = lexer.currentText();
                lexer.expect(TokenString);
            }
        } else if (lexer.peekKind() == KwNOCONFIG) {
            lexer.advance();
            flag = false;
        } else {
            throw SyntaxException("Expected Number or 'NOCONFIG'");
        }
        break;
    // IPINSTLCC requires either a string or NOCONFIG. The single advance below consumes whichever
    // was found.
    case KwIPINSTLCC:
        mode = 8;
        lexer.advance();
        if (lexer.peekKind() == TokenString) {
            file = lexer.currentText();
            flag = true;
        } else if (lexer.peekKind() == KwNOCONFIG) {
            flag = false;
        } else {
            throw SyntaxException("Expected String or 'NOCONFIG'");
        }
        lexer.advance();
        break;
    case KwLCCTPR:
    case KwTPRLCC:
        mode = word == KwLCCTPR ? 2 : 4;
        lexer.advance();
        // For these two modes the flag stays true when nothing follows the keyword, and the file
        // stays empty.
        flag = true;
        if (lexer.peekKind() == TokenString) {
            file = lexer.currentText();
            lexer.advance();
        } else if (lexer.peekKind() == KwNOCONFIG) {
            lexer.advance();
            flag = false;
        }
        break;
    default:
        throw SyntaxException("Expected one of 'LCCTPR', 'TPROS', 'TPRLCC', 'OSTPR', 'INSTATION', "
                              "'OUTSTATION', 'IPINSTLCC', 'ENGTERM' or 'OFF'");
    }
    // Everything is checked before anything is stored, so a rejected MODE line leaves the previous
    // mode fields untouched.
    lexer.expect(TokenEndOfLine);
    // The repeat check comes after the whole line is parsed, so a malformed second MODE line
    // reports its own syntax error instead.
    if (m_modeSeen)
        throw SyntaxException("Repeated MODE Command");
    m_configurationFile = file;
    m_configurationFlag = flag;
    m_modeAddress = address;
    m_mode = mode;
    m_modeSeen = true;
}

bool ScriptParser::parseStatement(ScriptLexer& lexer)
{
    // Clearing the pending statement and the nesting depth first means a failed statement never
    // leaves a stale statement or a raised depth for the next call.
    m_pendingStatement.reset();
    m_depth = 0;
    try {
        m_pendingStatement = dispatchStatement(lexer);
        return true;
    } catch (const SyntaxException& error) {
        m_lastError.assign(error);
        return false;
    }
}

std::unique_ptr<MStatement> ScriptParser::takeStatement()
{
    // The move leaves m_pendingStatement empty, so a second call returns nullptr until the next
    // successful parseStatement.
    return std::move(m_pendingStatement);
}

std::int32_t ScriptParser::findLabel(const std::string& name) const
{
    const auto found = m_labels.find(name);
    if (found == m_labels.end())
        throw SyntaxException("Label '" + name + "' not found");
    return found->second;
}

bool ScriptParser::isPermitted(std::int32_t mode, ScriptCommand command) const
{
    // Negative or too-large mode numbers are refused rather than indexing outside the matrix.
    if (mode < 0 || mode >= kModeCount)
        return false;
    return m_permissions[static_cast<std::size_t>(mode)][static_cast<std::size_t>(command)];
}

void ScriptParser::checkPermission(ScriptCommand command) const
{
    if (!isPermitted(m_mode, command))
        throw SyntaxException("Bad Command for Selected Mode");
}

std::unique_ptr<MStatement> ScriptParser::dispatchStatement(ScriptLexer& lexer)
{
    // The first token of the statement picks its parser. WAITMILLI, WAITSEC and WAITMIN share one
    // parser and differ only in the multiplier: 1, 1000 or 60000.
    switch (lexer.peekKind()) {
    case TokenVariable:
        return parseAssignment(lexer);
    case KwBAUD:
        return parseBaud(lexer);
    case KwBROADCAST:
        return parseBroadcast(lexer);
    case KwCHECKRECV:
        return parseCheckRecv(lexer);
    case KwCLEARBUFFER:
        return parseClearBuffer(lexer);
    case KwCONNECT:
        return parseConnect(lexer);
    case KwDISCONNECT:
        return parseDisconnect(lexer);
    case KwDISPLAY:
        return parseDisplay(lexer);
    case KwHDLCLOG:
        return parseHdlcLog(lexer);
    case KwIF:
        return parseIf(lexer);
    case KwIGNORE:
        return parseIgnore(lexer);
    case KwINFORESPONSE:
        return parseInfoResponse(lexer);
    case KwJUMP:
        return parseJump(lexer);
    case KwLOG:
        return parseLog(lexer);
    case KwLOGFILE:
        return parseLogFile(lexer);
    case KwLOGSTATS:
        return parseLogStats(lexer);
    case KwLOGSTRING:
        return parseLogString(lexer);
    case KwOVERRIDE:
        return parseOverride(lexer);
    case KwPOLL:
        return parsePoll(lexer);
    case KwPROMPT:
        return parsePrompt(lexer);
    case KwRECEIVE:
        return parseReceive(lexer);
    case KwREPLY:
        return parseReply(lexer);
    case KwREPLYDELAY:
        return parseReplyDelay(lexer);
    case KwRETRY:
        return parseRetry(lexer);
    case KwRTS:
        return parseRts(lexer);
    case KwRUNSCRIPT:
        return parseRunScript(lexer);
    case KwSEND:
        return parseSend(lexer);
    case KwSETTPR:
        return parseSetTransponder(lexer);
    case KwSETOS:
        return parseSetOutstation(lexer);
    case KwTIMEOUT:
        return parseTimeout(lexer);
    case KwWAITMILLI:
        return parseWait(lexer, 1);
    case KwWAITSEC:
        return parseWait(lexer, 1000);
    case KwWAITMIN:
        return parseWait(lexer, 60000);
    case KwWAITONCONNECT:
        // The flag selects waiting for a connection (true) or for a disconnection (false).
        return parseWaitOnConnect(lexer, true);
    case KwWAITONDISCONNECT:
        return parseWaitOnConnect(lexer, false);
    case KwWAITUSER:
        return parseWaitUser(lexer);
    // Any token no statement starts with ends up here. That includes a LABEL, MODE or REM line if
    // it is passed to pass 2.
    default:
        throw SyntaxException("Unexpected " + lexer.currentDescription());
    }
}

bool ScriptParser::findReceiveKind(std::int32_t tokenKind, std::int32_t& receiveKind) const
{
    // The RECEIVE table depends on the script's MODE. For mode 0, which has no table, every
    // keyword fails.
    const ReceiveTable* table = receiveTableOf(m_mode);
    if (table == nullptr)
        return false;
    // On failure receiveKind is left unchanged. Callers must check the result before reading it.
    for (const ReceiveEntry& entry : table->entries) {
        if (entry.keyword == tokenKind) {
            receiveKind = entry.kind;
            return true;
        }
    }
    return false;
}

void ScriptParser::raiseReceiveKindError() const
{
    const ReceiveTable* table = receiveTableOf(m_mode);
    // Modes with a table report the keywords that table lists. Modes without one, such as OFF, get
    // the fixed text.
    throw SyntaxException(table != nullptr ? table->error : "Cannot RECEIVE in Selected Mode");
}

std::string ScriptParser::modeKeyword(std::int32_t mode)
{
    // Mode numbers not produced by parseMode, such as 5 or 7, fall to the empty string.
    switch (mode) {
    case 0:
        return "OFF";
    case 1:
        return "TPROS";
    case 2:
        return "LCCTPR";
    case 3:
        return "OSTPR";
    case 4:
        return "TPRLCC";
    case 6:
        return "INSTATION";
    case 8:
        return "IPINSTLCC";
    case 9:
        return "OUTSTATION";
    case 12:
        return "ENGTERM";
    default:
        return std::string();
    }
}
