// Feeds arbitrary shell output to the On Board readback engine while it works
// through a stretch of a chip's readback queue: the input, cut at each zero byte,
// is what the port delivers tick by tick (an empty piece is a quiet tick). Checks
// that each result belongs to the oldest read still waiting, that an incomplete
// answer consumes nothing, and that every read-back word has a place in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "files/readback_queue.h"
#include "link/device_manager.h"
#include "link/readback_engine.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        abort();
}

class CPort : public IShellPort {
public:
    int ReadAvailable(uint8_t* buffer, int capacity) override
    {
        const int n = static_cast<int>(std::min<size_t>(chunk.size(), static_cast<size_t>(capacity)));
        std::copy(chunk.begin(), chunk.begin() + n, buffer);
        chunk.erase(0, static_cast<size_t>(n));
        return n;
    }
    void WriteRaw(const uint8_t*, int count) override { Check(count > 0 && count <= CReadbackEngine::kReadChunk); }
    std::string chunk;
};

class CSink : public IReadbackSink {
public:
    void AppendLog(const std::string&) override {}
    int64_t SendToMain(KpaMessage msg) override
    {
        if (msg.message == WM_KPA_READBACK_RESULT) {
            const auto* block = std::get_if<BlockOnBoardReadback>(&msg.payload);
            Check(block != nullptr);
            results.push_back(*block);
        }
        return 0;
    }
    std::vector<BlockOnBoardReadback> results;
};

bool SameLine(const BlockOnBoardReadback& a, const BlockOnBoardReadback& b)
{
    return a.slaveAddress == b.slaveAddress && a.address == b.address && a.numberOfByte == b.numberOfByte &&
           a.bank8Mark == b.bank8Mark && a.pending == b.pending;
}

void CheckPlace(const BlockOnBoardReadback& block)
{
    Check(block.numberOfByte == 1 || block.numberOfByte == 4);
    if (block.numberOfByte == 1) {
        Check(block.address <= 0x7E);
        return;
    }
    const ReadbackWordPlace place = FindReadbackWordPlace(block.address, block.bank8Mark);
    switch (place.kind) {
    case ReadbackWordPlace::Kind::Biquad:
        Check(place.index >= 0 && place.index < 80);
        break;
    case ReadbackWordPlace::Kind::Apeq:
        Check(place.index >= 0 && place.index < 30 && block.bank8Mark != 0);
        break;
    case ReadbackWordPlace::Kind::BandSplit:
        Check(place.filter >= 0 && place.filter < 3 && place.section >= 0 && place.section < 2 && place.word >= 0 &&
              place.word < 5);
        break;
    case ReadbackWordPlace::Kind::None:
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    g_OnBoardMode = 1;
    g_LocalEcho = 1;
    // Eight lines of chip 1's or chip 2's queue from a place the first byte picks.
    static const std::vector<ReadbackQueueLine> queues[2] = {BuildReadbackQueue(0x54), BuildReadbackQueue(0x56)};
    const std::vector<ReadbackQueueLine>& queue = queues[data[0] & 1];
    const size_t start = (data[0] >> 1) * queue.size() / 128;
    std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

    CPort port;
    CSink sink;
    CReadbackEngine engine(port, sink);
    std::deque<BlockOnBoardReadback> expected;
    for (size_t i = 0; i < 8; ++i) {
        const ReadbackQueueLine& line = queue[(start + i) % queue.size()];
        Check(engine.AddReadbackBlock(line.line, line.isRead ? 1 : 0, line.bank8Mark));
        engine.QueueCommandLine(line.line);
        expected.push_back(engine.PendingBlocks().back());
    }

    // The parse alone, on the whole text: an incomplete answer consumes nothing,
    // a complete one exactly the oldest block.
    {
        CReadbackEngine parse(port, sink);
        const ReadbackQueueLine& first = queue[start % queue.size()];
        parse.AddReadbackBlock(first.line, first.isRead ? 1 : 0, first.bank8Mark);
        const std::string text(input);
        const bool complete = parse.IsReplyComplete(text);
        const size_t before = sink.results.size();
        parse.ParseReadbackReply(text);
        Check(parse.PendingBlocks().size() == (complete ? 0u : 1u));
        Check(sink.results.size() - before <= (complete ? 1u : 0u));
        if (sink.results.size() > before) {
            Check(SameLine(sink.results.back(), expected.front()) && expected.front().pending != 0);
            CheckPlace(sink.results.back());
        }
        sink.results.resize(before);
    }

    // The engine driven by its timer.
    size_t matched = 0;
    while (true) {
        const size_t end = input.find('\0');
        port.chunk = std::string(input.substr(0, end));
        const size_t pendingBefore = engine.PendingBlocks().size();
        engine.Tick();
        Check(engine.PendingBlocks().size() <= pendingBefore);
        if (end == std::string_view::npos)
            break;
        input.remove_prefix(end + 1);
    }
    // Results come in queue order, each from a read line, none twice.
    for (const BlockOnBoardReadback& r : sink.results) {
        while (matched < expected.size() && !SameLine(expected[matched], r))
            ++matched;
        Check(matched < expected.size() && r.pending != 0);
        CheckPlace(r);
        ++matched;
    }
    Check(sink.results.size() + engine.PendingBlocks().size() <= expected.size());
    return 0;
}
