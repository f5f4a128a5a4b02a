// Start-up of the program, offscreen, in fresh processes: from spawning the
// process to its main window shown and exposed, every page registered, with its
// saved port open on the simulated bridge; against a bare Qt window (QApplication
// and one shown QWidget) started the same way in the same run. The two kinds
// alternate, and each child reports its peak resident memory (VmHWM) when ready.
// The end point is the later of "window exposed" and "port open", so the order
// in which the program does the two does not matter. Goals: the ratio of the
// medians 2 or less, peak memory under 80 MB. The ratio of the children's CPU
// times (user + system) is reported beside it: a loaded machine stretches the
// longer start-up's wall time more.
//
// The children are this executable again, told by KPA_BENCH_STARTUP_CHILD
// ("bare" or "main") what to start; they run the program's own start-up
// (CKPA_CPApp::InitInstance) and leave at once when ready.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "app/ui/kpa_cp_app.h"
#include "link/device_manager.h"
#include "platform/profile_store.h"
#include "platform/ui/qt_message_hub.h"
#include "tests/sim/bridge_sim.h"

extern char** environ;

namespace {

constexpr const char* kChildVariable = "KPA_BENCH_STARTUP_CHILD";
constexpr int kPairs = 10;

long PeakResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

bool Exposed(const QWidget* w)
{
    return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
}

// Polls until ready() holds, then writes the peak memory to stdout and leaves
// without tearing anything down.
void ReportWhenReady(const std::function<bool()>& ready)
{
    auto* probe = new QTimer(qApp);
    probe->setTimerType(Qt::PreciseTimer);
    probe->setInterval(1);
    QObject::connect(probe, &QTimer::timeout, [ready] {
        if (!ready())
            return;
        std::printf("%ld\n", PeakResidentKb());
        std::fflush(stdout);
        ::_exit(0);
    });
    probe->start();
}

int RunChild(const std::string& kind, int argc, char** argv)
{
    QApplication app(argc, argv);
    if (kind == "bare") {
        QWidget window;
        window.resize(640, 480);
        window.show();
        ReportWhenReady([&window] { return Exposed(&window); });
        return app.exec();
    }
    // As the program's main does.
    std::setlocale(LC_NUMERIC, "C");
    InitMessageHub();
    app.setQuitOnLastWindowClosed(false);
    ReportWhenReady([] {
        if (!CDeviceManager::GetInstance().IsConnected())
            return false;
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(), [](const QWidget* w) {
            return w->windowTitle().startsWith(QStringLiteral("KR44-5390F-A v")) && Exposed(w);
        });
    });
    CKPA_CPApp theApp;
    theApp.InitInstance();
    return 2;  // the window closed before it was ready
}

struct ChildRun {
    double ms = 0;
    double cpuMs = 0;  // user + system: less at the mercy of a loaded machine
    long peakKb = -1;
};

// Spawns this executable as a child of the given kind and waits for its report.
bool SpawnChild(const std::string& kind, ChildRun& run)
{
    ::setenv(kChildVariable, kind.c_str(), 1);
    int out[2];
    if (::pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::unsetenv(kChildVariable);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return false;
    }
    std::string report;
    char buffer[64];
    ssize_t n = 0;
    while (report.find('\n') == std::string::npos && (n = ::read(out[0], buffer, sizeof buffer)) > 0)
        report.append(buffer, static_cast<size_t>(n));
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    if (report.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    run.peakKb = std::stol(report);
    return true;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void StartUp(benchmark::State& state)
{
    // A folder of this run's own: a second run on the same machine would hold the
    // single-instance lock in it, and its children would leave at once.
    const std::string folder =
        std::filesystem::temp_directory_path() / ("kpa-startup-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder + "/run");
    ::chmod((folder + "/run").c_str(), 0700);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (folder + "/run").c_str(), 1);
    CBridgeSim sim;
    if (!sim.IsRunning()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    ::setenv("KPA_COM_PORTS", ("COM200=" + sim.SlavePath()).c_str(), 1);
    WriteProfileString("KPA_CPDlg", "PortInfo", "Bridge (COM200);38400;8;0;0;");
    std::vector<double> bare, program, bareCpu, programCpu, peakMb, barePeakMb;
    for (auto _ : state) {
        for (int i = 0; i < kPairs; ++i) {
            ChildRun b, p;
            if (!SpawnChild("bare", b) || !SpawnChild("main", p)) {
                state.SkipWithError("a child did not report its window");
                return;
            }
            bare.push_back(b.ms);
            program.push_back(p.ms);
            bareCpu.push_back(b.cpuMs);
            programCpu.push_back(p.cpuMs);
            barePeakMb.push_back(b.peakKb / 1024.0);
            peakMb.push_back(p.peakKb / 1024.0);
        }
    }
    state.counters["bare_ms"] = Median(bare);
    state.counters["startup_ms"] = Median(program);
    state.counters["ratio"] = Median(program) / Median(bare);
    state.counters["cpu_ratio"] = Median(programCpu) / Median(bareCpu);
    state.counters["startup_cpu_ms"] = Median(programCpu);
    state.counters["peak_mb"] = Median(peakMb);
    state.counters["peak_mb_worst"] = *std::max_element(peakMb.begin(), peakMb.end());
    state.counters["bare_peak_mb"] = Median(barePeakMb);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

BENCHMARK(StartUp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    if (const char* kind = std::getenv(kChildVariable))
        return RunChild(kind, argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
