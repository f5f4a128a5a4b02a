// Saves killed part-way: a child process (this test program run again) saves one
// kind of file over and over with two alternating settings and is killed with
// SIGKILL, either by itself just before one step of the file write or from here at
// some moment. The file must then hold one whole save, never a mix, and the
// temporary file a killed save leaves must go with the next save of that file.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/ui/kpa_cp_dlg.h"
#include "files/coefficient_cfg_file.h"
#include "filter/filter_spec.h"
#include "link/register_images.h"
#include "platform/atomic_file.h"
#include "platform/profile_store.h"
#include "tests/soak/child_process.h"
#include "tests/support/qt_main_window_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr char kChildTest[] = "KilledSaveChild.DISABLED_SavesUntilKilled";
// kind|folder|step|nth (step -1: until killed from outside)|ready fd
constexpr char kChildEnv[] = "KPA_KILLED_SAVE";

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One kind of saved file: where a save into folder goes, and the save itself with
// one of two settings (0 or 1) that give different files.
struct SaveKind {
    const char* name;
    std::function<std::string(const std::string& folder)> target;
    std::function<void(MainWindowFixture& fixture, CKPA_CPDlg& window, const std::string& folder, int setting)> save;
};

// Settings that every page-made file shows: every one-byte register of chip 1
// (the bank register aside, which steers the downloads).
void SetImages(int setting)
{
    for (int reg = 0; reg < 0x7E; ++reg)
        g_RegisterImage1[reg] = static_cast<uint8_t>(setting ? 0x5A : 0x21);
}

class KilledSaveBase : public MainWindowFixture {
public:
    static const std::vector<SaveKind>& Kinds();
    using MainWindowFixture::State;

protected:
    static const SaveKind& KindNamed(const std::string& name)
    {
        for (const SaveKind& kind : Kinds()) {
            if (name == kind.name)
                return kind;
        }
        ADD_FAILURE() << "no file kind " << name;
        return Kinds().front();
    }
    void Save(const SaveKind& kind, const std::string& folder, int setting)
    {
        kind.save(*this, Window(), folder, setting);
    }
};

