// Feeds arbitrary bytes, as a settings file, to the replay of a download: the
// "Information" keys (2ChipMode, the section count and names), each section's
// counts and lines, the routing of each section to its chip, and the gate of
// register 0x7E before each section. Checks every packet the link is asked to
// send and that the bank frame is held exactly while a bank is open.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/status_file.h"
#include "files/status_replay.h"
#include "platform/private_profile.h"
#include "tests/fuzz/replay_probe.h"

using fuzz_probe::Check;

namespace {

// The download's routing rule, written out on its own: chip 2 for "SubWoofer",
// "PreProcessor2" and any name holding "#2" or "SW".
int ExpectedChip(std::string_view name)
{
    const bool two = name == "SubWoofer" || name == "PreProcessor2" || name.find("#2") != std::string_view::npos ||
                     name.find("SW") != std::string_view::npos;
    return two ? 1 : 0;
}

void Replay(const std::string& file, const ReplayOptions& options)
{
    fuzz_probe::CProbe probe;
    const std::vector<ReplayedWord> words = ReplayStatusText(file, options, probe);
    probe.CheckEnd(words);
    std::vector<int> perSection(100, 0);
    const CProfileText text(file);
    std::vector<std::string> names;
    for (int n = 0; n < probe.sectionCount; ++n)
        names.push_back(text.Get(status_file::kInformation, status_file::SectionNameKey(n), ""));
    for (const fuzz_probe::Packet& p : probe.packets) {
        Check(p.section >= 0 && p.section < probe.sectionCount, "a packet outside every section");
        const std::string& name = names[p.section];
        const int routed = ExpectedChip(name);
        const int chip = options.oneChip ? options.selector : routed;
        Check(options.oneChip || options.selector == 255 || options.selector == routed,
              "a section of the other chip was sent");
        Check(p.slave == g_SlaveAddress[chip].load(), "a section went to the wrong chip");
        // A gated four-byte section runs in the coefficient bank.
        if (options.gate && p.width == 4)
            Check(p.bankRegister == 3, "a gated word outside bank 3");
        // At most 256 lines and the gate.
        Check(++perSection[p.section] <= 257, "more lines than a section may send");
    }
    Check(words.size() <= probe.packets.size(), "more words than packets");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file(reinterpret_cast<const char*>(data), size);

    const std::string twoChip = GetProfileStringFromText(file, status_file::kInformation, status_file::kTwoChipMode, "");
    for (int current : {0, 1}) {
        const std::optional<int> next = TwoChipModeSwitch(twoChip, current);
        const bool flips = !twoChip.empty() && twoChip[0] == (current == 0 ? '1' : '0');
        Check(next.has_value() == flips && (!next || *next == 1 - current), "2ChipMode switched wrongly");
    }

    // The size picks the variants a file can be loaded in, so that the fuzzer
    // reaches each of them.
    ReplayOptions download;  // "Load Status" of both chips, or a .cfg file by the worker
    download.pause = std::chrono::milliseconds(-1);  // the worker's pacing, without the waits
    download.gate = (size & 4) == 0;  // a coefficient file carries its own gate lines
    Replay(file, download);

    ReplayOptions oneChip = download;  // a file of one chip into the chip the user chose
    oneChip.selector = static_cast<uint8_t>(size & 1);
    oneChip.oneChip = true;
    oneChip.gate = (size & 2) == 0;
    Replay(file, oneChip);

    ReplayOptions compare = download;  // the compare's replay: one chip's sections of both, gated
    compare.selector = static_cast<uint8_t>(size & 1);
    compare.gate = true;
    Replay(file, compare);
    return 0;
}
