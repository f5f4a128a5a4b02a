/*
 * Steps the readback engine by hand, one Tick at a time, against a scripted port and a sink that
 * records log text and messages. A read is first registered as a block and then queued as a line;
 * a tick sends the line, and later ticks gather the reply until it is complete for the block at
 * the head. That block is then dropped, with or without a result, and the next line may go. The
 * tests follow this path through good, refused, garbled and lost answers, and check the order of
 * the messages.
 */
#include "link/readback_engine.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/device_manager.h"
#include "link/shell_commands.h"
#include "tests/support/on_board_mode_scope.h"
#include "tests/support/program_state_scope.h"

namespace {

// A port whose input is scripted tick by tick: a text arrives, nothing arrives,
// or a transfer holds the port.
class FakeShellPort : public IShellPort {
public:
    // One entry is used up by each read, so texts queued together still arrive in separate ticks.
    void Arrive(const std::string& text) { m_script.push_back(text); }
    void Busy() { m_script.push_back(std::nullopt); }

    int ReadAvailable(uint8_t* buffer, int capacity) override
    {
        if (m_script.empty())
            return 0;
        std::optional<std::string> next = m_script.front();
        m_script.pop_front();
        // -1 means the port is held by a transfer, which the engine must tell apart from 0,
        // nothing received.
        if (!next)
            return -1;
        // A text longer than capacity is cut and its rest is lost, since the entry is already off
        // the script. Scripted texts have to fit the engine's buffer.
        int n = std::min(capacity, static_cast<int>(next->size()));
        std::copy(next->begin(), next->begin() + n, buffer);
        return n;
    }
    void WriteRaw(const uint8_t* bytes, int count) override
    {
        // One entry for each write, so the size tells how many lines were sent.
        m_written.emplace_back(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    }

    std::vector<std::string> m_written;

private:
    std::deque<std::optional<std::string>> m_script;
};

class RecordingSink : public IReadbackSink {
public:
    void AppendLog(const std::string& text) override { m_log += text; }
    int64_t SendToMain(KpaMessage msg) override
    {
        // Keeps the whole message, so tests can look into its payload, text and parameters as well
        // as its number.
        m_messages.push_back(std::move(msg));
        return 0;
    }
    std::vector<uint32_t> Ids() const
    {
        std::vector<uint32_t> ids;
        for (const KpaMessage& m : m_messages)
            ids.push_back(m.message);
        return ids;
    }
    int Count(uint32_t id) const
    {
        int n = 0;
        for (const KpaMessage& m : m_messages)
            n += m.message == id;
        return n;
    }
    std::string m_log;
    std::vector<KpaMessage> m_messages;
};

// Builds the shell's answer to a successful read, with the prompt behind it as in a real session.
// The digits are not checked, so a test can also pass a value of the wrong length.
std::string ValueAnswer(const std::string& hex)
{
    return "{\r\n    \"returnValue\": true,\r\n    \"data\": [\r\n        \"0x" + hex + "\"\r\n    ]\r\n}\r\n/ # ";
}
constexpr char kRefused[] = "{\r\n    \"returnValue\": false\r\n}\r\n/ # ";
constexpr char kWriteOk[] = "{\r\n    \"returnValue\": true\r\n}\r\n/ # ";

class ReadbackEngineTest : public ::testing::Test {
protected:
    // Registers before queueing, the order the engine needs to match answers to blocks. The mark
    // comes back as bank8Mark in the result. A failed ASSERT leaves only this helper, not the test
    // that called it.
    void Queue(const std::string& line, uint32_t pending = 1, uint32_t mark = 0)
    {
        ASSERT_TRUE(m_engine.AddReadbackBlock(line, pending, mark));
        m_engine.QueueCommandLine(line);
    }

