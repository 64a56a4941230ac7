#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "Configuration/LCC.h"
#include "Gui/GuiApplication.h"
#include "Configuration/Transponder.h"
#include "Gui/TInfoForm.h"
#include "Support/TemporaryFolder.h"
#include "Utility/FileTokenizer.h"
#include "Utility/TextHelpers.h"

// The information window's tree on its QTreeWidget, offscreen, for a large site: 50 transponders
// with 64 outstations each.

namespace {

constexpr int kTransponders = 50;
constexpr int kOutstations = 64;
constexpr std::uint8_t kFirstTransponder = 5;

// Outstation addresses whose low six bits are valid (1 to 62): 1-62, then 65 and 66.
std::uint8_t outstationAddress(int index)
{
    return static_cast<std::uint8_t>(index <= 62 ? index : index + 2);
}

const std::string& largeSite()
{
    static const testsupport::TemporaryFolder folder("vesk-bench-info-widget");
    static const std::string path = [] {
        std::ostringstream out;
        out << "Issue 1\n001/2/000/000, M25/1234A\n" << kTransponders << "\n";
        for (int t = 0; t < kTransponders; ++t) {
            const std::string transponder =
                byteToOctal(static_cast<std::uint8_t>(kFirstTransponder + t));
            out << "001/2/" << transponder << "/000, M25/1240B, " << kOutstations << "\n";
            for (int o = 1; o <= kOutstations; ++o) {
                out << "001/2/" << transponder << "/" << byteToOctal(outstationAddress(o))
                    << ", M25/1241A, 2\n"
                    << "12, 20, 7, 60, 60, YES, 4, 4\nLoops, 147, 19, 163, 35";
                for (int loop = 4; loop < 32; ++loop)
                    out << ", 0";
                out << "\n50, 100, 2, 60, 120, 2\n127, 127, 0, 0\n"
                    << "0, 0, 7, 0FH, 1, 10, 0, 0, 0, 1, 0, 0, 0, 0, 0\n";
            }
        }
        return folder.write("site.mot", out.str());
    }();
    return path;
}

struct Fixture {
    LCC lcc{nullptr};
    TInfoForm form;

    Fixture()
    {
        FileTokenizer tokenizer(largeSite(), ',', '!');
        std::string error;
        if (!lcc.readConfiguration(tokenizer, error, false))
            throw std::runtime_error("the generated site does not load: " + error);
        form.setOperatingMode(OperatingMode::LccTransponder);
        form.showWindow();
        form.showLccTree(lcc, false, false);
        GuiApplication::processEvents();
    }
};

// One window with the whole tree for every benchmark: a build of the large site takes long in
// the sanitizer builds. It goes before the application object does.
std::unique_ptr<Fixture> g_fixture;

Fixture& shared()
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

// The whole tree of the LCC-Transponder mode built again, with the window shown and drawn once.
void rebuildLccTreeOnWidget(benchmark::State& state)
{
    Fixture& fixture = shared();
    for (auto _ : state) {
        fixture.form.showLccTree(fixture.lcc, false, false);
        GuiApplication::processEvents();
    }
    std::size_t nodes = 0;
    fixture.form.walk([&nodes](int, const std::string&, int) { ++nodes; });
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(rebuildLccTreeOnWidget)->Unit(benchmark::kMillisecond);

// One outstation's notification on the full tree.
void extendedStatusOnWidget(benchmark::State& state)
{
    Fixture& fixture = shared();
    const DynamicOutstation* outstation =
        fixture.lcc.getTransponder(kFirstTransponder + kTransponders / 2)->getOutstation(32);
    for (auto _ : state) {
        fixture.form.tree().updateExtendedStatus(outstation, false);
        GuiApplication::processEvents();
    }
}
BENCHMARK(extendedStatusOnWidget)->Unit(benchmark::kMicrosecond);

// One round of the 3000 ms statistics timer on a serial link: the link and 254 devices.
void statisticsRoundOnWidget(benchmark::State& state)
{
    Fixture& fixture = shared();
    std::uint32_t count = 0;
    for (auto _ : state) {
        ++count;
        fixture.form.tree().updateLinkStatistics(count, count, count);
        for (int address = 1; address <= 254; ++address)
            fixture.form.tree().updateDeviceStatistics(static_cast<std::uint8_t>(address), count, 0,
                                                       0, false);
        GuiApplication::processEvents();
    }
}
BENCHMARK(statisticsRoundOnWidget)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    GuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    g_fixture.reset();
    benchmark::Shutdown();
    return 0;
}
