#pragma once

#include <cstdint>
#include <string>

// The kinds of script token. Kinds 37 to 139 are the keywords; the numbers are fixed because the
// keyword table, the viewer's colours and the syntax messages are indexed by them.
enum TokenKind : std::int32_t {
    TokenUndefined = 0,
    TokenError = 1,
    TokenField = 2,
    TokenLabel = 3,
    TokenOldStyleString = 4,
    TokenNumber = 5,
    TokenNumberMask = 6,
    TokenString = 7,
    TokenVariable = 8,
    TokenAssign = 9,
    TokenAnd = 10,
    TokenBar = 11,
    TokenXor = 12,
    TokenCloseParen = 13,
    TokenCloseBracket = 14,
    TokenTilde = 15,
    TokenSlash = 16,
    TokenEqual = 17,
    TokenGreaterEqual = 18,
    TokenGreater = 19,
    TokenLessEqual = 20,
    TokenLess = 21,
    TokenLogicalAnd = 22,
    TokenLogicalOr = 23,
    TokenMinus = 24,
    TokenPercent = 25,
    TokenStar = 26,
    TokenNot = 27,
    TokenNotEqual = 28,
    TokenOpenParen = 29,
    TokenOpenBracket = 30,
    TokenPlus = 31,
    TokenShiftLeft = 32,
    TokenShiftRight = 33,
    TokenColon = 34,
    TokenComma = 35,
    TokenContinuation = 36,
    KwACK = 37,
    KwADD,
    KwALERT,
    KwALL,
    KwANY,
    KwASK,
    KwAUTO,
    KwBAUD,
    KwBROADCAST,
    KwCHECKFAILED,
    KwCHECKPASSED,
    KwCHECKRECV,
    KwCHECKSTATS,
    KwCHECKTIMEDOUT,
    KwCLEARBUFFER,
    KwCOMMSTATS,
    KwCONNECT,
    KwCOUNT,
    KwCTS,
    KwDELAY,
    KwDEVDATA,
    KwDEVMOD,
    KwDEVPOLL,
    KwDISCONNECT,
    KwDISPLAY,
    KwDSR,
    KwELAPSED,
    KwENGTERM,
    KwEXISTS,
    KwEXISTSTPR,
    KwEXISTSOS,
    KwEXTSTATUS,
    KwFAULTREPORT,
    KwFRAME,
    KwGETIP,
    KwGETPORT,
    KwHDLCLOG,
    KwHOSTSTATUS,
    KwIF,
    KwIGNORE,
    KwINFO,
    KwINFORESPONSE,
    KwINPUT,
    KwINSTATION,
    KwIPINSTLCC,
    KwISCONNECTED,
    KwJUMP,
    KwLABEL,
    KwLCCMODE,
    KwLCCPOLL,
    KwLCCTPR,
    KwLINKREPORT,
    KwLOG,
    KwLOGCONTROL,
    KwLOGFILE,
    KwLOGSTATS,
    KwLOGSTRING,
    KwMESSAGE,
    KwMODE,
    KwNOCONFIG,
    KwOFF,
    KwON,
    KwOSCONTROL,
    KwOSTPR,
    KwOUTSTATION,
    KwOVERRIDE,
    KwPAUSE,
    KwPOLL,
    KwPROMPT,
    KwRECEIVE,
    KwREJECT,
    KwREM,
    KwREMOVE,
    KwREPLY,
    KwREPLYDELAY,
    KwRETRY,
    KwRESET,
    KwRESUME,
    KwRR,
    KwRTS,
    KwRUNSCRIPT,
    KwRX,
    KwSEND,
    KwSETTPR,
    KwSETOS,
    KwSITEDATA,
    KwSNRM,
    KwSTATIONSTATUS,
    KwSUSPEND,
    KwTHEN,
    KwTIME,
    KwTIMEOUT,
    KwTPRLCC,
    KwTPROS,
    KwTRAFFIC,
    KwTX,
    KwVEHICLE,
    KwWAITMILLI,
    KwWAITMIN,
    KwWAITONCONNECT,
    KwWAITONDISCONNECT,
    KwWAITSEC,
    KwWAITUSER,
    TokenEndOfLine = 140,
};

static_assert(KwWAITUSER == 139, "keyword kinds end at 139");

// One token of a script line: a plain value, copied freely.
class Token {
public:
    Token() = default;
    Token(std::int32_t kind, std::string text, std::string source, std::int32_t value,
          std::int32_t mask)
        : m_kind(kind),
          m_text(std::move(text)),
          m_source(std::move(source)),
          m_value(value),
          m_mask(mask)
    {
    }

    std::int32_t getKind() const { return m_kind; }
    const std::string& getText() const { return m_text; }
    // The characters of the line that made the token, as the viewer paints them.
    const std::string& getSource() const { return m_source; }
    // Number: its value; Number Mask: the value bits; Variable: the cell 0 to 25.
    std::int32_t getValue() const { return m_value; }
    // Number Mask: the care mask; Number: the base it was written in.
    std::int32_t getMask() const { return m_mask; }

private:
    std::int32_t m_kind = TokenUndefined;
    std::string m_text;
    std::string m_source;
    std::int32_t m_value = 0;
    std::int32_t m_mask = 0;
};