    CProgramStateScope m_state;
    FakeShellPort m_port;
    RecordingSink m_sink;
    // Takes the port and the sink, so it is declared after them and destroyed before them.
    CReadbackEngine m_engine {m_port, m_sink};
    COnBoardModeScope m_onBoard;
};

TEST_F(ReadbackEngineTest, ThreeReadsGiveThreeResultsInOrder)
{
    const std::string lines[] = {FormatShellReadByte(0x54, 0, 0x0C), FormatShellReadWord(0x54, 0, 0x05),
        FormatShellReadByte(0x56, 0, 0x7E)};
    Queue(lines[0]);
    Queue(lines[1]);
    Queue(lines[2], 1, 1);
    // Each line: a tick that sends it, then its echo and answer in two pieces.
    const std::string answers[] = {ValueAnswer("80"), ValueAnswer("11000000"), ValueAnswer("08")};
    for (int i = 0; i < 3; ++i) {
        // Nothing has arrived yet, so this tick sends the line and leaves the engine in state 2,
        // waiting for the answer.
        m_engine.Tick();
        ASSERT_EQ(m_port.m_written.size(), static_cast<size_t>(i + 1));
        EXPECT_EQ(m_port.m_written.back(), lines[i]);
        EXPECT_EQ(m_engine.ReadbackState(), 2);
        m_port.Arrive(lines[i]);
        // The first 40 characters end right after "data":, so the value is still missing when this
        // piece has been read.
        m_port.Arrive(answers[i].substr(0, 40));
        m_port.Arrive(answers[i].substr(40));
        // Each tick reads one piece: the echo, then the half answer. The third tick brings the
        // value and the state returns to 0.
        m_engine.Tick();
        m_engine.Tick();
        EXPECT_EQ(m_engine.ReadbackState(), 2) << "value line not complete yet";
        m_engine.Tick();
        EXPECT_EQ(m_engine.ReadbackState(), 0);
    }
    using V = std::vector<uint32_t>;
    // The prompt "/ #" closes each answer's last chunk: one prompt message for its
    // last character and one for the blank after it.
    V expected;
    for (int i = 0; i < 2; ++i) {
        expected.push_back(WM_KPA_READBACK_PROGRESS);
        expected.insert(expected.end(), {WM_KPA_SHELL_PROMPT, WM_KPA_SHELL_PROMPT, WM_KPA_READBACK_RESULT});
    }
    // With the last line, the end of the queue is reported before the answer's prompt, and the
    // final three messages follow its result. That is why DONE is counted twice but END once.
    expected.insert(expected.end(), {WM_KPA_READBACK_PROGRESS, WM_KPA_READBACK_END, WM_KPA_READBACK_DONE,
                                        WM_KPA_READBACK_IDLE, WM_KPA_SHELL_PROMPT, WM_KPA_SHELL_PROMPT,
                                        WM_KPA_READBACK_RESULT, WM_KPA_MAIN_COMMAND, WM_KPA_SNAPSHOT_READBACK,
                                        WM_KPA_READBACK_DONE});
    EXPECT_EQ(m_sink.Ids(), expected);
    EXPECT_EQ(m_sink.Count(WM_KPA_READBACK_DONE), 2);
    EXPECT_EQ(m_sink.Count(WM_KPA_READBACK_END), 1);

    std::vector<BlockOnBoardReadback> results;
    std::vector<int64_t> progress;
    for (const KpaMessage& m : m_sink.m_messages) {
        if (m.message == WM_KPA_READBACK_RESULT) {
            const auto* block = std::get_if<BlockOnBoardReadback>(&m.payload);
            ASSERT_NE(block, nullptr);
            results.push_back(*block);
        }
        if (m.message == WM_KPA_READBACK_PROGRESS) {
            progress.push_back(m.wParam);
            EXPECT_EQ(m.text, "Progress On Board Reading");
        }
        if (m.message == WM_KPA_MAIN_COMMAND) {
            EXPECT_EQ(m.wParam, KPA_CMD_TWO_CHIP_LAYOUT);
            EXPECT_EQ(m.lParam, 0);
        }
    }
    // wParam is the number of lines still queued after each send: 2, 1 and 0 for three lines.
    EXPECT_EQ(progress, (std::vector<int64_t> {2, 1, 0}));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].slaveAddress, 0x54);
    EXPECT_EQ(results[0].address, 0x0C);
    // numberOfByte tells which field holds the value: 1 for byteResult, 4 for wordResult.
    EXPECT_EQ(results[0].numberOfByte, 1);
    EXPECT_EQ(results[0].byteResult, 0x80);
    EXPECT_EQ(results[1].address, 0x05);
    EXPECT_EQ(results[1].numberOfByte, 4);
    EXPECT_EQ(results[1].wordResult, 0x11000000u);
    EXPECT_EQ(results[2].slaveAddress, 0x56);
    EXPECT_EQ(results[2].byteResult, 0x08);
    EXPECT_EQ(results[2].bank8Mark, 1u);
    EXPECT_TRUE(m_engine.PendingBlocks().empty());
    // Every line echoed, every answer shown once it was complete.
    for (const std::string& line : lines)
        EXPECT_NE(m_sink.m_log.find(line + line), std::string::npos) << "echo, then the shell's echo";
    EXPECT_NE(m_sink.m_log.find("\"0x11000000\""), std::string::npos);
}

