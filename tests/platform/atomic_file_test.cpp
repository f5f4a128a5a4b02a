#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "tests/support/program_state_scope.h"
#include "tests/support/recording_host.h"

namespace {

namespace fs = std::filesystem;

// Opened as binary so that \r\n and zero bytes come back unchanged. A missing file also gives an
// empty string, so a test that expects empty contents has to check that the file exists.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class AtomicFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = m_state.Path("files");
        ASSERT_TRUE(fs::create_directory(m_folder));
        m_path = m_folder + "/settings.txt";
    }
    size_t FilesInFolder() const
    {
        // Counts entries of any kind, links and folders included.
        return static_cast<size_t>(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()));
    }

    CProgramStateScope m_state;
    std::string m_folder;
    std::string m_path;
};

TEST_F(AtomicFile, WritesNewFileAndReplacesOldOne)
{
    // The length is given because the text holds a zero byte, at which the plain constructor would
    // stop.
    const std::string kBinary("a\0b\r\n\xFF", 6);
    ASSERT_TRUE(WriteFileAtomically(m_path, kBinary).ok);
    EXPECT_EQ(ReadBytes(m_path), kBinary);
    ASSERT_TRUE(WriteFileAtomically(m_path, "second").ok);
    EXPECT_EQ(ReadBytes(m_path), "second");
    ASSERT_TRUE(WriteFileAtomically(m_path, "").ok);
    EXPECT_TRUE(fs::exists(m_path));
    EXPECT_EQ(fs::file_size(m_path), 0u);
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(AtomicFile, ExistingFileKeepsItsMode)
{
    ASSERT_TRUE(WriteFileAtomically(m_path, "one").ok);
    // The second write puts a new file in the old one's place, so the mode has to be carried over
    // on purpose. 0640 is chosen because a newly made file would not normally get it.
    ASSERT_EQ(chmod(m_path.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(m_path, "two").ok);
    struct stat info{};
    ASSERT_EQ(stat(m_path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(AtomicFile, FailureAtAnyStepKeepsOldFileAndTellsWhy)
{
    struct Case {
        AtomicWriteStep step;
        int error;
        const char* reasonPart;
    };
    const Case kCases[] = {
        {AtomicWriteStep::CreateTemporary, EACCES, "Permission denied"},
        {AtomicWriteStep::Write, ENOSPC, "No space left on device"},
        {AtomicWriteStep::Sync, EIO, "Input/output error"},
        {AtomicWriteStep::Close, EDQUOT, "Disk quota exceeded"},
        {AtomicWriteStep::Rename, EROFS, "Read-only file system"},
    };
    const std::string kOld = "[S]\r\nold=1\r\n";
    ASSERT_TRUE(WriteFileAtomically(m_path, kOld).ok);
    for (const Case& c : kCases) {
        // The hook is told the path being saved, not the temporary one. It is set again in each
        // round, so it refers to that round's case.
        SetAtomicWriteFaultHook([&](AtomicWriteStep step, const std::string& path) {
            EXPECT_EQ(path, m_path);
            return step == c.step ? c.error : 0;
        });
        FileWriteResult result = WriteFileAtomically(m_path, "new contents");
        EXPECT_FALSE(result.ok) << c.reasonPart;
        EXPECT_FALSE(static_cast<bool>(result));
        EXPECT_NE(result.reason.find(c.reasonPart), std::string::npos) << result.reason;
        EXPECT_EQ(ReadBytes(m_path), kOld) << c.reasonPart;
        EXPECT_EQ(FilesInFolder(), 1u) << "temporary file left after " << c.reasonPart;
    }
}

TEST_F(AtomicFile, FolderSyncFailureIsReportedAfterTheReplace)
{
    // The folder is synced after the rename, so this is the one step whose failure is reported
    // with the new contents already in place.
    SetAtomicWriteFaultHook([](AtomicWriteStep step, const std::string&) {
        return step == AtomicWriteStep::SyncFolder ? EIO : 0;
    });
    FileWriteResult result = WriteFileAtomically(m_path, "new");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.reason.find("Input/output error"), std::string::npos) << result.reason;
    EXPECT_EQ(ReadBytes(m_path), "new");
}

TEST_F(AtomicFile, ReadOnlyFileIsNotReplaced)
{
    // rename() would replace it, and root may write any file; the mode bits decide.
    ASSERT_TRUE(WriteFileAtomically(m_path, "old").ok);
    ASSERT_EQ(chmod(m_path.c_str(), 0444), 0);
    FileWriteResult result = WriteFileAtomically(m_path, "new");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.reason, "the file is read-only: it has no write permission");
    EXPECT_EQ(ReadBytes(m_path), "old");
    EXPECT_EQ(FilesInFolder(), 1u);
    ASSERT_EQ(chmod(m_path.c_str(), 0644), 0);
    EXPECT_TRUE(WriteFileAtomically(m_path, "new").ok) << "writable again";
    EXPECT_EQ(ReadBytes(m_path), "new");
}

TEST_F(AtomicFile, LinkIsFollowedAndStaysALink)
{
    const std::string target = m_folder + "/target.txt";
    ASSERT_TRUE(WriteFileAtomically(target, "old").ok);
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    // The link's target is relative, so it must be resolved from the link's own folder and not
    // from the current directory.
    fs::create_symlink("target.txt", m_path);
    ASSERT_TRUE(WriteFileAtomically(m_path, "new").ok);
    EXPECT_TRUE(fs::is_symlink(m_path));
    EXPECT_EQ(ReadBytes(target), "new");
    struct stat info{};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u) << "the target keeps its mode";
    // The link and its target; a third entry would be a leftover.
    EXPECT_EQ(FilesInFolder(), 2u);

    fs::remove(target);
    ASSERT_TRUE(WriteFileAtomically(m_path, "created").ok) << "a dangling link gets its target";
    EXPECT_TRUE(fs::is_symlink(m_path));
    EXPECT_EQ(ReadBytes(target), "created");
}

TEST_F(AtomicFile, LinkLoopFailsAndStaysALink)
{
    // The two links point at each other, so following them has no end and the system's own error
    // must come back.
    fs::create_symlink("other.txt", m_path);
    fs::create_symlink("settings.txt", m_folder + "/other.txt");
    FileWriteResult result = WriteFileAtomically(m_path, "x");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.reason.find("Too many levels of symbolic links"), std::string::npos) << result.reason;
    EXPECT_TRUE(fs::is_symlink(m_path));
    EXPECT_EQ(FilesInFolder(), 2u);
}

TEST_F(AtomicFile, MissingFolderFails)
{
    std::string path = m_folder + "/missing/x.txt";
    FileWriteResult result = WriteFileAtomically(path, "x");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.reason.find(m_folder + "/missing"), std::string::npos) << result.reason;
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(AtomicFile, ReadWholeFileTellsMissingFromUnreadable)
{
    std::string bytes = "stale";
    // The buffer starts with old text to show that a failed read empties it. A folder can be
    // opened by name but not read as a file, so it counts as a failure without being missing.
    bool missing = false;
    EXPECT_FALSE(ReadWholeFile(m_path, bytes, &missing).ok);
    EXPECT_TRUE(missing);
    EXPECT_TRUE(bytes.empty());

    fs::create_directory(m_folder + "/dir");
    EXPECT_FALSE(ReadWholeFile(m_folder + "/dir", bytes, &missing).ok);
    EXPECT_FALSE(missing);

    // Large enough to need several reads with a usual buffer; the odd byte in the middle shows a
    // block that was lost or put in the wrong place.
    std::string big(200000, 'x');
    big[123456] = 'y';
    ASSERT_TRUE(WriteFileAtomically(m_path, big).ok);
    ASSERT_TRUE(ReadWholeFile(m_path, bytes, &missing).ok);
    EXPECT_EQ(bytes, big);
}

TEST_F(AtomicFile, FailedSaveIsToldToTheUser)
{
    RecordingHost host;
    // Success shows no box and returns true, so a caller can pass the result straight on.
    EXPECT_TRUE(ReportSaveResult(m_path, FileWriteResult::Success()));
    EXPECT_TRUE(host.Boxes().empty());
    SetAtomicWriteFaultHook([](AtomicWriteStep step, const std::string&) {
        return step == AtomicWriteStep::Write ? ENOSPC : 0;
    });
    FileWriteResult result = WriteFileAtomically(m_path, "x");
    EXPECT_FALSE(ReportSaveResult(m_path, result));
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0], "Save Failed: " + m_path + "\r\ncannot write: No space left on device");
}

