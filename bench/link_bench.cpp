// A settings-sized burst (500 one-byte writes, 200 four-byte writes) through the
// device link to the simulated bridge paced at 38400 baud 8N1. Reported as writes
// per second and as the ratio of the time taken to the line-rate limit: the
// bytes on the wire both ways at 3840 bytes per second. Target: ratio <= 1.15.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <string>

#include "link/device_manager.h"
#include "link/register_images.h"
#include "tests/sim/bridge_sim.h"

namespace {

constexpr int kByteWrites = 500;
constexpr int kWordWrites = 200;
constexpr int kBaud = 38400;
constexpr double kBytesPerSecond = kBaud / 10.0;
// Packet and acknowledgement bytes of one burst.
constexpr double kWireBytes = kByteWrites * (5 + 3) + kWordWrites * (8 + 3);

void SettingsBurst(benchmark::State& state)
{
    CBridgeSim sim;
    if (!sim.IsRunning()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    // Range 0 paces nothing: what is left is the cost of a transfer itself.
    const bool paced = state.range(0) != 0;
    sim.SetPacing(paced ? kBaud : 0);
    ::setenv("KPA_COM_PORTS", ("COM200=" + sim.SlavePath()).c_str(), 1);
    CDeviceManager& manager = CDeviceManager::GetInstance();
    manager.Connect(INTERFACE_SERIAL);
    if (!manager.OpenSerial("COM200", kBaud, 0, 8, 0)) {
        state.SkipWithError("cannot open the simulated bridge");
        return;
    }
    int failures = 0;
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kByteWrites; ++i) {
            g_RegisterImage1[i % 128] = static_cast<uint8_t>(i);
            if (manager.WriteRegister(0x54, static_cast<uint8_t>(i % 128)) != 3)
                ++failures;
        }
        for (int i = 0; i < kWordWrites; ++i) {
            if (manager.WriteRegister32(0x56, static_cast<uint8_t>(i % 128), 0x11000000u + i) != 3)
                ++failures;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    manager.Close();
    if (failures != 0)
        state.SkipWithError("writes were not acknowledged");
    const double bursts = static_cast<double>(state.iterations());
    state.counters["writes_per_s"] = (kByteWrites + kWordWrites) * bursts / seconds;
    if (paced)
        state.counters["line_limit_ratio"] = (seconds / bursts) / (kWireBytes / kBytesPerSecond);
}

BENCHMARK(SettingsBurst)->Arg(kBaud)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
