// A simulated serial bridge with two chips, and optionally a simulated TV shell,
// for trying the tool without hardware: prints the KPA_COM_PORTS setting that
// reaches them and runs until killed.
// Usage: kpa_sim_peer [--com COMn] [--pace BAUD] [--shell COMn]
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <memory>

#include "tests/sim/bridge_sim.h"
#include "tests/sim/tv_shell_sim.h"

int main(int argc, char** argv)
{
    std::string com = "COM200";
    std::string shellCom;
    int pace = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--com")
            com = argv[i + 1];
        else if (option == "--pace")
            pace = std::atoi(argv[i + 1]);
        else if (option == "--shell")
            shellCom = argv[i + 1];
    }
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGHUP);
    // Blocked before the simulator's thread starts, so only sigwait sees them.
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);

    CBridgeSim bridge;
    if (!bridge.IsRunning()) {
        std::fprintf(stderr, "kpa_sim_peer: cannot create a pseudo-terminal\n");
        return 1;
    }
    bridge.SetPacing(pace);
    std::string mapping = com + "=" + bridge.SlavePath();
    std::unique_ptr<CTvShellSim> shell;
    if (!shellCom.empty()) {
        shell = std::make_unique<CTvShellSim>();
        if (!shell->IsOpen()) {
            std::fprintf(stderr, "kpa_sim_peer: cannot create a pseudo-terminal\n");
            return 1;
        }
        mapping += ";" + shellCom + "=" + shell->SlavePath();
    }
    std::printf("KPA_COM_PORTS=%s\n", mapping.c_str());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stops, &signal);
    return 0;
}
