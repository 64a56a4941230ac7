/*
 * Joins every family's constant rows into one array at compile time. From that array it derives,
 * also at compile time, an index for each decoder table: a map from message code to row, plus one
 * acknowledgement slot. A row that breaks a table rule makes constant evaluation throw, so the
 * program fails to build. The decode look-ups read these constants directly. Only the look-up by
 * class builds a map, and it does so once at run time.
 */
#include "Protocol/MessageTable.h"

#include <array>
#include <cstddef>
#include <typeindex>
#include <unordered_map>

#include "Protocol/EngineersTerminal/EngineersTerminalMessageRows.h"
#include "Protocol/Lcc/LccMessageRows.h"
#include "Protocol/Outstation/OutstationMessageRows.h"
#include "Protocol/Simulation/SimulationMessageRows.h"
#include "Protocol/Transponder/TransponderMessageRows.h"

namespace {

// ---- The joined table. A new family adds its rows header above and its array here.

template <std::size_t... Sizes>
constexpr auto joinRows(const MessageRow (&... families)[Sizes])
{
    // The array size is the sum of the family sizes; for example, families of 3 and 2 rows give 5,
    // with rows 0 to 2 taken from the first argument.
    std::array<MessageRow, (Sizes + ...)> rows{};
    std::size_t next = 0;
    auto append = [&](const auto& family) {
        for (const MessageRow& row : family)
            rows[next++] = row;
    };
    (append(families), ...);
    return rows;
}

constexpr auto kRows = joinRows(kOutstationMessageRows, kEngineersTerminalMessageRows,
                                kTransponderMessageRows, kLccMessageRows, kSimulationMessageRows);

// ---- The decoder's tables, derived. A row that breaks a rule stops the build here; the rules
// the compiler cannot judge (one row per class, a factory for every decoded row) are tested.

constexpr std::int16_t kNoRow = -1;

// Each entry is a row's position in kRows, or kNoRow; with 256 entries per table, any byte 0 of a
// message indexes byCode without a range check.
struct DecodeIndex {
    std::array<std::array<std::int16_t, 256>, kDecodeTableCount> byCode{};
    std::array<std::int16_t, kDecodeTableCount> acknowledgement{};
};

constexpr void check(bool rule, const char* broken)
{
    // Thrown during constant evaluation, this is a compile error naming the broken rule.
    if (!rule)
        throw broken;
}

constexpr DecodeIndex buildDecodeIndex()
{
    DecodeIndex index;
    for (auto& table : index.byCode)
        table.fill(kNoRow);
    index.acknowledgement.fill(kNoRow);

    for (std::size_t r = 0; r < kRows.size(); ++r) {
        const MessageRow& row = kRows[r];
        // The same-on-both-links flag only changes the LCC-link log type, so any other family
        // carrying it fails the build.
        check(!row.sameOnBothLinks || row.family == MessageFamily::InstToLcc ||
                  row.family == MessageFamily::LccToInst,
              "sameOnBothLinks only for the instation-LCC families");

        for (int t = 0; t < kDecodeTableCount; ++t) {
            const DecodeTable table = static_cast<DecodeTable>(t);
            if (!row.tables.has(table))
                continue;
            check(belongsTo(row.family, table), "a table holds only its two direction bases");
            // Acknowledgement rows share one slot per table whatever their code, so a table holds
            // at most one. A row for code 0xB6 in TransponderLink fills byCode[1][0xB6].
            std::int16_t& slot = row.rule == DecodeRule::Acknowledgement
                                     ? index.acknowledgement[t]
                                     : index.byCode[t][row.code];
            check(slot == kNoRow, "no two rows claim one code in one table");
            slot = static_cast<std::int16_t>(r);
        }
    }
    return index;
}

// Being constexpr forces the whole build into constant evaluation, which turns a thrown check into
// a compile error.
constexpr DecodeIndex kDecodeIndex = buildDecodeIndex();

const MessageRow* rowAt(std::int16_t index)
{
    return index == kNoRow ? nullptr : &kRows[static_cast<std::size_t>(index)];
}

}  // namespace

// Off, the Engineer's Terminal modes, HDLC Monitor and HDLC Replay get none; the EngineersTerminal
// table is never chosen by mode.
std::optional<DecodeTable> decodeTableFor(OperatingMode mode)
{
    switch (mode) {
    case OperatingMode::TransponderOutstation:
    case OperatingMode::InstationOutstation:
    case OperatingMode::Oal:
    case OperatingMode::IpOal:
    case OperatingMode::IpMonitor:
        return DecodeTable::OutstationLink;
    case OperatingMode::LccTransponder:
        return DecodeTable::TransponderLink;
    case OperatingMode::OutstationSimulation:
    case OperatingMode::OutstationSimulationIp:
        return DecodeTable::SimOutstations;
    case OperatingMode::TransponderSimulation:
        return DecodeTable::SimTransponder;
    case OperatingMode::LccSimulation:
        return DecodeTable::SimLcc;
    case OperatingMode::InstationLcc:
    case OperatingMode::InstationLccIp:
        return DecodeTable::LccLink;
    default:
        return std::nullopt;
    }
}

const char* decodeTableName(DecodeTable table)
{
    switch (table) {
    case DecodeTable::OutstationLink:
        return "OutstationLink";
    case DecodeTable::TransponderLink:
        return "TransponderLink";
    case DecodeTable::SimOutstations:
        return "SimOutstations";
    case DecodeTable::SimTransponder:
        return "SimTransponder";
    case DecodeTable::SimLcc:
        return "SimLcc";
    case DecodeTable::LccLink:
        return "LccLink";
    case DecodeTable::EngineersTerminal:
        return "EngineersTerminal";
    }
    return "";
}

std::span<const MessageRow> messageRows()
{
    // The span points into the static constant array, so it stays valid for the whole run.
    return kRows;
}

const MessageRow* findMessageRow(const std::type_info& messageClass)
{
    // Built once, on first use, from the constant rows.
    static const std::unordered_map<std::type_index, const MessageRow*> byClass = [] {
        std::unordered_map<std::type_index, const MessageRow*> map;
        for (const MessageRow& row : kRows)
            map.emplace(std::type_index(*row.messageClass), &row);
        return map;
    }();
    const auto found = byClass.find(std::type_index(messageClass));
    return found == byClass.end() ? nullptr : found->second;
}

const MessageRow* findDecodeRow(DecodeTable table, std::uint8_t code)
{
    // A uint8 code always falls within the 256 entries of a table.
    return rowAt(kDecodeIndex.byCode[static_cast<std::size_t>(toInt(table))][code]);
}

const MessageRow* findAcknowledgementRow(DecodeTable table)
{
    return rowAt(kDecodeIndex.acknowledgement[static_cast<std::size_t>(toInt(table))]);
}
