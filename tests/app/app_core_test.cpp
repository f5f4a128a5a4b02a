/*
 * Pins down the start-up contents of the two register images and the lock that lets one holder per
 * name and folder exist at a time. The image tests change global arrays, so each runs inside a
 * CProgramStateScope. The lock tests first use several lock objects in one process, then run the
 * built program twice with a shared runtime folder. That last test needs the kpa_cp target built
 * beforehand, and it uses the lock itself to see when the first instance is up.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/register_defaults.h"
#include "link/register_images.h"
#include "platform/instance_lock.h"
#include "platform/paths.h"
#include "tests/support/program_state_scope.h"

extern char** environ;

namespace {

// Owns a fresh folder for one test and deletes it with all its contents at the end. Declare it
// before locks that live in it: destruction runs in reverse, so the locks go first.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp() writes the chosen name over the six X characters, so the pattern must be a
        // writable array.
        char pattern[] = "/tmp/kpa-app-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        // EXPECT_NE does not stop the constructor, and a std::string must not be built from a null
        // pointer.
        m_path = made ? made : "";
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace

TEST(RegisterDefaults, BothImagesGetTheTableAndNothingElse)
{
    CProgramStateScope state;
    // The start-up values of both chips, register by register.
    const std::vector<std::pair<int, int>> nonZero = {
        {0x03, 0x4E}, {0x06, 0x4E}, {0x17, 0x9F}, {0x18, 0x9F}, {0x21, 0x01}, {0x23, 0x01},
        {0x38, 0x0B}, {0x3C, 0x4C}, {0x25, 0x0A}, {0x27, 0x41}, {0x2A, 0x6A}, {0x2B, 0x01},
        {0x2D, 0x0A}, {0x34, 0x03}, {0x35, 0x02}, {0x3E, 0x08}, {0x3F, 0x1A}, {0x41, 0x1A},
        {0x44, 0x0E}, {0x4D, 0x0A}, {0x4E, 0x0A}, {0x4F, 0x0A}, {0x68, 0x60}, {0x76, 0x31},
    };
    // Of these 39 entries 24 are listed above, so the other 15 must leave zero in the images.
    EXPECT_EQ(RegisterDefaultTable().size(), 39u);
    std::set<int> named;
    // insert().second is false for a repeated register, which the count of 39 alone would not
    // show.
    for (const RegisterDefault& d : RegisterDefaultTable())
        EXPECT_TRUE(named.insert(d.reg).second) << "register listed twice: " << int(d.reg);

    InitRegisterDefaults();
    // All 256 registers are walked, so a stray write to an unlisted one fails too.
    for (int reg = 0; reg < 256; ++reg) {
        int expected = 0;
        for (const auto& [r, v] : nonZero) {
            if (r == reg)
                expected = v;
        }
        EXPECT_EQ(g_RegisterImage1[reg], expected) << reg;
        EXPECT_EQ(g_RegisterImage2[reg], expected) << reg;
    }
}

TEST(RegisterDefaults, ClearingOneChipKeepsByteFFAndTheOtherChip)
{
    CProgramStateScope state;
    for (int reg = 0; reg < 256; ++reg) {
        // The two patterns differ at every index, so a byte taken from the wrong image shows up.
        g_RegisterImage1[reg] = static_cast<uint8_t>(reg ^ 0xA5);
        g_RegisterImage2[reg] = static_cast<uint8_t>(reg ^ 0x3C);
    }
    ClearChipImage(0);
    // Stops at 0xFE; byte 0xFF must still hold 0xFF ^ 0xA5 = 0x5A.
    for (int reg = 0; reg < 0xFF; ++reg)
        EXPECT_EQ(g_RegisterImage1[reg], 0) << reg;
    EXPECT_EQ(g_RegisterImage1[0xFF], 0xFF ^ 0xA5);
    for (int reg = 0; reg < 256; ++reg)
        EXPECT_EQ(g_RegisterImage2[reg], reg ^ 0x3C) << reg;
    // Chip numbers other than 0 and 1 must change nothing; the sampled byte stays 0x10 ^ 0x3C =
    // 0x2C.
    ClearChipImage(2);
    ClearChipImage(-1);
    EXPECT_EQ(g_RegisterImage2[0x10], 0x10 ^ 0x3C);
}

TEST(InstanceLock, OneHolderAtATimeAndReleasedWithItsOwner)
{
    TempFolder dir;
    CInstanceLock first;
    ASSERT_TRUE(first.Acquire("KR44-5390F-A", dir.Path()));
    EXPECT_EQ(first.Path(), dir.Path() + "/KR44-5390F-A.lock");
    {
        CInstanceLock second;
        // Both objects live in one process, so the lock must conflict there too; fcntl() record
        // locks, which belong to the process, would not.
        EXPECT_FALSE(second.Acquire("KR44-5390F-A", dir.Path()));
        EXPECT_FALSE(second.IsHeld());
        CInstanceLock other;
        EXPECT_TRUE(other.Acquire("another", dir.Path()));
    }
    // The first object still exists here, so the third gets the lock through Release() and not
    // through a destructor.
    first.Release();
    CInstanceLock third;
    EXPECT_TRUE(third.Acquire("KR44-5390F-A", dir.Path()));
    // A name that would leave the folder is refused.
    CInstanceLock bad;
    EXPECT_FALSE(bad.Acquire("../x", dir.Path()));
    EXPECT_FALSE(bad.Acquire("x", dir.Path() + "/missing"));
}

TEST(InstanceLock, TellsAnotherHolderFromALockThatCannotBeMade)
{
    TempFolder dir;
    CInstanceLock first;
    ASSERT_EQ(first.TryAcquire("KR44-5390F-A", dir.Path()), CInstanceLock::Result::Acquired);
    CInstanceLock second;
    // A lock held by someone else is an expected outcome and leaves the error text empty; only
    // Failed carries one.
    EXPECT_EQ(second.TryAcquire("KR44-5390F-A", dir.Path()), CInstanceLock::Result::HeldElsewhere);
    EXPECT_EQ(second.Error(), "");

    const std::string notAFolder = dir.Path() + "/file";
    std::FILE* f = std::fopen(notAFolder.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    for (const std::string& folder : {notAFolder, dir.Path() + "/missing"}) {
        CInstanceLock lock;
        EXPECT_EQ(lock.TryAcquire("KR44-5390F-A", folder), CInstanceLock::Result::Failed) << folder;
        EXPECT_NE(lock.Error().find(folder), std::string::npos) << lock.Error();
        EXPECT_FALSE(lock.IsHeld());
    }
    CInstanceLock badName;
    EXPECT_EQ(badName.TryAcquire("a/b", dir.Path()), CInstanceLock::Result::Failed);
}

TEST(InstanceLock, TheSecondProgramEndsAtOnceWhileTheFirstRuns)
{
    const std::string built = ProgramFolder() + "/../kpa_cp";
    ASSERT_TRUE(std::filesystem::exists(built)) << "build the kpa_cp target first: " << built;
    TempFolder dir;
    // Run a copy from a temporary folder: the program keeps its log file beside itself.
    const std::string program = dir.Path() + "/kpa_cp";
    std::filesystem::copy_file(built, program);
    for (const char* sub : {"/run", "/config", "/state"})
        ASSERT_EQ(mkdir((dir.Path() + sub).c_str(), 0700), 0);

    // The child gets its own environment, so its settings and lock stay in the temporary folder
    // and Qt needs no display.
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + dir.Path() + "/run",
                                    "XDG_CONFIG_HOME=" + dir.Path() + "/config",
                                    "XDG_STATE_HOME=" + dir.Path() + "/state", "HOME=" + dir.Path()};
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        // rfind(prefix, 0) == 0 is a "starts with" test.
        if (v.rfind("ASAN_", 0) == 0 || v.rfind("LSAN_", 0) == 0 || v.rfind("TSAN_", 0) == 0 ||
            v.rfind("UBSAN_", 0) == 0 || v.rfind("PATH=", 0) == 0)
            env.push_back(v);
    }
    // The pointers are taken only once env is complete, since a later push_back could move the
    // strings.
    std::vector<char*> envp;
    for (auto& v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};

    pid_t first = 0;
    ASSERT_EQ(posix_spawn(&first, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    // Wait until the first instance holds the lock (or has died).
    for (;;) {
        int status = 0;
        // With WNOHANG, waitpid() returns 0 while the child runs and its pid once it has ended.
        ASSERT_EQ(waitpid(first, &status, WNOHANG), 0) << "the first instance ended early";
        CInstanceLock probe;
        if (!probe.Acquire("KR44-5390F-A", dir.Path() + "/run"))
            break;
        // A successful probe means the program has no lock yet, so the probe must let go before
        // the next round.
        probe.Release();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    pid_t second = 0;
    ASSERT_EQ(posix_spawn(&second, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = -1;
    // This wait blocks until the second instance ends by itself; a normal exit with code 0 is
    // expected.
    ASSERT_EQ(waitpid(second, &status, 0), second);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(waitpid(first, &status, WNOHANG), 0) << "the first instance must keep running";
    kill(first, SIGTERM);
    // Reaps the child, so it is gone before its folder is deleted.
    waitpid(first, &status, 0);
}
