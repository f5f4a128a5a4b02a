// The On Board link end to end: the device manager on a pseudo-terminal, the
// readback engine on the device manager's port, and the simulated TV shell.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "link/bridge_packets.h"
#include "link/device_manager.h"
#include "link/readback_engine.h"
#include "link/shell_commands.h"
#include "tests/sim/tv_shell_sim.h"
#include "tests/support/program_state_scope.h"
#include "tests/support/recording_host.h"

namespace {

// The tests open the port under this name; SetUp maps it to the pseudo-terminal of the simulated
// shell.
constexpr char kComName[] = "COM231";
// Only a limit for a broken link; a working one answers in milliseconds.
constexpr auto kFailAfter = std::chrono::seconds(10);

// Stands in for the main window: it keeps the log text, the results in order of arrival and the
// number of done messages, for the tests to look at between ticks.
class ResultSink : public IReadbackSink {
public:
    void AppendLog(const std::string& text) override { m_log += text; }
    int64_t SendToMain(KpaMessage msg) override
    {
        if (msg.message == WM_KPA_READBACK_RESULT) {
            // get_if gives null when the payload holds another type, so a wrong payload is
            // recorded as a failure and the test goes on.
            const auto* block = std::get_if<BlockOnBoardReadback>(&msg.payload);
            if (block)
                m_results.push_back(*block);
            else
                ADD_FAILURE() << "a readback result without its block";
        }
        if (msg.message == WM_KPA_READBACK_DONE)
            ++m_done;
        return 0;
    }
    std::string m_log;
    std::vector<BlockOnBoardReadback> m_results;
    // The tests that wait on this counter take two done messages as the end of a readback, for
    // three queued lines as well as for one.
    int m_done = 0;
};

// Each test gets its own simulated shell and host, while the device manager is one instance shared
// by the whole process. SetUp therefore connects it anew to the current shell.
class ShellLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_shell.IsOpen());
        // The entry has the form COM231=path and must be in place before the port is opened by
        // that name. The last argument overwrites the entry of an earlier test, whose terminal was
        // a different one.
        setenv("KPA_COM_PORTS", (std::string(kComName) + "=" + m_shell.SlavePath()).c_str(), 1);
        m_dm.SetMainWindow(&m_host);
        ASSERT_TRUE(m_dm.Connect(INTERFACE_SERIAL));
        ASSERT_TRUE(m_dm.OpenSerial(kComName, 115200, 0, 8, 0));
        g_OnBoardMode = 1;
    }
    // Ticks the engine until `done` holds (or the link is clearly broken).
    template <class Done>
    bool TickUntil(CReadbackEngine& engine, Done done)
    {
        // The condition is tested before the deadline and before the first tick, so one that
        // already holds costs no tick. The engine counts idle time in ticks; the pause after each
        // tick gives the shell real time to answer before that count runs out.
        auto end = std::chrono::steady_clock::now() + kFailAfter;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            engine.Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    CProgramStateScope m_state;
    CTvShellSim m_shell;
    RecordingHost m_host;
    CDeviceManager& m_dm = CDeviceManager::GetInstance();
};

// Local Echo is left as the program starts.
TEST_F(ShellLinkTest, WritesAreEchoedIntoTheLogFromTheStart)
{
    auto write = BuildWriteBytePacket(0x54, 0x2A, 0x11);
    EXPECT_EQ(m_dm.TransferSerial(write.data(), 5, nullptr), 0);
    const std::string line = FormatShellWriteByte(0x54, 0, 0x2A, 0x11);
    // The log entry is the bare line; the line feed appears only in what the shell receives.
    EXPECT_EQ(m_host.Logs(), std::vector<std::string> {line});
    ASSERT_TRUE(m_shell.WaitForLines(1, 10000));
    EXPECT_EQ(m_shell.Received(), line + "\n");
}

