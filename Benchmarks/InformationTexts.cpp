/*
 * Times the text getters that the information tree calls for one transponder and its 60
 * outstations. The lengths of the texts are summed so the work cannot be optimised away. A
 * one-transponder site is written to a temporary file, loaded into an LCC, and filled with faults,
 * a clock, extended status, alerts, traffic and vehicle data, so the getters have values to
 * format. The benchmark runs once for each operating mode passed as its argument. Each iteration
 * calls every transponder getter and then every outstation getter through lists of member-function
 * pointers.
 */
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "Configuration/DynamicOutstation.h"
#include "Configuration/LCC.h"
#include "Configuration/StationTexts.h"
#include "Configuration/Transponder.h"
#include "Protocol/Transponder/FaultReport.h"
#include "Support/TemporaryFolder.h"
#include "Utility/FileTokenizer.h"
#include "Utility/TextHelpers.h"

namespace {

// Outstation addresses are 1 to 60, written directly in octal, so all of them stay below 63.
constexpr int outstations = 60;

// One transponder with 60 outstations of two sites each, written once and removed at exit.
const std::string& siteFile()
{
    static const testsupport::TemporaryFolder folder("vesk-bench-infotexts");
    // The lambda runs on the first call only, so the file is written once per process and the same
    // path is returned afterwards.
    static const std::string path = [] {
        std::ostringstream out;
        // The header declares a single transponder at address 005 with the given outstation count.
        out << "Issue 1\n001/2/000/000, M25/1234A\n1\n001/2/005/000, M25/1240B, " << outstations
            << "\n";
        for (int o = 1; o <= outstations; ++o) {
            out << "001/2/005/" << byteToOctal(static_cast<std::uint8_t>(o)) << ", M25/1241A, 2\n"
                << "12, 20, 7, 60, 60, YES, 4, 4\nLoops, 147, 19, 163, 35";
            // Four loop values are given and the remaining 28 are zeros, 32 in all.
            for (int loop = 4; loop < 32; ++loop) {
                out << ", 0";
            }
            out << "\n50, 100, 2, 60, 120, 2\n127, 127, 0, 0\n"
                << "0, 0, 7, 0FH, 1, 10, 0, 0, 0, 1, 0, 0, 0, 0, 0\n";
        }
        return folder.write("site.mot", out.str());
    }();
    return path;
}

// Everything the view shows filled in: status, alerts, traffic and vehicle data.
void fill(Transponder& transponder)
{
    std::uint64_t id = 0;
    // id is passed to addFault, and its value is not read afterwards.
    transponder.addFault(id, FaultReport::kTransponder, 5, 12, 1, 1);
    transponder.setClock(Timestamp(12, 0, 0));
    ExtendedStatus status;
    status.setStatusBytes(0x09, 0x02);
    status.setLoopStatus(0, 0, 0, 0x10);
    // After the seven header bytes, eight groups of eight bytes are appended, for a 71-byte
    // message.
    ByteSequence traffic{0x31, 8, 30, 0, 0xAB, 0xCD, 0x0F};
    for (int group = 0; group < 8; ++group) {
        // The group byte alternates high nibble 1 and 2 while the low nibble counts up; for
        // example, groups 0, 1, 2 and 3 give 0x10, 0x20, 0x11 and 0x21.
        traffic.append(static_cast<std::uint8_t>((1 + group % 2) << 4 | group / 2));
        const std::uint8_t values[7] = {90, 12, 3, 1, 0xFF, 25, 10};
        traffic.append(values, sizeof values);
    }
    ByteSequence vehicles{0x33, 8, 30, 0};
    for (int record = 0; record < 32; ++record) {
        const std::uint8_t values[4] = {
            static_cast<std::uint8_t>((1 + record % 2) << 4 | record % 8), 96, 45, 23};
        vehicles.append(values, sizeof values);
    }
    // Every outstation receives the same status, device modification values, clock, alerts,
    // traffic and vehicle data.
    for (std::uint8_t address : transponder.getOutstationAddresses()) {
        DynamicOutstation* outstation = transponder.getOutstation(address);
        outstation->applyExtendedStatus(status, PrecisionTimestamp(8, 30, 0, 0));
        outstation->applyDeviceModificationValues(3, 206);
        outstation->setClock(Timestamp(8, 0, 0));
        // Five alert types on each of two sites give ten alerts per outstation.
        for (int site = 1; site <= 2; ++site) {
            for (int type = 1; type <= 5; ++type) {
                outstation->applyAlert(Timestamp(8, 1, 0), type, type, site, 0x05);
            }
        }
        outstation->applyTrafficBytes(traffic, DynamicOutstation::TrafficLayout::Outstation);
        outstation->applyVehicleBytes(vehicles);
    }
}

// Adds up the name, the connection text, thirteen single getters and three per-link getters for
// links 0 to 3, which is 12 calls. The InfoLineState each getter returns is discarded; only the
// lengths count.
std::size_t transponderTexts(const Transponder& transponder, OperatingMode mode)
{
    using Get = InfoLineState (Transponder::*)(std::string&) const;
    using GetLink = InfoLineState (Transponder::*)(std::int32_t, std::string&) const;
    std::size_t size = transponder.getName().size() + transponder.getConnectionText(mode).size();
    std::string text;
    for (Get get : {&Transponder::getMainsText, &Transponder::getBatteryChargerText,
                    &Transponder::getLineHoggingText, &Transponder::getBatteryText,
                    &Transponder::getExceptionText, &Transponder::getModeText,
                    &Transponder::getConfigurationCheckText, &Transponder::getMasterLinkText,
                    &Transponder::getSlaveCommsStatusText, &Transponder::getFaultsText,
                    &Transponder::getSoftwareModificationText,
                    &Transponder::getStoresTypeNumberText, &Transponder::getTimestampText}) {
        (transponder.*get)(text);
        size += text.size();
    }
    for (GetLink get : {&Transponder::getLinkRetriesThresholdText,
                        &Transponder::getPollTxCounterText, &Transponder::getRetriesCounterText}) {
        for (std::int32_t link = 0; link < 4; ++link) {
            (transponder.*get)(link, text);
            size += text.size();
        }
    }
    return size;
}

// Adds up 23 single getters, 8 algorithm texts and 20 loop texts. For each of sites 1 to 4 it also
// adds five site getters, seven settings getters, five alert getters, the traffic text and eight
// lanes of vehicle data. As in transponderTexts, the returned states are discarded.
std::size_t outstationTexts(const DynamicOutstation& outstation, OperatingMode mode)
{
    using Get = InfoLineState (DynamicOutstation::*)(std::string&) const;
    using GetAt = InfoLineState (DynamicOutstation::*)(std::int32_t, std::string&) const;
    using GetAlert =
        bool (DynamicOutstation::*)(std::int32_t, std::string&, std::string&, std::string&) const;
    std::size_t size = outstation.getName().size() + outstation.getConnectionText(mode).size();
    std::string a, b, c, d, e, f, g, h, i;
    // The two outputs of the device modification text are not added to the size.
    outstation.getDeviceModificationText(a, b);
    for (Get get : {&DynamicOutstation::getModeText,
                    &DynamicOutstation::getTransponderLinkText,
                    &DynamicOutstation::getExceptionText,
                    &DynamicOutstation::getConfigurationCheckText,
                    &DynamicOutstation::getMainsText,
                    &DynamicOutstation::getBatteryText,
                    &DynamicOutstation::getAlgorithmsText,
                    &DynamicOutstation::getBatteryChargerText,
                    &DynamicOutstation::getOkLoopsText,
                    &DynamicOutstation::getFaultyLoopsText,
                    &DynamicOutstation::getOkLoopPairsText,
                    &DynamicOutstation::getFaultyLoopPairsText,
                    &DynamicOutstation::getAlgorithmParametersTitle,
                    &DynamicOutstation::getCommonConfigurationTitle,
                    &DynamicOutstation::getLoopConfigurationTitle,
                    &DynamicOutstation::getMaximumPresenceTimeText,
                    &DynamicOutstation::getMaximumAbsenceTimeText,
                    &DynamicOutstation::getOalLoggingControlText,
                    &DynamicOutstation::getVehicleReportingTimeText,
                    &DynamicOutstation::getAlertRepeatTimeText,
                    &DynamicOutstation::getLoopPairFaultDetectionThresholdText,
                    &DynamicOutstation::getLoopPairFaultClearanceThresholdText,
                    &DynamicOutstation::getTimestampText}) {
        (outstation.*get)(a);
        size += a.size();
    }
    for (std::int32_t index = 0; index < 8; ++index) {
        outstation.getAlgorithmText(index, a);
        size += a.size();
    }
    for (std::int32_t index = 0; index < 20; ++index) {
        outstation.getLoopText(index, a);
        size += a.size();
    }
    // Sites 1 to 4 are all asked for, although fill sets alerts for sites 1 and 2 only.
    for (std::int32_t site = 1; site <= 4; ++site) {
        for (GetAt get :
             {&DynamicOutstation::getSiteTitle, &DynamicOutstation::getLoopSpacingText,
              &DynamicOutstation::getLoopLengthText, &DynamicOutstation::getNumberOfLanesText,
              &DynamicOutstation::getSiteControlTitle}) {
            (outstation.*get)(site, a);
            size += a.size();
        }
        for (GetAt get :
             {&DynamicOutstation::getHiocc1Text, &DynamicOutstation::getFlowThresholdText,
              &DynamicOutstation::getTrafficDataControlText,
              &DynamicOutstation::getSpeedThresholdText, &DynamicOutstation::getVehiclePresenceText,
              &DynamicOutstation::getResetFaultyDetectorsText, &DynamicOutstation::getHiocc2Text}) {
            (outstation.*get)(site - 1, a);
            size += a.size();
        }
        for (GetAlert get :
             {&DynamicOutstation::getHiocc1AlertText, &DynamicOutstation::getFlowAlertText,
              &DynamicOutstation::getSpeedAlertText,
              &DynamicOutstation::getVehiclePresenceAlertText,
              &DynamicOutstation::getHiocc2AlertText}) {
            (outstation.*get)(site, a, b, c);
            size += a.size() + b.size() + c.size();
        }
        outstation.getTrafficDataText(site, a, b, c, d, e, f, g, h, i);
        // Only the third, fourth and eighth of the nine outputs are counted.
        size += c.size() + d.size() + h.size();
        for (std::int32_t lane = 0; lane < 8; ++lane) {
            outstation.getVehicleDataText(site, lane, a, b, c, d);
            // The first output of each lane's vehicle data is not counted.
            size += b.size() + c.size() + d.size();
        }
    }
    return size;
}

// Every text of one transponder with 60 outstations, as the information tree rebuilds it.
void rebuildTransponderTree(benchmark::State& state)
{
    // The argument is the OperatingMode cast to int at registration, and it is cast back here.
    const OperatingMode mode = static_cast<OperatingMode>(state.range(0));
    // The host is looked up once per process; no test or benchmark asks the network.
    stationtexts::LocalHostAddress::process().setLookup([](std::string& address) {
        address = "127.0.0.1";
        return true;
    });
    LCC lcc(nullptr);
    FileTokenizer tokenizer(siteFile(), ',', '!');
    std::string error;
    if (!lcc.readConfiguration(tokenizer, error, false)) {
        // A load failure skips the benchmark and reports the parser's error text.
        state.SkipWithError(error.c_str());
        return;
    }
    // 5 is the only transponder that the site file defines.
    Transponder& transponder = *lcc.getTransponder(5);
    fill(transponder);
    // The addresses are taken once, outside the timed loop.
    const std::vector<std::uint8_t> addresses = transponder.getOutstationAddresses();
    std::size_t size = 0;
    for (auto _ : state) {
        // Assigning rather than adding resets the sum at each iteration, so the counter reflects a
        // single pass.
        size = transponderTexts(transponder, mode);
        for (std::uint8_t address : addresses) {
            size += outstationTexts(*transponder.getOutstation(address), mode);
        }
        // DoNotOptimize keeps the sum live, so the getter calls are not elided.
        benchmark::DoNotOptimize(size);
    }
    state.counters["chars"] = static_cast<double>(size);
}
// The benchmark is registered once for each of the two operating modes.
BENCHMARK(rebuildTransponderTree)
    ->Arg(static_cast<int>(OperatingMode::TransponderOutstation))
    ->Arg(static_cast<int>(OperatingMode::InstationOutstation))
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