TEST_F(ReadbackEngineTest, SilenceWithLinesQueuedEndsTheReadback)
{
    Queue(FormatShellReadByte(0x54, 0, 1));
    Queue(FormatShellReadByte(0x54, 0, 2));
    m_engine.Tick();  // sends the first line
    m_port.Arrive("partial echo");
    m_engine.Tick();
    // The counter may reach kIdleTimeoutTicks + 1 without effect; the next silent tick ends the
    // readback. The tick that read the partial echo does not count.
    for (int i = 0; i < CReadbackEngine::kIdleTimeoutTicks + 1; ++i)
        m_engine.Tick();
    EXPECT_EQ(m_engine.ReadbackIdleTicks(), CReadbackEngine::kIdleTimeoutTicks + 1);
    EXPECT_EQ(m_sink.Count(WM_KPA_READBACK_END), 0);
    m_engine.Tick();
    EXPECT_EQ(m_sink.Ids().back(), WM_KPA_READBACK_END);
    EXPECT_EQ(m_sink.Count(WM_KPA_READBACK_END), 1);
    EXPECT_TRUE(m_engine.PendingBlocks().empty());
    EXPECT_TRUE(m_engine.CommandQueue().empty());
    EXPECT_EQ(m_engine.ReadbackState(), 0);
    EXPECT_TRUE(m_engine.ShellReplyText().empty());
    EXPECT_NE(m_sink.m_log.find("partial echo"), std::string::npos) << "gathered text goes to the log";
    // Idle again: later shell output is shown straight away.
    m_port.Arrive("hello");
    m_engine.Tick();
    EXPECT_EQ(m_sink.m_log.substr(m_sink.m_log.size() - 5), "hello");
    // The second line was thrown away with the queue, so the port has seen just the first.
    EXPECT_EQ(m_port.m_written.size(), 1u);
}

TEST_F(ReadbackEngineTest, LostLastAnswerTimesOutToo)
{
    Queue(FormatShellReadByte(0x54, 0, 1));
    m_engine.Tick();
    // With no further line queued, END goes out on sending. The timeout therefore sends a second
    // one, unlike the case with lines still waiting.
    ASSERT_EQ(m_sink.Count(WM_KPA_READBACK_END), 1) << "sent with the last line";
    for (int i = 0; i < CReadbackEngine::kIdleTimeoutTicks + 1; ++i)
        m_engine.Tick();
    EXPECT_EQ(m_engine.ReadbackState(), 2);
    m_engine.Tick();
    EXPECT_EQ(m_engine.ReadbackState(), 0);
    EXPECT_EQ(m_sink.Count(WM_KPA_READBACK_END), 2);
    EXPECT_TRUE(m_engine.PendingBlocks().empty());
    m_port.Arrive("later output");
    m_engine.Tick();
    EXPECT_NE(m_sink.m_log.find("later output"), std::string::npos);
}

TEST_F(ReadbackEngineTest, AnswersWithoutAValueConsumeTheirBlocks)
{
    // A refused read, a readback write line and a read whose value is garbled:
    // none gives a result, and the read after them still gets its own value.
    Queue(FormatShellReadByte(0x54, 0, 0x10));
    // The write line gets its line end appended here, and it is registered with a pending value of
    // 0 where the reads have 1.
    Queue(FormatShellWriteByte(0x54, 0, 0x7E, 3) + kShellQueuedLineEnd, 0);
    Queue(FormatShellReadByte(0x54, 0, 0x11));
    Queue(FormatShellReadByte(0x54, 0, 0x12));
    // The "1" is one digit where a byte has two: the answer counts as complete but gives no value.
    const std::string answers[] = {kRefused, kWriteOk, ValueAnswer("1"), ValueAnswer("C3")};
    for (const std::string& answer : answers) {
        m_engine.Tick();
        m_port.Arrive(answer);
        m_engine.Tick();
        EXPECT_EQ(m_engine.ReadbackState(), 0);
    }
    ASSERT_EQ(m_sink.Count(WM_KPA_READBACK_RESULT), 1);
    for (const KpaMessage& m : m_sink.m_messages) {
        if (m.message != WM_KPA_READBACK_RESULT)
            continue;
        const auto* block = std::get_if<BlockOnBoardReadback>(&m.payload);
        ASSERT_NE(block, nullptr);
        // Had one of the three earlier blocks stayed at the head, 0xC3 would have been reported
        // for its address instead of 0x12.
        EXPECT_EQ(block->address, 0x12);
        EXPECT_EQ(block->byteResult, 0xC3);
    }
    EXPECT_TRUE(m_engine.PendingBlocks().empty());
}

