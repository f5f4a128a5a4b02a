/*
 * Checks how the config, state, documents and lock folders are worked out from HOME and the XDG
 * variables. PathsEnv gives each of its tests a new temporary home and restores the environment
 * afterwards, so a test can set variables and write user-dirs.dirs without touching the user's
 * own. Folders are asked for again after a change, which shows that an earlier answer is not kept.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"

namespace {

namespace fs = std::filesystem;

// Points HOME and the XDG variables at a temporary folder and puts them back after.
class PathsEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
            const char* value = std::getenv(name);
            // nullopt marks a variable that was not set, so TearDown can unset it again instead of
            // leaving it empty.
            m_saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        std::string pattern = (fs::temp_directory_path() / "kpa-paths-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // mkdtemp has filled in the X's in place, so pattern now holds the real folder name.
        m_home = pattern;
        setenv("HOME", m_home.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_STATE_HOME");
    }
    void TearDown() override
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::error_code ignored;
        fs::remove_all(m_home, ignored);
    }

    std::map<std::string, std::optional<std::string>> m_saved;
    std::string m_home;
};

TEST_F(PathsEnv, XdgFoldersAndTheirDefaults)
{
    EXPECT_EQ(ConfigHome(), m_home + "/.config");
    EXPECT_EQ(StateHome(), m_home + "/.local/state/Orvexa");
    setenv("XDG_CONFIG_HOME", (m_home + "/cfg/").c_str(), 1);
    setenv("XDG_STATE_HOME", (m_home + "/st").c_str(), 1);
    // The slash at the end of the value is dropped.
    EXPECT_EQ(ConfigHome(), m_home + "/cfg");
    EXPECT_EQ(StateHome(), m_home + "/st/Orvexa");
    // Relative values are invalid by the XDG rules and fall back to the defaults.
    setenv("XDG_CONFIG_HOME", "relative/cfg", 1);
    setenv("XDG_STATE_HOME", "", 1);
    EXPECT_EQ(ConfigHome(), m_home + "/.config");
    EXPECT_EQ(StateHome(), m_home + "/.local/state/Orvexa");
}

TEST_F(PathsEnv, DocumentsFolderFromUserDirs)
{
    EXPECT_EQ(DocumentsFolder(), m_home + "/Documents");
    fs::create_directories(m_home + "/.config");
    std::ofstream(m_home + "/.config/user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
           "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    EXPECT_EQ(DocumentsFolder(), m_home + "/Dokumente");
    // The temporary stream truncates the old file and closes at the end of the statement, so the
    // next call reads the complete new text.
    std::ofstream(m_home + "/.config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n";
    EXPECT_EQ(DocumentsFolder(), "/srv/docs");
    std::ofstream(m_home + "/.config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"docs\"\n";
    EXPECT_EQ(DocumentsFolder(), m_home + "/Documents") << "a relative entry is ignored";
}

TEST_F(PathsEnv, RuntimeLockDir)
{
    setenv("XDG_RUNTIME_DIR", (m_home + "/run").c_str(), 1);
    EXPECT_EQ(RuntimeLockDir(), m_home + "/run");
    unsetenv("XDG_RUNTIME_DIR");
    std::string dir = RuntimeLockDir();
    EXPECT_EQ(dir, "/tmp/kpa-cp-" + std::to_string(getuid()));
    struct stat info{};
    // lstat does not follow links, so a symbolic link at that path would fail the folder check.
    ASSERT_EQ(lstat(dir.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, getuid());
}

TEST(Paths, ProgramFolderHoldsThisTest)
{
    std::string folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    // Holds only if the test program is built under the name test_platform.
    EXPECT_TRUE(fs::exists(folder + "/test_platform")) << folder;
}

} // namespace
