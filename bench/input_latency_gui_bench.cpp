// Input to result on the real main window, offscreen, the simulated bridge
// unpaced; the median and the worst of 100 each. Goal: under 5 ms each.
// - MarkerDrag: a mouse move that drags a Filter Design marker to another point,
//   to the end of the graph's repaint (the paint is synchronous, inside the move's
//   dispatch). Also reports the paints and band designs each move costs.
// - VolumeMasterKey: an arrow key on the Volume page's master slider, to the last
//   byte of its register write at the simulated bridge (when a loaded machine wakes
//   the watching thread late, to the bridge's answer, which comes after it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QTest>

#include "bench/bench_session.h"
#include "filter/band_math.h"
#include "filter/ui/filter_design_dlg.h"
#include "link/register_images.h"
#include "pages/ui/volume_dlg.h"
#include "res/filter_design_template.h"
#include "res/volume_template.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSamples = 100;

void Report(benchmark::State& state, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
}

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* window) { window->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void MarkerDrag(benchmark::State& state)
{
    bench::MainWindowSession session("kpa-input-bench", 0);
    if (!session.Error().empty() || !session.ShowTab(0, 4)) {
        state.SkipWithError("no Filter Design page");
        return;
    }
    auto* design = static_cast<CFilterDesignDlg*>(session.Window().Page(PageId::FilterDesign));
    QWidget* graph = design->Graph().GetWindow();
    if (!graph || !QTest::qWaitForWindowExposed(graph)) {
        state.SkipWithError("no graph window");
        return;
    }
    // Band 5 as Peaking 1000 Hz, 6 dB, Q 0.7, picked by its marker.
    using namespace filter_design_ids;
    constexpr int band = 4;
    design->ComboSetCurSel(kType + band, 1);
    design->SetItemText(kFc + band, "1000");
    design->SetItemText(kGain + band, "6");
    design->SetItemText(kQ + band, "0.7");
    design->CommitBandEdits(band);
    design->UpdateBiquad(band);
    int64_t zero = 0;
    design->Graph().GetPlot().ZeroPosition(zero);
    const int z = static_cast<int>(zero);
    QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, QPoint(MarkerX(1000, 0), z - MarkerY(6.0, 19)));
    if (design->SelectedBand() != band) {
        state.SkipWithError("the marker was not picked");
        return;
    }
    PaintCounter counter(graph);
    std::vector<double> ms;
    uint64_t designs = 0;
    int moves = 0;
    for (auto _ : state) {
        ms.clear();
        const uint64_t designsBefore = design->Bands().m_nDesignCount;
        const int paintsBefore = counter.paints;
        for (int i = 0; i < kSamples; ++i) {
            // Every move reaches another point (5.75 pixels a point) and height.
            const QPoint to(MarkerX(20, 0) + 230 + 23 * (i % 20), z - 19 * (i % 3));
            const Clock::time_point start = Clock::now();
            QTest::mouseMove(graph, to);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        designs += design->Bands().m_nDesignCount - designsBefore;
        moves += kSamples;
        state.counters["paints_per_move"] = static_cast<double>(counter.paints - paintsBefore) / kSamples;
    }
    QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier);
    Report(state, ms);
    state.counters["designs_per_move"] = static_cast<double>(designs) / moves;
}

void VolumeMasterKey(benchmark::State& state)
{
    bench::MainWindowSession session("kpa-input-bench", 0);
    if (!session.Error().empty() || !session.ShowTab(0, 2)) {
        state.SkipWithError("no Volume page");
        return;
    }
    auto* volume = static_cast<CVolumeDlg*>(session.Window().Page(PageId::Volume));
    // Mid-range, so that both keys move the thumb.
    g_RegisterImage1[0x0C] = 0x80;
    volume->RefreshFromRegisters();
    QWidget* master = volume->GetControl(volume_ids::kMaster);
    if (!master) {
        state.SkipWithError("no master slider");
        return;
    }
    session.Window().GetWindow()->activateWindow();
    volume->SetFocusItem(volume_ids::kMaster);
    CBridgeSim& sim = session.Sim();
    // Each key moves the thumb by one and writes one 5-byte packet.
    constexpr size_t kPacketBytes = 5;
    std::vector<double> ms;
    for (auto _ : state) {
        ms.clear();
        sim.ClearRecords();
        std::vector<Clock::time_point> arrived(kSamples);
        std::vector<Clock::time_point> pressed(kSamples);
        std::atomic<bool> missing{false};
        std::atomic<int> armed{-1};
        std::atomic<int> recorded{-1};
        // Wakes as the sim's reader records the bytes, while the GUI thread still
        // waits for the acknowledgement. One key at a time, each pressed only once
        // the watcher waits for it, so that no arrival is stamped late.
        std::thread watcher([&] {
            for (int i = 0; i < kSamples; ++i) {
                armed = i;
                if (!sim.WaitForBytes(kPacketBytes * (i + 1), 2000))
                    missing = true;
                arrived[i] = Clock::now();
                recorded = i;
            }
        });
        for (int i = 0; i < kSamples; ++i) {
            while (armed.load() < i)
                std::this_thread::yield();
            // Time for the watcher to be asleep in its wait; not counted.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            pressed[i] = Clock::now();
            QTest::keyClick(master, i % 2 ? Qt::Key_Down : Qt::Key_Up);
            // The write returns with the bridge's answer, so after its last byte
            // arrived there: a bound when the watcher wakes late.
            const Clock::time_point answered = Clock::now();
            while (recorded.load() < i)
                std::this_thread::yield();
            arrived[i] = std::min(arrived[i], answered);
        }
        watcher.join();
        const std::vector<std::vector<uint8_t>> packets = sim.Packets();
        const bool allMaster = std::all_of(packets.begin(), packets.end(), [](const std::vector<uint8_t>& p) {
            return p.size() == kPacketBytes && p[0] == 0x8D && p[3] == 0x0C;
        });
        if (missing || packets.size() != kSamples || !allMaster) {
            state.SkipWithError("the keys did not write the master volume once each");
            return;
        }
        for (int i = 0; i < kSamples; ++i)
            ms.push_back(std::chrono::duration<double, std::milli>(arrived[i] - pressed[i]).count());
    }
    Report(state, ms);
}

BENCHMARK(MarkerDrag)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(VolumeMasterKey)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