TEST_F(ShellLinkTest, WritesReachTheShellAsLinesWithOneLineFeed)
{
    auto byteWrite = BuildWriteBytePacket(0x54, 0x0C, 0x80);
    auto wordWrite = BuildWriteWordPacket(0x56, 0x21, 0x11000000);
    auto read = BuildReadBytePacket(0x54, 0x0C);
    EXPECT_EQ(m_dm.TransferSerial(byteWrite.data(), 5, nullptr), 0);
    // Sent between the two writes, so anything it put on the port would show up between their
    // lines.
    EXPECT_EQ(m_dm.TransferSerial(read.data(), 4, nullptr), 0);
    g_LocalEcho = 0;
    // Eight bytes instead of five, because four value bytes take the place of one. Local Echo is
    // off by now, so this line reaches the shell but not the log.
    EXPECT_EQ(m_dm.TransferSerial(wordWrite.data(), 8, nullptr), 0);
    ASSERT_TRUE(m_shell.WaitForLines(2, 10000));

    const std::string byteLine = FormatShellWriteByte(0x54, 0, 0x0C, 0x80);
    const std::string wordLine = FormatShellWriteWord(0x56, 0, 0x21, 0x11000000);
    EXPECT_EQ(m_shell.Received(), byteLine + "\n" + wordLine + "\n") << "no CR, and nothing for the read";
    EXPECT_EQ(m_host.Logs(), std::vector<std::string> {byteLine}) << "the echo follows Local Echo";
    EXPECT_EQ(m_shell.ByteRegister(0x54, 0x0C), 0x80);
}

TEST_F(ShellLinkTest, SuppressedTransfersReachOnlyTheLog)
{
    auto write = BuildWriteBytePacket(0x54, 0x01, 0x02);
    m_dm.SetTransferSuppressed(true);
    EXPECT_EQ(m_dm.SendShellWrite(write.data(), 5), 0);
    m_dm.SetTransferSuppressed(false);
    // That nothing was sent cannot be waited for. The marker goes out second, so once its line has
    // arrived, a line from the suppressed write would already stand before it.
    auto marker = BuildWriteBytePacket(0x54, 0x03, 0x04);
    EXPECT_GT(m_dm.SendShellWrite(marker.data(), 5), 0);
    ASSERT_TRUE(m_shell.WaitForLines(1, 10000));
    EXPECT_EQ(m_shell.Received(), FormatShellWriteByte(0x54, 0, 0x03, 0x04) + "\n");
    EXPECT_EQ(m_host.Logs().size(), 2u);
}

TEST_F(ShellLinkTest, QueuedReadsReturnWhatTheShellHolds)
{
    // Register 0x7E of chip 0x56 gets 3, the same 3 the word below is stored under; the queued
    // word read names just the chip and register 0x05.
    m_shell.SetByteRegister(0x56, 0x7E, 3);
    m_shell.SetWordRegister(0x56, 3, 0x05, 0x0ABCDEF1);
    // Answers trickle in, in small pieces with pauses, over many ticks.
    m_shell.SetPieceSize(7);
    m_shell.SetPieceDelayMs(1);
    auto write = BuildWriteBytePacket(0x54, 0x0C, 0x5A);
    m_dm.TransferSerial(write.data(), 5, nullptr);
    ASSERT_TRUE(m_shell.WaitForLines(1, 10000));

    CDeviceShellPort port;
    ResultSink sink;
    // Built after the port and the sink it is given, and so destroyed before them.
    CReadbackEngine engine(port, sink);
    // Let the write's echo and answer go by before the readback starts.
    ASSERT_TRUE(TickUntil(engine, [&] { return sink.m_log.find("/ # ") != std::string::npos; }));

    // The write line gets its CR LF by hand, since its formatter adds none.
    const std::string lines[] = {FormatShellReadByte(0x54, 0, 0x0C), FormatShellWriteByte(0x54, 0, 0x7E, 0) + "\r\n",
        FormatShellReadWord(0x56, 0, 0x05)};
    // The block marked 0 yields no result: three lines are queued and two results come back.
    const uint32_t pending[] = {1, 0, 1};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(engine.AddReadbackBlock(lines[i], pending[i], 0));
        engine.QueueCommandLine(lines[i]);
    }
    ASSERT_TRUE(TickUntil(engine, [&] { return sink.m_done == 2; }));
    ASSERT_EQ(sink.m_results.size(), 2u);
    EXPECT_EQ(sink.m_results[0].slaveAddress, 0x54);
    EXPECT_EQ(sink.m_results[0].byteResult, 0x5A);
    EXPECT_EQ(sink.m_results[1].slaveAddress, 0x56);
    EXPECT_EQ(sink.m_results[1].wordResult, 0x0ABCDEF1u);
    EXPECT_EQ(m_shell.ByteRegister(0x54, 0x7E), 0);
    // The block without a result must be gone as well.
    EXPECT_TRUE(engine.PendingBlocks().empty());
}

