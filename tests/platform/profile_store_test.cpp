/*
 * Exercises the profile functions against real files under a temporary config folder: reads that
 * fall back to defaults, writes, the exact bytes that reach disk, and a write that must fail. The
 * order inside the first test matters, since its opening reads have to run while nothing has been
 * written yet.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/profile_store.h"
#include "tests/support/program_state_scope.h"

namespace {

namespace fs = std::filesystem;

class ProfileStore : public ::testing::Test {
protected:
    CProgramStateScope m_state;
    // Declared after m_state because its initializer calls m_state.Path, and members are
    // initialised in declaration order.
    std::string m_config = m_state.Path("config");
};

TEST_F(ProfileStore, LivesUnderTheConfigHome)
{
    EXPECT_EQ(ProfileFilePath(), m_config + "/Orvexa/KPA_CP.ini");
    EXPECT_EQ(GetProfileString("KPA_CPDlg", "Slave address", "54"), "54");
    EXPECT_EQ(GetProfileInt("KPA_CPDlg", "Interface", 0), 0);
    EXPECT_FALSE(fs::exists(m_config + "/Orvexa")) << "reading creates nothing";

    std::string reason;
    ASSERT_TRUE(WriteProfileInt("KPA_CPDlg", "Interface", 2, &reason)) << reason;
    ASSERT_TRUE(WriteProfileString("KPA_CPDlg", "PortInfo", "COM3;38400;8;0;0;"));
    ASSERT_TRUE(WriteProfileString("Volume #2", "Browse config file", "/home/u/a b.cfg"));
    ASSERT_TRUE(WriteProfileString("KPA_CPDlg", "Slave address", "54"));

    std::ifstream in(m_config + "/Orvexa/KPA_CP.ini", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Sections and keys keep the order in which they were first written. Slave address comes last
    // in its section although Volume #2 was written before it, so a late key joins its existing
    // section.
    EXPECT_EQ(bytes, "[KPA_CPDlg]\r\nInterface=2\r\nPortInfo=COM3;38400;8;0;0;\r\nSlave address=54\r\n"
                     "[Volume #2]\r\nBrowse config file=/home/u/a b.cfg\r\n");
    // Section and key lookups ignore case, but a section name must match whole: Volume does not
    // find Volume #2.
    EXPECT_EQ(GetProfileInt("kpa_cpdlg", "interface", 0), 2);
    EXPECT_EQ(GetProfileString("Volume #2", "Browse config file"), "/home/u/a b.cfg");
    EXPECT_EQ(GetProfileString("Volume", "Browse config file"), "");
}

TEST_F(ProfileStore, UnwritableConfigHomeIsReported)
{
    // A file where the Orvexa folder should be.
    std::ofstream(m_config + "/Orvexa") << "x";
    std::string reason;
    EXPECT_FALSE(WriteProfileString("KPA_CPDlg", "Interface", "0", &reason));
    EXPECT_NE(reason.find(m_config + "/Orvexa"), std::string::npos) << reason;
}

} // namespace