const std::vector<SaveKind>& KilledSaveBase::Kinds()
{
    static const std::vector<SaveKind> kinds = {
        {"status", [](const std::string& f) { return f + "/status.txt"; },
         [](MainWindowFixture& fx, CKPA_CPDlg& w, const std::string& f, int setting) {
             SetImages(setting);
             static_cast<KilledSaveBase&>(fx).State().Files().PushPath(f + "/status.txt");
             w.SaveStatus(255);
         }},
        {"cfg", [](const std::string& f) { return f + "/coeff.cfg"; },
         [](MainWindowFixture&, CKPA_CPDlg&, const std::string& f, int setting) {
             CoefficientCfgWords words;
             words.biquad.fill(setting ? 0x11000000u : 0x20000000u);
             words.split.fill(setting ? 0x1F7FFFFFu : 0x10400000u);
             WriteCoefficientCfg(f + "/coeff.cfg", words);
         }},
        {"preset", [](const std::string& f) { return f + "/FR1_EQ_VOL.txt"; },
         [](MainWindowFixture&, CKPA_CPDlg& w, const std::string& f, int setting) {
             SetImages(setting);
             w.WriteFrPresetFile(f + "/FR1_EQ_VOL.txt", 1);
         }},
        {"spec", [](const std::string& f) { return f + "/FilterSpec_FR.ini"; },
         [](MainWindowFixture&, CKPA_CPDlg&, const std::string& f, int setting) {
             SpecFileValues values;
             for (auto& band : values.bands)
                 band = setting ? std::array<std::string, 4>{"1", "1000", "3.0", "0.7"}
                                : std::array<std::string, 4>{"5", "80", "-12.5", "1.41"};
             values.apeqEnable.fill(setting);
             WriteSpecFile(f + "/FilterSpec_FR.ini", values);
         }},
        {"xml", [](const std::string& f) { return f + "/peq_x.xml"; },
         [](MainWindowFixture&, CKPA_CPDlg& w, const std::string& f, int setting) {
             SetImages(setting);
             w.WritePeqXml(f + "/peq_x.xml", 0, 255);
         }},
        {"workbook",
         [](const std::string& f) {
             for (const auto& entry : fs::directory_iterator(f)) {
                 const std::string name = entry.path().filename().string();
                 if (name.rfind("amp_table", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".xls")
                     return entry.path().string();
             }
             return f + "/amp_table.xls";
         },
         [](MainWindowFixture&, CKPA_CPDlg& w, const std::string& f, int setting) {
             SetImages(setting);
             w.WriteAmpTableWorkbook(f + "/status.txt", 255);
         }},
        {"profile", [](const std::string& f) { return f + "/Orvexa/KPA_CP.ini"; },
         [](MainWindowFixture&, CKPA_CPDlg&, const std::string& f, int setting) {
             ::setenv("XDG_CONFIG_HOME", f.c_str(), 1);
             // A long value, so that the write takes a while.
             WriteProfileString("KPA_CPDlg", "PortInfo", std::string(setting ? 4000 : 3000, setting ? 'a' : 'b'));
         }},
    };
    return kinds;
}

// The child: saves until it is killed. Runs only when the test below starts it.
class KilledSaveChild : public KilledSaveBase {};

TEST_F(KilledSaveChild, DISABLED_SavesUntilKilled)
{
    const char* spec = std::getenv(kChildEnv);
    ASSERT_NE(spec, nullptr) << "run only by KilledSave";
    std::vector<std::string> fields;
    std::string field;
    for (const char* c = spec;; ++c) {
        if (*c == '|' || *c == '\0') {
            fields.push_back(field);
            field.clear();
            if (*c == '\0')
                break;
        } else {
            field += *c;
        }
    }
    ASSERT_EQ(fields.size(), 5u);
    const SaveKind& kind = KindNamed(fields[0]);
    const std::string folder = fields[1];
    const int step = std::stoi(fields[2]);
    const int nth = std::stoi(fields[3]);
    const int readyFd = std::stoi(fields[4]);
    const std::string versions = folder + "/../versions";

    int calls = 0;
    if (step >= 0) {
        SetAtomicWriteFaultHook([&](AtomicWriteStep at, const std::string& path) {
            if (static_cast<int>(at) == step && path.rfind(folder + "/", 0) == 0 && ++calls == nth)
                ::kill(::getpid(), SIGKILL);
            return 0;
        });
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int k = 1; std::chrono::steady_clock::now() < end; ++k) {
        Save(kind, folder, k % 2);
        if (step >= 0 && k >= nth)
            break; // the hook should have killed us by now
        std::ofstream(versions + "/v" + std::to_string(k), std::ios::binary) << ReadBytes(kind.target(folder));
        if (k == 2 && readyFd >= 0) {
            const char ready = 'R';
            ASSERT_EQ(::write(readyFd, &ready, 1), 1);
        }
    }
    FAIL() << "not killed";
}

class KilledSave : public KilledSaveBase, public ::testing::WithParamInterface<std::string> {
protected:
    struct Child {
        pid_t pid = -1;
        int status = 0;
    };

    void SetUp() override
    {
        KilledSaveBase::SetUp();
        m_root = State().Path("killed");
        fs::create_directories(m_root);
    }

    // Starts this program again as the child for the kind, saving into a fresh
    // folder. A step of -1 waits until two saves are done and kills the child after
    // delayMs; otherwise the child kills itself before that step of its nth save.
    Child Run(const SaveKind& kind, int step, int nth, int delayMs, std::string& folder)
    {
        const std::string run = m_root + "/run" + std::to_string(m_runs++);
        folder = run + "/files";
        fs::create_directories(folder);
        fs::create_directories(run + "/versions");
        fs::create_directories(run + "/tmp");
        int ready[2] = {-1, -1};
        if (step < 0) {
            EXPECT_EQ(::pipe(ready), 0);
        }

        // The child's own program state folder goes inside ours, since a killed
        // child removes nothing.
        soak_test::ChildOptions options;
        options.environment = {"TMPDIR=" + run + "/tmp",
                               std::string(kChildEnv) + "=" + kind.name + "|" + folder + "|" + std::to_string(step) +
                                   "|" + std::to_string(nth) + "|" + std::to_string(ready[1])};
        if (ready[0] >= 0)
            options.closeInChild.push_back(ready[0]);
        options.quiet = true;
        Child child;
        child.pid = soak_test::StartTestChild(kChildTest, options);
        EXPECT_GT(child.pid, 0);
        if (ready[1] >= 0)
            ::close(ready[1]);
        if (step < 0 && child.pid > 0) {
            char byte = 0;
            const bool isReady = ::read(ready[0], &byte, 1) == 1;
            EXPECT_TRUE(isReady) << kind.name << ": the child ended before its second save";
            if (isReady) {
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                ::kill(child.pid, SIGKILL);
            }
        }
        if (ready[0] >= 0)
            ::close(ready[0]);
        if (child.pid > 0)
            child.status = soak_test::WaitForChild(child.pid);
        return child;
    }

    // The temporary files a process left beside target.
    static std::vector<std::string> Leftovers(const std::string& target, pid_t pid)
    {
        std::vector<std::string> found;
        const std::string prefix = fs::path(target).filename().string() + ".tmp" + std::to_string(pid) + "-";
        for (const auto& entry : fs::directory_iterator(fs::path(target).parent_path())) {
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                found.push_back(entry.path().string());
        }
        return found;
    }

    // The next save of the file, here, where it must remove what the dead child
    // left. Returns what this process saves with that setting into a new folder,
    // which the file must now hold.
    std::string SaveAgain(const SaveKind& kind, const std::string& folder, int setting)
    {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        const std::string saved = config ? config : "";
        const std::string fresh = m_root + "/fresh" + std::to_string(m_runs++);
        fs::create_directories(fresh);
        Save(kind, fresh, setting);
        Save(kind, folder, setting);
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
        return ReadBytes(kind.target(fresh));
    }

    std::string m_root;
    int m_runs = 0;
};

// A few moments in CI; the soak script asks for many (KPA_SOAK_KILLS), spread
// over the first 20 ms.
std::vector<int> KillDelays()
{
    const char* runs = std::getenv("KPA_SOAK_KILLS");
    if (runs == nullptr || std::atoi(runs) <= 0)
        return {0, 1, 3, 7};
    std::vector<int> delays;
    std::srand(static_cast<unsigned>(::getpid()));
    for (int i = std::atoi(runs); i > 0; --i)
        delays.push_back(std::rand() % 20);
    return delays;
}

constexpr std::array<AtomicWriteStep, 6> kSteps = {
    AtomicWriteStep::CreateTemporary, AtomicWriteStep::Write,  AtomicWriteStep::Sync,
    AtomicWriteStep::Close,           AtomicWriteStep::Rename, AtomicWriteStep::SyncFolder,
};

// Killed before each step of its third save (the first two made v1 and v2, with
// the two settings): until the rename the second save's file stays, from then on
// the third is there whole (the first one's setting again). Only a save killed
// after making its temporary file and before renaming it leaves that file, which
// holds the new save, and the next save of the file removes it.
TEST_P(KilledSave, BeforeEachStepOfTheWriteTheFileIsOneWholeSave)
{
    const SaveKind& kind = KindNamed(GetParam());
    for (AtomicWriteStep step : kSteps) {
        const int s = static_cast<int>(step);
        SCOPED_TRACE(std::string(kind.name) + ", killed before step " + std::to_string(s));
        std::string folder;
        const Child child = Run(kind, s, 3, 0, folder);
        ASSERT_TRUE(WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGKILL) << "status " << child.status;
        const std::string versions = folder + "/../versions";
        const std::string first = ReadBytes(versions + "/v1");
        const std::string second = ReadBytes(versions + "/v2");
        ASSERT_FALSE(first.empty());
        ASSERT_NE(first, second) << "the two settings must give different files";
        const std::string target = kind.target(folder);
        const bool renamed = step == AtomicWriteStep::SyncFolder;
        EXPECT_EQ(ReadBytes(target), renamed ? first : second);

        const std::vector<std::string> left = Leftovers(target, child.pid);
        const bool leavesTemporary = step != AtomicWriteStep::CreateTemporary && !renamed;
        ASSERT_EQ(left.size(), leavesTemporary ? 1u : 0u);
        if (leavesTemporary && step != AtomicWriteStep::Write) {
            EXPECT_EQ(ReadBytes(left[0]), first);
        }

        const std::string again = SaveAgain(kind, folder, 0);
        EXPECT_TRUE(Leftovers(target, child.pid).empty());
        EXPECT_EQ(ReadBytes(target), again);
    }
}

// Killed from outside at some moment of its endless saves: the file is one of the
// two whole ones; at most one temporary file is left, and the next save removes it.
TEST_P(KilledSave, AtAnyMomentTheFileIsOneWholeSave)
{
    const SaveKind& kind = KindNamed(GetParam());
    for (int delayMs : KillDelays()) {
        SCOPED_TRACE(std::string(kind.name) + ", killed " + std::to_string(delayMs) + " ms after two saves");
        std::string folder;
        const Child child = Run(kind, -1, 0, delayMs, folder);
        ASSERT_TRUE(WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGKILL) << "status " << child.status;
        const std::string versions = folder + "/../versions";
        const std::string first = ReadBytes(versions + "/v1");
        const std::string second = ReadBytes(versions + "/v2");
        ASSERT_NE(first, second);
        const std::string target = kind.target(folder);
        const std::string now = ReadBytes(target);
        EXPECT_TRUE(now == first || now == second) << "a mix of " << now.size() << " bytes";
        EXPECT_LE(Leftovers(target, child.pid).size(), 1u);

        const std::string again = SaveAgain(kind, folder, 1);
        EXPECT_TRUE(Leftovers(target, child.pid).empty());
        EXPECT_EQ(ReadBytes(target), again);
    }
}

INSTANTIATE_TEST_SUITE_P(FileKinds, KilledSave,
                         ::testing::Values("status", "cfg", "preset", "spec", "xml", "workbook", "profile"),
                         [](const auto& info) { return info.param; });

}  // namespace
