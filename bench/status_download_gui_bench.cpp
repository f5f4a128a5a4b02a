// A full two-chip status file, saved by "Save Status" of the real main window,
// downloaded by "Load Status" to the simulated bridge paced at 38400 baud 8N1.
// The download is timed in two parts, each as the ratio of its time to its floor:
// - the replay of the file's lines: every packet and its answer on the wire both
//   ways at 3840 bytes per second, plus the 1 ms pause after each section's gate
//   and after each line;
// - the page refresh that follows, whose loaders write frames of their own: its
//   packets and answers on the wire, plus the 1 ms pause after each word of chip
//   1's coefficient frames (chip 2's loader does not pause).
// The refresh is run on its own with the same file; the replay is the download
// less it. Goal: each ratio within 1.10. Argument 1 runs it with the main window
// shown, as the user has it (the GUI thread then paints between the worker's
// hand-offs); 0 with the window hidden.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>

#include "bench/bench_session.h"
#include "files/status_file.h"
#include "platform/private_profile.h"
#include "platform/ui/qt_file_dialog.h"
#include "state/shared_state.h"

namespace {

constexpr int kBaud = 38400;
constexpr double kBytesPerSecond = kBaud / 10.0;
constexpr double kPauseSeconds = 0.001;

// The answer bytes the bridge sends for a packet: an acknowledgement for writes,
// a reply for reads.
int AnswerBytes(const std::vector<uint8_t>& packet)
{
    if (packet.empty())
        return 0;
    return packet[0] == 0xA7 ? 6 : 3;
}

double WireSeconds(const std::vector<std::vector<uint8_t>>& packets)
{
    double bytes = 0;
    for (const auto& packet : packets)
        bytes += static_cast<double>(packet.size() + AnswerBytes(packet));
    return bytes / kBytesPerSecond;
}

// Sections named in "Information" and their lines: the replay's 1 ms pauses.
int ReplayPausesOf(const std::string& path)
{
    const int sections = GetPrivateProfileInt(status_file::kInformation, status_file::kNumberOfSection, 0, path);
    int pauses = sections;
    for (int n = 0; n < sections; ++n) {
        const std::string name = GetPrivateProfileString(status_file::kInformation, status_file::SectionNameKey(n), "", path);
        pauses += static_cast<int>(std::stoul("0" + GetPrivateProfileString(name, status_file::kNumberOfData, "0", path),
                                               nullptr, 16));
    }
    return pauses;
}

// The refresh's 1 ms pauses: the words chip 1 (slave 0x54) gets inside a
// coefficient frame, which register 0x33 = 3 opens and 0x33 = 0 closes.
int RefreshPausesOf(const std::vector<std::vector<uint8_t>>& packets)
{
    constexpr uint8_t kChip1 = 0x54;
    bool inFrame = false;
    int pauses = 0;
    for (const auto& p : packets) {
        if (p.size() == 5 && p[0] == 0x8D && p[2] == kChip1 && p[3] == 0x33)
            inFrame = p[4] == 3;
        else if (inFrame && p.size() == 8 && p[0] == 0x86 && p[2] == kChip1)
            ++pauses;
    }
    return pauses;
}

void StatusDownload(benchmark::State& state)
{
    bench::MainWindowSession session("kpa-status-bench", kBaud, state.range(0) != 0);
    if (!session.Error().empty()) {
        state.SkipWithError(session.Error().c_str());
        return;
    }
    CKPA_CPDlg& window = session.Window();
    CBridgeSim& sim = session.Sim();
    // A file of both chips, saved as the user saves it.
    const std::string file = session.Folder() + "/both.txt";
    g_TwoChipMode = 1;
    window.OnTwoChipLayout();
    CScriptedFileDialog files;
    SetFileDialog(&files);
    files.PushPath(file);
    window.SaveStatus(255);
    SetFileDialog(nullptr);

    double replaySeconds = 0;
    double replayFloor = 0;
    double refreshSeconds = 0;
    double refreshFloor = 0;
    for (auto _ : state) {
        sim.ClearRecords();
        auto start = std::chrono::steady_clock::now();
        g_LoadSelector = 255;
        SendKpaMessage(&window, KpaMessage{WM_KPA_START_DOWNLOAD, 0, 0, file, {}});
        window.PumpMessagesWhileBusy();
        const double download = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double downloadWire = WireSeconds(sim.Packets());

        sim.ClearRecords();
        start = std::chrono::steady_clock::now();
        window.StartWorker([&] { window.RefreshPagesAfterDownload(file, 255); });
        while (window.IsWorkerRunning())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const double refresh = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::vector<std::vector<uint8_t>> refreshPackets = sim.Packets();
        const double refreshWire = WireSeconds(refreshPackets);

        replaySeconds += download - refresh;
        replayFloor += downloadWire - refreshWire + ReplayPausesOf(file) * kPauseSeconds;
        refreshSeconds += refresh;
        refreshFloor += refreshWire + RefreshPausesOf(refreshPackets) * kPauseSeconds;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["floor_ratio"] = replaySeconds / replayFloor;
    state.counters["replay_ms"] = replaySeconds / runs * 1000;
    state.counters["refresh_ratio"] = refreshSeconds / refreshFloor;
    state.counters["refresh_ms"] = refreshSeconds / runs * 1000;
    state.counters["refresh_floor_ms"] = refreshFloor / runs * 1000;
}

BENCHMARK(StatusDownload)->ArgName("shown")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