TEST_F(ReadbackEngineTest, BusyPortSkipsTheTick)
{
    Queue(FormatShellReadByte(0x54, 0, 1));
    m_port.Busy();
    // The busy port stops the whole tick, sending included. The line stays queued and goes out on
    // the next tick, when the script is empty and the read returns 0.
    m_engine.Tick();
    EXPECT_TRUE(m_port.m_written.empty());
    EXPECT_TRUE(m_sink.m_messages.empty());
    m_engine.Tick();
    EXPECT_EQ(m_port.m_written.size(), 1u);
}

TEST_F(ReadbackEngineTest, EchoFollowsLocalEcho)
{
    g_LocalEcho = 0;
    const std::string line = FormatShellReadByte(0x54, 0, 1);
    Queue(line);
    m_engine.Tick();
    EXPECT_EQ(m_port.m_written.at(0), line);
    // The port still gets the line; only its copy in the log is left out.
    EXPECT_EQ(m_sink.m_log.find(line), std::string::npos);
}

TEST_F(ReadbackEngineTest, RegistrationNeedsOnBoardModeAndAWholeLine)
{
    // The command's name alone is not enough: without the rest of the line there is nothing to
    // build a block from.
    EXPECT_FALSE(m_engine.AddReadbackBlock("readI2cDataFromAmplifier portNumber", 1, 0));
    g_OnBoardMode = 0;
    EXPECT_FALSE(m_engine.AddReadbackBlock(FormatShellReadByte(0x54, 0, 1), 1, 0));
    EXPECT_TRUE(m_engine.PendingBlocks().empty());
}

TEST_F(ReadbackEngineTest, ReplyCompletenessFollowsTheHeadBlock)
{
    const std::string noValueYet = "{\r\n    \"returnValue\": true,\r\n    \"data\": [\r\n";
    // The same text counts as complete further down, once a block is registered.
    EXPECT_FALSE(m_engine.IsReplyComplete(kRefused)) << "nothing registered";
    Queue(FormatShellReadByte(0x54, 0, 1));
    EXPECT_FALSE(m_engine.IsReplyComplete(noValueYet));
    // False means the reply needs more text. True means the block was consumed, which for a
    // refusal happens without a result message.
    EXPECT_FALSE(m_engine.ParseReadbackReply(noValueYet));
    EXPECT_EQ(m_engine.PendingBlocks().size(), 1u) << "an incomplete answer keeps the block";
    EXPECT_TRUE(m_engine.IsReplyComplete(kRefused));
    EXPECT_TRUE(m_engine.ParseReadbackReply(kRefused));
    EXPECT_TRUE(m_engine.PendingBlocks().empty());
    EXPECT_EQ(m_sink.Count(WM_KPA_READBACK_RESULT), 0);
}

// The count runs from the '#' of the first prompt to the end of the chunk. In "a/ #bcd/ #" the '#'
// is at index 3 of 10 characters, which gives 7. A prompt at the very start of a chunk gives none.
TEST_F(ReadbackEngineTest, PromptIsReportedForEachCharacterFromItsEnd)
{
    struct Case {
        std::string chunk;
        int prompts;
    } cases[] = {
        {"\r\n/ # ", 2},    // the '#' and the blank
        {"x/ #", 1},
        {"/ # ", 0},        // not after the first character
        {"no prompt", 0},
        {"a/ #bcd/ #", 7},  // counted from the first prompt on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        // The cases share one sink, so the messages of the case before must go first.
        m_sink.m_messages.clear();
        m_port.Arrive(c.chunk);
        m_engine.Tick();
        EXPECT_EQ(m_sink.Count(WM_KPA_SHELL_PROMPT), c.prompts);
    }
}

TEST(ReadbackEngineText, BytesShowAsTheirCharacters)
{
    // Each byte is taken as the character with that number and written as UTF-8: 0xB0 becomes C2
    // B0.
    EXPECT_EQ(CReadbackEngine::BytesToUtf8("a\xB0z"), "a\xC2\xB0z");
    // The lengths are given because a zero byte would otherwise end the literal. It has to
    // survive, so two bytes become three.
    EXPECT_EQ(CReadbackEngine::BytesToUtf8(std::string("\xFF\x00", 2)), std::string("\xC3\xBF\x00", 3));
}

}  // namespace