// The id of a process that has ended and been reaped.
pid_t EndedProcess()
{
    pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

TEST_F(AtomicFile, NextSaveRemovesTheTemporaryFilesOfEndedProcessesOnly)
{
    ASSERT_TRUE(WriteFileAtomically(m_path, "old").ok);
    const std::string ended = std::to_string(EndedProcess());
    const std::string own = std::to_string(getpid());
    const std::string running = std::to_string(getppid());
    // Left by an ended process: removed. The rest is not ours to remove: a running
    // process's write in progress, another file's leftover, names that only look alike.
    const std::vector<std::string> removed = {m_path + ".tmp" + ended + "-0", m_path + ".tmp" + ended + "-17"};
    const std::vector<std::string> kept = {
        m_path + ".tmp" + own + "-5",          m_path + ".tmp" + running + "-0",
        m_folder + "/other.txt.tmp" + ended + "-0", m_path + ".tmp" + ended,
        m_path + ".tmp" + ended + "-",         m_path + ".tmp-" + ended + "-0",
        m_path + ".tmp" + ended + "-0x",       m_path + ".bak" + ended + "-0",
    };
    for (const std::string& file : removed)
        std::ofstream(file) << "half";
    for (const std::string& file : kept)
        std::ofstream(file) << "half";
    ASSERT_TRUE(fs::create_directory(m_path + ".tmp" + ended + "-9"));

    ASSERT_TRUE(WriteFileAtomically(m_path, "new").ok);
    EXPECT_EQ(ReadBytes(m_path), "new");
    for (const std::string& file : removed)
        EXPECT_FALSE(fs::exists(file)) << file;
    for (const std::string& file : kept)
        EXPECT_EQ(ReadBytes(file), "half") << file;
    EXPECT_TRUE(fs::is_directory(m_path + ".tmp" + ended + "-9"));
    EXPECT_EQ(FilesInFolder(), 1 + kept.size() + 1);
}

// A save through a symbolic link cleans beside the file it really writes.
TEST_F(AtomicFile, LeftoversAreFoundBesideTheLinksTarget)
{
    const std::string real = m_folder + "/real.txt";
    ASSERT_TRUE(WriteFileAtomically(real, "old").ok);
    ASSERT_EQ(symlink(real.c_str(), m_path.c_str()), 0);
    const std::string leftover = real + ".tmp" + std::to_string(EndedProcess()) + "-0";
    std::ofstream(leftover) << "half";
    ASSERT_TRUE(WriteFileAtomically(m_path, "new").ok);
    EXPECT_EQ(ReadBytes(real), "new");
    EXPECT_FALSE(fs::exists(leftover));
}

} // namespace
