// A full two-chip status file, saved by "Save Status" of the real main window,
// downloaded by "Load Status" to the simulated bridge paced at 38400 baud 8N1.
// The replay is reported as the ratio of its time to its floor: every packet and
// its answer on the wire both ways at 3840 bytes per second, plus the 1 ms pause
// after each section's gate and after each line. Target: ratio <= 1.10. The
// page refresh that follows (with the loaders' own writes and waits) is timed on
// its own with the same file (refresh_ms), and the replay is the download less it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>

#include "app/ui/kpa_cp_dlg.h"
#include "files/status_file.h"
#include "platform/profile_store.h"
#include "platform/ui/qt_file_dialog.h"
#include "platform/ui/qt_message_box.h"
#include "link/device_manager.h"
#include "link/register_images.h"
#include "platform/private_profile.h"
#include "state/shared_state.h"
#include "tests/sim/bridge_sim.h"

namespace {

constexpr int kBaud = 38400;
constexpr double kBytesPerSecond = kBaud / 10.0;

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "bench_status_download_gui";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(argc, argv);
    return app;
}

// The answer bytes the bridge sends for a packet: an acknowledgement for writes,
// a reply for reads.
int AnswerBytes(const std::vector<uint8_t>& packet)
{
    if (packet.empty())
        return 0;
    return packet[0] == 0xA7 ? 6 : 3;
}

// Sections named in "Information" and their lines: the replay's 1 ms pauses.
int PausesOf(const std::string& path)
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

void StatusDownload(benchmark::State& state)
{
    Application();
    const std::string folder = std::filesystem::temp_directory_path() / "kpa-status-bench";
    std::filesystem::create_directories(folder);
    ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
    CBridgeSim sim;
    if (!sim.IsRunning()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    sim.SetPacing(kBaud);
    double replaySeconds = 0;
    double floorSeconds = 0;
    double refreshSeconds = 0;
    ::setenv("KPA_COM_PORTS", ("COM200=" + sim.SlavePath()).c_str(), 1);
    // Start-up opens the saved port; no box may wait for a click.
    WriteProfileString("KPA_CPDlg", "PortInfo", "Bridge (COM200);38400;8;0;0;");
    CScriptedMessageBox boxes;
    SetMessageBox(&boxes);
    {
        CKPA_CPDlg window(BuiltInPages(), "bench");
        window.SetModuleFolder(folder);
        if (!window.CreateMainWindow()) {
            state.SkipWithError("no main window");
            return;
        }
        if (!CDeviceManager::GetInstance().IsConnected()) {
            state.SkipWithError("cannot open the simulated bridge");
            return;
        }
        // A file of both chips, saved as the user saves it.
        const std::string file = folder + "/both.txt";
        g_TwoChipMode = 1;
        window.OnTwoChipLayout();
        CScriptedFileDialog files;
        SetFileDialog(&files);
        files.PushPath(file);
        window.SaveStatus(255);
        SetFileDialog(nullptr);

        auto wireSeconds = [&sim] {
            double bytes = 0;
            for (const auto& packet : sim.Packets())
                bytes += static_cast<double>(packet.size() + AnswerBytes(packet));
            return bytes / kBytesPerSecond;
        };
        for (auto _ : state) {
            sim.ClearRecords();
            auto start = std::chrono::steady_clock::now();
            g_LoadSelector = 255;
            SendKpaMessage(&window, KpaMessage{WM_KPA_START_DOWNLOAD, 0, 0, file, {}});
            window.PumpMessagesWhileBusy();
            const double download = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const double downloadWire = wireSeconds();

            sim.ClearRecords();
            start = std::chrono::steady_clock::now();
            window.StartWorker([&] { window.RefreshPagesAfterDownload(file, 255); });
            while (window.IsWorkerRunning())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            const double refresh = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

            replaySeconds += download - refresh;
            floorSeconds += downloadWire - wireSeconds() + PausesOf(file) * 0.001;
            refreshSeconds += refresh;
        }
        window.OnClose();
    }
    SetMessageBox(nullptr);
    const double runs = static_cast<double>(state.iterations());
    state.counters["floor_ratio"] = replaySeconds / floorSeconds;
    state.counters["replay_ms"] = replaySeconds / runs * 1000;
    state.counters["refresh_ms"] = refreshSeconds / runs * 1000;
}

BENCHMARK(StatusDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