TEST_F(ShellLinkTest, SilentShellEndsTheReadback)
{
    m_shell.SetSilent(true);
    CDeviceShellPort port;
    ResultSink sink;
    CReadbackEngine engine(port, sink);
    const std::string line = FormatShellReadByte(0x54, 0, 0x01);
    ASSERT_TRUE(engine.AddReadbackBlock(line, 1, 0));
    engine.QueueCommandLine(line);
    engine.Tick();
    // State 2 is the wait for an answer: a single tick has sent the line.
    ASSERT_EQ(engine.ReadbackState(), 2);
    ASSERT_TRUE(m_shell.WaitForLines(1, 10000));
    // Once the line is there the shell has had its chance; no answer is coming.
    for (int i = 0; i <= CReadbackEngine::kIdleTimeoutTicks + 1 && engine.ReadbackState() == 2; ++i)
        engine.Tick();
    // The limit counts ticks, not time, so the loop above needs no pauses. It allows
    // kIdleTimeoutTicks + 2 ticks for the engine to give up.
    EXPECT_EQ(engine.ReadbackState(), 0);
    EXPECT_TRUE(engine.PendingBlocks().empty());
    EXPECT_TRUE(sink.m_results.empty());
}

TEST_F(ShellLinkTest, WithheldAnswerIsTakenWhenItComes)
{
    m_shell.SetByteRegister(0x54, 0x10, 0x33);
    m_shell.Hold();
    CDeviceShellPort port;
    ResultSink sink;
    CReadbackEngine engine(port, sink);
    const std::string line = FormatShellReadByte(0x54, 0, 0x10);
    ASSERT_TRUE(engine.AddReadbackBlock(line, 1, 0));
    engine.QueueCommandLine(line);
    engine.Tick();
    ASSERT_TRUE(m_shell.WaitForLines(1, 10000));
    for (int i = 0; i < 100; ++i)
        engine.Tick();
    EXPECT_EQ(engine.ReadbackState(), 2);
    // Exactly 100: the tick that sent the line is not counted.
    EXPECT_EQ(engine.ReadbackIdleTicks(), 100);
    EXPECT_EQ(m_shell.SentCount(), 0u);
    m_shell.Release();
    ASSERT_TRUE(TickUntil(engine, [&] { return !sink.m_results.empty(); }));
    EXPECT_EQ(sink.m_results[0].byteResult, 0x33);
    // TickUntil stops right after the tick that brought the result, so the engine must return to
    // state 0 within that same tick.
    EXPECT_EQ(engine.ReadbackState(), 0);
}

TEST_F(ShellLinkTest, RefusedReadsGiveNoResult)
{
    struct Case {
        const char* name;
        bool refuse;
        uint8_t slave;
    } cases[] = {
        {"shell refuses", true, 0x54},
        {"no such chip", false, 0x60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_shell.SetRefuse(c.refuse);
        // New for each row, so the done count and the log start empty.
        CDeviceShellPort port;
        ResultSink sink;
        CReadbackEngine engine(port, sink);
        const std::string line = FormatShellReadByte(c.slave, 0, 0x01);
        ASSERT_TRUE(engine.AddReadbackBlock(line, 1, 0));
        engine.QueueCommandLine(line);
        ASSERT_TRUE(TickUntil(engine, [&] { return sink.m_done == 2; }));
        EXPECT_TRUE(sink.m_results.empty());
        EXPECT_TRUE(engine.PendingBlocks().empty());
        EXPECT_NE(sink.m_log.find("\"returnValue\": false"), std::string::npos);
    }
}

}  // namespace
