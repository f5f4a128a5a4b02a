/*
 * Checks how COM names map to Linux device paths and back, which ports are listed, how port
 * description text is parsed, and how FTDI latency timers are set. No serial hardware is needed:
 * ports and drivers are folders, files and symbolic links in a scratch tree whose root is passed
 * to the function under test. Overrides come from the KPA_COM_PORTS variable and the Ports section
 * of the profile. The COM name tests run inside a program state scope because they change both;
 * the port text and latency tests do without one.
 */
#include "link/com_port_names.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "link/ftdi_latency.h"
#include "link/port_info.h"
#include "platform/profile_store.h"
#include "tests/support/program_state_scope.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder that goes away with the test.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp replaces the X characters in place, so it needs a writable string and not a
        // literal.
        std::string pattern = (fs::temp_directory_path() / "kpa-link-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    // remove_all deletes symbolic links themselves and does not follow them, so targets outside
    // the folder, such as the one under /proc, are left alone.
    ~TempDir() { fs::remove_all(m_path); }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

void WriteFile(const fs::path& file, const std::string& text)
{
    // Creates the missing parent folders first, so a test can name a file deep in a tree that does
    // not exist yet.
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Returns the first line without its newline, so a timer written as "1" or as "1" and a newline
// compares the same.
std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    return text;
}

class ComPortNames : public ::testing::Test {
protected:
    CProgramStateScope m_state;
};

TEST_F(ComPortNames, ResolveInOrderEnvironmentProfileFixedBlocks)
{
    ::setenv("KPA_COM_PORTS", "COM200=/dev/pts/7; com5 = /tmp/ttyV0 ;junk;COM0=/x;=/y", 1);
    // The profile of the scope's configuration folder.
    for (const auto& [name, path] : {std::pair{"COM5", "/dev/profile5"}, std::pair{"com7", " /dev/profile7 "},
                                     std::pair{"COM300", "/dev/ttyV300"}})
        ASSERT_TRUE(WriteProfileString("Ports", name, path));
    struct Case {
        const char* name;
        const char* path;
    };
    // The fixed names come in blocks of 32: COM1 to COM32 are ttyS0 to ttyS31, COM33 to COM64 are
    // ttyUSB and COM65 to COM96 are ttyACM, so COM96 gives 96 - 65 = 31. Beyond that a name needs
    // an override, as COM200 and COM300 have. COM5 is in both sources and takes the environment's
    // path. COM0 and the empty name stay unresolved although the variable has entries for them.
    const Case cases[] = {
        {"COM200", "/dev/pts/7"},    {"COM5", "/tmp/ttyV0"},     {"COM7", "/dev/profile7"},
        {"com300", "/dev/ttyV300"},  {"COM1", "/dev/ttyS0"},     {"COM32", "/dev/ttyS31"},
        {"COM33", "/dev/ttyUSB0"},   {"COM64", "/dev/ttyUSB31"}, {"COM65", "/dev/ttyACM0"},
        {"COM96", "/dev/ttyACM31"},  {"COM97", ""},              {"COM0", ""},
        {"COM", ""},                 {"COM1x", ""},              {"LPT1", ""},
        {"COM-1", ""},               {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveComPortPath(c.name), c.path) << c.name;
}

TEST_F(ComPortNames, ProfileSectionPortsMapsAndListsNamesByDefault)
{
    // The scope points XDG_CONFIG_HOME at this folder.
    const fs::path config = m_state.Path("config");
    // A plain empty file is enough as a port's target, because the listing asks only that it
    // exists.
    const fs::path present = config / "ttyP";
    WriteFile(present, "");
    const fs::path envTarget = config / "ttyE";
    WriteFile(envTarget, "");
    ASSERT_TRUE(WriteProfileString("Ports", "COM12", present.string()));
    // COM13 has a target that does not exist, so it must be absent from the list below.
    ASSERT_TRUE(WriteProfileString("Ports", "COM13", (config / "absent").string()));
    ASSERT_TRUE(WriteProfileString("Ports", "COM14", present.string()));
    // The target exists, so it can only be the name that keeps this entry out of the list.
    ASSERT_TRUE(WriteProfileString("Ports", "not a port", present.string()));
    ::setenv("KPA_COM_PORTS", ("COM14=" + envTarget.string()).c_str(), 1);

    EXPECT_EQ(ResolveComPortPath("COM12"), present.string());
    EXPECT_EQ(ResolveComPortPath("COM14"), envTarget.string());
    // With no override the fixed block applies: 15 - 1 = 14.
    EXPECT_EQ(ResolveComPortPath("COM15"), "/dev/ttyS14");
    // Listed when the target exists; the environment wins for COM14.
    std::vector<std::string> listed;
    // The folder no-sys does not exist, so the overrides are the sole source of entries, and its
    // absence must not be an error.
    for (const ComPortEntry& entry : ListComPorts((config / "no-sys").string()))
        listed.push_back(entry.comName + "=" + entry.devicePath);
    EXPECT_EQ(listed, (std::vector<std::string>{"COM12=" + present.string(), "COM14=" + envTarget.string()}));
}

TEST_F(ComPortNames, FixedNameOfDevicePath)
{
    EXPECT_EQ(FixedComNameForPath("/dev/ttyS0"), "COM1");
    EXPECT_EQ(FixedComNameForPath("/dev/ttyUSB0"), "COM33");
    EXPECT_EQ(FixedComNameForPath("/dev/ttyACM31"), "COM96");
    // Number 32 is past the end of its block: 33 + 32 would be COM65, which belongs to ttyACM0.
    EXPECT_EQ(FixedComNameForPath("/dev/ttyUSB32"), "");
    EXPECT_EQ(FixedComNameForPath("/dev/ttyS"), "");
    EXPECT_EQ(FixedComNameForPath("/dev/tty1"), "");
}

TEST_F(ComPortNames, ListsPresentPortsThenExistingOverrides)
{
    TempDir dir;
    const fs::path sys = dir.Path() / "class-tty";
    const fs::path devices = dir.Path() / "devices";
    // A USB adapter: tty -> port -> interface -> device with the product string.
    WriteFile(devices / "usb1/1-1/product", "FT232R USB UART\n");
    fs::create_directories(devices / "usb1/1-1/1-1:1.0/ttyUSB0");
    fs::create_directories(sys / "ttyUSB0");
    // The product file lies two folders above the link's target, so it is reached by following the
    // link and not by going up from the class folder.
    fs::create_symlink(devices / "usb1/1-1/1-1:1.0/ttyUSB0", sys / "ttyUSB0/device");
    // A UART with hardware, one without (type 0), a virtual console.
    fs::create_directories(devices / "serial8250");
    // All three get a device link, so the link alone does not make a port: ttyS3 is left out for
    // its type and tty1 is left out although it has a device.
    for (const char* name : {"ttyS0", "ttyS3", "tty1"}) {
        fs::create_directories(sys / name);
        fs::create_symlink(devices / "serial8250", sys / name / "device");
    }
    WriteFile(sys / "ttyS0/type", "4\n");
    WriteFile(sys / "ttyS3/type", "0\n");
    // No device behind it: not a port.
    fs::create_directories(sys / "ttyACM0");

    const fs::path existing = dir.Path() / "ttyV0";
    WriteFile(existing, "");
    ::setenv("KPA_COM_PORTS", ("COM201=" + existing.string() + ";COM200=/nonexistent/tty").c_str(), 1);

    std::vector<std::string> names;
    for (const ComPortEntry& entry : ListComPorts(sys.string()))
        names.push_back(entry.FriendlyName());
    // The system's ports come first and the override after them. The adapter shows its product
    // string without the newline, the others the general name. COM200 is missing because its
    // target does not exist.
    EXPECT_EQ(names, (std::vector<std::string>{"Serial Port /dev/ttyS0 (COM1)",
                                               "FT232R USB UART /dev/ttyUSB0 (COM33)",
                                               "Serial Port " + existing.string() + " (COM201)"}));

    // An override of a fixed name replaces its device in the list.
    ::setenv("KPA_COM_PORTS", ("COM33=" + existing.string()).c_str(), 1);
    names.clear();
    for (const ComPortEntry& entry : ListComPorts(sys.string()))
        names.push_back(entry.FriendlyName());
    // The new value replaced the whole variable, so COM201 is gone, and COM33 appears once, with
    // the override's path and without the adapter's product string.
    EXPECT_EQ(names, (std::vector<std::string>{"Serial Port /dev/ttyS0 (COM1)",
                                               "Serial Port " + existing.string() + " (COM33)"}));
}

TEST(PortInfoText, ParsesFieldsAndPortName)
{
    struct Case {
        const char* text;
        bool valid;
        const char* port;
        int baud, dataBits, parity, stopBits;
    };
    // COM in capitals makes a text valid even if no port name can be taken from it, as in the COM4
    // and COM7 rows; com8 is refused. The name runs from the first opening bracket before COM to
    // the last closing one, hence "COM3) adapter (COM5". Numbers are read leniently: "  4800x"
    // gives 4800, -1 is kept, and an empty or absent field gives 0.
    const Case cases[] = {
        {"USB Serial Port (COM12);38400;8;0;0;", true, "COM12", 38400, 8, 0, 0},
        {"Prolific (COM3) adapter (COM5);9600;7;2;2;", true, "COM3) adapter (COM5", 9600, 7, 2, 2},
        {"FT232R USB UART /dev/ttyUSB0 (COM33);115200;8;3;1;", true, "COM33", 115200, 8, 3, 1},
        {"No bracket COM4;19200;8;0;0;", true, "", 19200, 8, 0, 0},
        {") before COM7;19200;8;0;0;", true, "", 19200, 8, 0, 0},
        {"Serial (COM9);  4800x;8;;", true, "COM9", 4800, 8, 0, 0},
        {"Serial (COM9);-1;8", true, "COM9", -1, 8, 0, 0},
        {"Serial (COM9)", true, "COM9", 0, 0, 0, 0},
        {"Bluetooth link (com8);38400;8;0;0;", false, "", 0, 0, 0, 0},
        {";38400;8;0;0;", false, "", 0, 0, 0, 0},
        {"", false, "", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A new object for each row, so a field left over from an earlier text cannot make a
        // comparison pass.
        PortInfo info;
        EXPECT_EQ(PortInfo::Parse(c.text, info), c.valid) << c.text;
        // For refused text only the return value is checked, so callers should not count on what
        // Parse leaves in the fields.
        if (!c.valid)
            continue;
        EXPECT_EQ(info.portName, c.port) << c.text;
        EXPECT_EQ(info.baud, c.baud) << c.text;
        EXPECT_EQ(info.dataBits, c.dataBits) << c.text;
        EXPECT_EQ(info.parity, c.parity) << c.text;
        EXPECT_EQ(info.stopBits, c.stopBits) << c.text;
    }
    EXPECT_TRUE(PortInfo::NamesComPort("USB Serial Port (COM5);38400;8;0;0;"));
    // Stricter than Parse, which accepts the unbracketed COM4 row above and leaves its port name
    // empty.
    EXPECT_FALSE(PortInfo::NamesComPort("COM5;38400;8;0;0;"));
    // Format writes the layout that Parse reads, including the semicolon after the last field.
    EXPECT_EQ(PortInfo::Format("USB Serial Port (COM5)", 38400, 8, 0, 0), "USB Serial Port (COM5);38400;8;0;0;");
}

TEST(FtdiLatency, SetsFtdiTimersToOneAndCountsOnlyChanges)
{
    TempDir dir;
    const fs::path root = dir.Path() / "usb-serial";
    const fs::path drivers = dir.Path() / "drivers";
    fs::create_directories(drivers / "ftdi_sio");
    fs::create_directories(drivers / "pl2303");
    // Builds one adapter folder. The driver is told by the name of the folder that the driver link
    // points to, and a null timer leaves the timer file out.
    auto port = [&](const char* name, const char* driver, const char* timer) {
        fs::create_directories(root / name);
        fs::create_symlink(drivers / driver, root / name / "driver");
        if (timer != nullptr)
            WriteFile(root / name / "latency_timer", timer);
    };
    port("ttyUSB0", "ftdi_sio", "16\n");
    port("ttyUSB1", "ftdi_sio", "1\n");
    port("ttyUSB2", "pl2303", "16\n");
    port("ttyUSB3", "ftdi_sio", nullptr);
    // A timer we may not write (root ignores file modes, so point it at a file
    // that nobody can write): read as a number, never changed, not counted.
    port("ttyUSB4", "ftdi_sio", nullptr);
    fs::create_symlink("/proc/self/stat", root / "ttyUSB4/latency_timer");

    // Only ttyUSB0 counts, going from 16 to 1. ttyUSB1 is at 1 already, ttyUSB2 has another
    // driver, ttyUSB3 has no timer and ttyUSB4 cannot be written.
    EXPECT_EQ(SetFtdiLatencyTimers(root.string()), 1);
    EXPECT_EQ(ReadFile(root / "ttyUSB0/latency_timer"), "1");
    EXPECT_EQ(ReadFile(root / "ttyUSB1/latency_timer"), "1");
    EXPECT_EQ(ReadFile(root / "ttyUSB2/latency_timer"), "16");
    // A missing timer file must not be created by the attempt to set it.
    EXPECT_FALSE(fs::exists(root / "ttyUSB3/latency_timer"));
    // Everything is at 1 now: a second run changes nothing.
    EXPECT_EQ(SetFtdiLatencyTimers(root.string()), 0);
    // A root that does not exist, as on a machine with no such adapters, gives 0 and no error.
    EXPECT_EQ(SetFtdiLatencyTimers((dir.Path() / "missing").string()), 0);
}

}  // namespace
