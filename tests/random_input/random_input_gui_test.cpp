// A random user on the real main window: clicks, keys, typed texts, wheel notches,
// slider and graph drags and tab switches across every page that has a window, in
// one- and two-chip mode, against the simulated bridge. File dialogs and message
// boxes answer at random; the files offered to a load include hostile ones (the
// fuzz seeds, mangled copies of what the run saved, empty, binary, missing, a
// folder). The run must end with the program alive and still writing the chip.
//
//   KPA_RANDOM_INPUT_SECONDS  how long to run (default 10)
//   KPA_RANDOM_INPUT_SEED     the seed to replay (default: from the clock; printed)
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QContextMenuEvent>
#include <QWheelEvent>

#include "link/device_manager.h"
#include "platform/ui/qt_file_dialog.h"
#include "platform/ui/qt_message_box.h"
#include "res/main_page_template.h"
#include "res/main_window_ids.h"
#include "state/shared_state.h"
#include "tests/support/qt_main_window_fixture.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// One generator for the whole run, shared by the driver and the dialogs it opens
// (a worker may show a box); every draw goes through Pick or Chance.
class CRandom {
public:
    explicit CRandom(uint64_t seed) : m_engine(seed) {}
    size_t Pick(size_t count)
    {
        std::lock_guard lock(m_mutex);
        return count == 0 ? 0 : std::uniform_int_distribution<size_t>(0, count - 1)(m_engine);
    }
    int Between(int low, int high)
    {
        std::lock_guard lock(m_mutex);
        return std::uniform_int_distribution<int>(low, high)(m_engine);
    }
    bool Chance(int percent) { return Between(1, 100) <= percent; }

private:
    std::mutex m_mutex;
    std::mt19937_64 m_engine;
};

// The files a load may be offered, and fresh names for a save.
class CFileStock {
public:
    CFileStock(CRandom& random, const fs::path& folder) : m_random(random), m_folder(folder)
    {
        fs::create_directories(m_folder);
        Write("empty.txt", "");
        std::string binary;
        for (int i = 0; i < 4096; ++i)
            binary.push_back(static_cast<char>(m_random.Between(0, 255)));
        Write("binary.txt", binary);
        Write("huge_counts.txt",
              "[Information]\r\nChip=99999999999\r\nCount=-1\r\n[Input]\r\n0x7E=0xFFFFFFFFFF\r\n"
              "0x12345678=0x1\r\n[Coeff Head]\r\nSizeOfData=4294967295\r\n");
        Write("long_line.txt", "[Information]\r\n" + std::string(200000, 'A') + "=\r\n");
        m_inputs.push_back(m_folder / "missing.txt");
        m_inputs.push_back(m_folder);
        // Copies of the fuzz seeds: a save may be given any offered file.
        if (const char* source = std::getenv("KPA_SOURCE_DIR")) {
            int copied = 0;
            for (const auto& entry : fs::recursive_directory_iterator(fs::path(source) / "tests/fuzz/corpus")) {
                // The seeds that pin a load's speed name thousands of paced lines: a
                // download of one runs for minutes, as it should, but says nothing more.
                if (!entry.is_regular_file() || entry.path().filename().string().rfind("many_", 0) == 0)
                    continue;
                const fs::path copy = m_folder / ("seed" + std::to_string(copied++) + entry.path().extension().string());
                fs::copy_file(entry.path(), copy, fs::copy_options::overwrite_existing);
                m_inputs.push_back(copy);
            }
        }
    }

    // A file a dialog offers: cancel, a stocked input, a mangled copy of a saved
    // file, a saved file as it is, or a new name.
    std::optional<std::string> Answer()
    {
        std::lock_guard lock(m_mutex);
        ++m_answers;
        const int roll = m_random.Between(1, 100);
        if (roll <= 25)
            return std::nullopt;
        if (roll <= 55)
            return m_inputs[m_random.Pick(m_inputs.size())].string();
        if (roll <= 70 && !m_saved.empty())
            return Mangled(m_saved[m_random.Pick(m_saved.size())]).string();
        if (roll <= 80 && !m_saved.empty())
            return m_saved[m_random.Pick(m_saved.size())].string();
        static const char* const kExtensions[] = {".txt", ".cfg", ".xml", ".xls", ".h", ".ini", ""};
        const fs::path path = m_folder / ("saved" + std::to_string(m_saved.size()) + kExtensions[m_random.Pick(7)]);
        m_saved.push_back(path);
        return path.string();
    }

    int Answers() const { return m_answers; }
    const fs::path& Folder() const { return m_folder; }

private:
    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(m_folder / name, std::ios::binary) << bytes;
        m_inputs.push_back(m_folder / name);
    }

    // A copy of a file the run saved, cut short or with bytes changed.
    fs::path Mangled(const fs::path& from)
    {
        std::ifstream in(from, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!bytes.empty()) {
            if (m_random.Chance(50))
                bytes.resize(m_random.Pick(bytes.size()));
            const int flips = m_random.Between(1, 20);
            for (int i = 0; i < flips && !bytes.empty(); ++i)
                bytes[m_random.Pick(bytes.size())] = static_cast<char>(m_random.Between(0, 255));
        }
        const fs::path to = m_folder / ("mangled" + std::to_string(m_mangled++) + from.extension().string());
        std::ofstream(to, std::ios::binary) << bytes;
        return to;
    }

    CRandom& m_random;
    fs::path m_folder;
    std::mutex m_mutex;
    std::vector<fs::path> m_inputs;
    std::vector<fs::path> m_saved;
    int m_mangled = 0;
    std::atomic<int> m_answers{0};
};

class CRandomFileDialog : public IFileDialog, public IFolderPicker {
public:
    explicit CRandomFileDialog(CFileStock& stock) : m_stock(stock) {}
    std::optional<std::string> GetPath(QWidget*, const FileDialogRequest&) override { return m_stock.Answer(); }
    // The run's own folder, or Cancel.
    std::optional<std::string> PickFolder(QWidget*, const std::string&, const std::string&) override
    {
        if (!m_stock.Answer())
            return std::nullopt;
        return m_stock.Folder().string();
    }

private:
    CFileStock& m_stock;
};

// Answers each box with one of its buttons, at random.
class CRandomMessageBox : public IMessageBox {
public:
    explicit CRandomMessageBox(CRandom& random) : m_random(random) {}
    int Show(QWidget*, const std::string&, const std::string&, MessageBoxButtons buttons) override
    {
        ++m_shown;
        switch (buttons) {
        case MessageBoxButtons::Ok:
            return kIdOk;
        case MessageBoxButtons::OkCancel:
            return m_random.Chance(50) ? kIdOk : kIdCancel;
        case MessageBoxButtons::YesNo:
            return m_random.Chance(50) ? kIdYes : kIdNo;
        case MessageBoxButtons::YesNoCancel: {
            const int answers[] = {kIdYes, kIdNo, kIdCancel};
            return answers[m_random.Pick(3)];
        }
        }
        return kIdOk;
    }
    int Shown() const { return m_shown; }

private:
    CRandom& m_random;
    std::atomic<int> m_shown{0};
};

uint64_t SeedFromEnvironment()
{
    if (const char* text = std::getenv("KPA_RANDOM_INPUT_SEED"))
        return std::strtoull(text, nullptr, 10);
    return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

int SecondsFromEnvironment()
{
    const char* text = std::getenv("KPA_RANDOM_INPUT_SECONDS");
    const int seconds = text ? std::atoi(text) : 10;
    return seconds > 0 ? seconds : 10;
}

// What a user can reach: the shown, enabled widgets of every shown window of ours.
template <class T>
std::vector<T*> Reachable()
{
    std::vector<T*> found;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || qobject_cast<QMenu*>(top))
            continue;
        for (T* widget : top->findChildren<T*>())
            if (widget->isVisible() && widget->isEnabled())
                found.push_back(widget);
    }
    return found;
}

class RandomInput : public MainWindowFixture {
protected:
    RandomInput()
        : m_seed(SeedFromEnvironment()),
          m_random(m_seed),
          m_stock(m_random, fs::temp_directory_path() / ("kpa-random-input-" + std::to_string(::getpid()))),
          m_files(m_stock),
          m_boxes(m_random)
    {
    }
    ~RandomInput() override { fs::remove_all(fs::temp_directory_path() / ("kpa-random-input-" + std::to_string(::getpid()))); }

    void SetUp() override
    {
        std::fprintf(stderr, "random input seed: %llu (KPA_RANDOM_INPUT_SEED replays it)\n",
                     static_cast<unsigned long long>(m_seed));
        RecordProperty("seed", std::to_string(m_seed));
        MainWindowFixture::SetUp();
        // Over the scope's scripted dialogs; the scope puts the Qt ones back at its end.
        SetFileDialog(&m_files);
        SetFolderPicker(&m_files);
        SetMessageBox(&m_boxes);
        // A modal window or a menu that an action opened runs its own loop: this
        // timer, served by that loop, closes it again after a few ticks.
        m_closer.setInterval(15);
        QObject::connect(&m_closer, &QTimer::timeout, [this] { CloseWhatBlocks(); });
        m_closer.start();
    }

    void TearDown() override
    {
        m_closer.stop();
        MainWindowFixture::TearDown();
    }

    void CloseWhatBlocks()
    {
        QWidget* blocking = QApplication::activePopupWidget();
        if (!blocking)
            blocking = QApplication::activeModalWidget();
        if (!blocking || blocking == Window().GetWindow()) {
            m_blockedTicks = 0;
            return;
        }
        if (++m_blockedTicks < 3)
            return;
        m_blockedTicks = 0;
        // What closing sets off (a menu item's About box, say) runs from the event
        // loop, not inside this timer, which must stay free to close that too.
        QPointer<QWidget> target(blocking);
        QAction* item = nullptr;
        if (auto* menu = qobject_cast<QMenu*>(blocking); menu && m_random.Chance(50) && !menu->actions().isEmpty())
            item = menu->actions().value(static_cast<int>(m_random.Pick(menu->actions().size())));
        QMetaObject::invokeMethod(
            qApp,
            [target, item = QPointer<QAction>(item)] {
                if (target)
                    target->close();
                if (item)
                    item->trigger();
            },
            Qt::QueuedConnection);
    }

    void ClickSomething()
    {
        std::vector<QAbstractButton*> buttons = Reachable<QAbstractButton>();
        if (buttons.empty())
            return;
        QAbstractButton* button = buttons[m_random.Pick(buttons.size())];
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    }

    void SwitchTab()
    {
        std::vector<QToolButton*> tabs;
        for (QToolButton* tab : Reachable<QToolButton>())
            if (tab->objectName().startsWith(QStringLiteral("tab")))
                tabs.push_back(tab);
        if (!tabs.empty())
            QTest::mouseClick(tabs[m_random.Pick(tabs.size())], Qt::LeftButton);
    }

    QWidget* FocusSomething()
    {
        std::vector<QWidget*> targets;
        for (QWidget* w : Reachable<QWidget>())
            if (w->focusPolicy() != Qt::NoFocus && !qobject_cast<QToolButton*>(w))
                targets.push_back(w);
        if (targets.empty())
            return nullptr;
        QWidget* target = targets[m_random.Pick(targets.size())];
        target->setFocus(Qt::TabFocusReason);
        return target;
    }

    void PressKeys()
    {
        static const Qt::Key kKeys[] = {
            Qt::Key_Left,  Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down,   Qt::Key_PageUp, Qt::Key_PageDown,
            Qt::Key_Home,  Qt::Key_End,   Qt::Key_Space,  Qt::Key_Tab,    Qt::Key_Return, Qt::Key_Enter,
            Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_0, Qt::Key_7, Qt::Key_9, Qt::Key_A, Qt::Key_F,
            Qt::Key_X, Qt::Key_Minus, Qt::Key_Period, Qt::Key_Comma,
        };
        QWidget* target = FocusSomething();
        if (!target)
            return;
        const int count = m_random.Between(1, 6);
        for (int i = 0; i < count && target; ++i) {
            Qt::KeyboardModifiers modifiers = Qt::NoModifier;
            if (m_random.Chance(10))
                modifiers = m_random.Chance(50) ? Qt::ShiftModifier : Qt::ControlModifier;
            QWidget* now = QApplication::focusWidget() ? QApplication::focusWidget() : target;
            QTest::keyClick(now, kKeys[m_random.Pick(std::size(kKeys))], modifiers);
        }
    }

    void TypeText()
    {
        static const char* const kTexts[] = {
            "0",     "1",    "-1",   "10.53", "-10.53", "99999", "1e308", "-1e308", "nan", "inf",
            "0x7E",  "7E",   "FF",   "ffffffff", "123456789012", "abc", "", " ", "1,5", "%s%n",
            "0.0001", "47990", "50000", "60000", "-0", "3.", ".5",
        };
        std::vector<QLineEdit*> edits = Reachable<QLineEdit>();
        if (edits.empty())
            return;
        QLineEdit* edit = edits[m_random.Pick(edits.size())];
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        // The edit may be gone when a key ends its page.
        QPointer<QLineEdit> alive(edit);
        QTest::keyClicks(edit, QString::fromLatin1(kTexts[m_random.Pick(std::size(kTexts))]));
        if (alive && m_random.Chance(50))
            QTest::keyClick(alive, m_random.Chance(50) ? Qt::Key_Return : Qt::Key_Tab);
        else if (alive)
            FocusSomething();
    }

    // Where the mouse wheel and drags go: the sliders and our other windows (the
    // graphs, the log).
    std::vector<QWidget*> PointerTargets()
    {
        std::vector<QWidget*> targets;
        for (QAbstractSlider* slider : Reachable<QAbstractSlider>())
            targets.push_back(slider);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != Window().GetWindow() && !qobject_cast<QMenu*>(top))
                targets.push_back(top);
        return targets;
    }

    void Wheel()
    {
        std::vector<QWidget*> targets = PointerTargets();
        if (targets.empty())
            return;
        QWidget* target = targets[m_random.Pick(targets.size())];
        target->setFocus(Qt::MouseFocusReason);
        const QPoint at = target->rect().center();
        const int delta = m_random.Chance(50) ? 120 : -120;
        QWheelEvent wheel(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    }

    // A press, a few moves and a release with the left button: a slider's thumb,
    // or a marker on a graph window.
    void Drag()
    {
        std::vector<QWidget*> targets = PointerTargets();
        if (targets.empty())
            return;
        QPointer<QWidget> target = targets[m_random.Pick(targets.size())];
        auto point = [&] {
            return QPoint(m_random.Between(0, std::max(0, target->width() - 1)),
                          m_random.Between(0, std::max(0, target->height() - 1)));
        };
        QPoint at = point();
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, at);
        const int moves = m_random.Between(1, 8);
        for (int i = 0; i < moves && target; ++i) {
            at = point();
            QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &move);
        }
        if (target)
            QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, at);
    }

    void RightClick()
    {
        QWidget* window = Window().GetWindow();
        QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), window->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(window, &menu);
    }

    // The Main page's "2 Chip Mode" box, so both modes get their share of the run.
    void ToggleTwoChipMode()
    {
        ShowTab(0, 0);
        if (QWidget* box = Window().Page(PageId::Main)->GetControl(main_page_ids::kTwoChipMode);
            box && box->isVisible() && box->isEnabled())
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
    }

    void OneAction()
    {
        const int roll = m_random.Between(1, 100);
        if (roll <= 2)
            ToggleTwoChipMode();
        else if (roll <= 15)
            SwitchTab();
        else if (roll <= 45)
            ClickSomething();
        else if (roll <= 65)
            PressKeys();
        else if (roll <= 77)
            TypeText();
        else if (roll <= 85)
            Wheel();
        else if (roll <= 97)
            Drag();
        else
            RightClick();
        QCoreApplication::processEvents();
        if (m_random.Chance(10))
            QTest::qWait(m_random.Between(1, 30));
    }

    // Ends with no window or menu in the way and no download running.
    void Settle()
    {
        const auto deadline = Clock::now() + std::chrono::seconds(120);
        while (Clock::now() < deadline &&
               (g_DownloadBusy.load() != 0 || QApplication::activeModalWidget() || QApplication::activePopupWidget()))
            QTest::qWait(20);
        QTest::qWait(50);
    }

    uint64_t m_seed;
    CRandom m_random;
    CFileStock m_stock;
    CRandomFileDialog m_files;
    CRandomMessageBox m_boxes;
    QTimer m_closer;
    int m_blockedTicks = 0;
};

TEST_F(RandomInput, TheProgramOutlivesARandomUser)
{
    const auto end = Clock::now() + std::chrono::seconds(SecondsFromEnvironment());
    int actions = 0;
    std::vector<bool> shown(kPageCount, false);
    bool seenOneChip = false, seenTwoChips = false;
    while (Clock::now() < end) {
        OneAction();
        ++actions;
        for (int i = 0; i < kPageCount; ++i)
            if (CKpaPage* page = Window().Page(static_cast<PageId>(i)); page && page->HasWindow())
                shown[i] = true;
        (g_TwoChipMode.load() != 0 ? seenTwoChips : seenOneChip) = true;
    }
    Settle();
    std::string pages;
    for (int i = 0; i < kPageCount; ++i)
        if (shown[i])
            pages += " " + std::to_string(i);
    std::fprintf(stderr, "random input: %d actions, %d message boxes, %d file answers; pages with a window:%s; "
                 "one chip %s, two chips %s\n",
                 actions, m_boxes.Shown(), m_stock.Answers(), pages.c_str(), seenOneChip ? "seen" : "not seen",
                 seenTwoChips ? "seen" : "not seen");

    ASSERT_EQ(g_DownloadBusy.load(), 0) << "a download never ended";
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_NE(Window().GetWindow(), nullptr);
    EXPECT_TRUE(Window().GetWindow()->isVisible());
    EXPECT_TRUE(Window().GetWindow()->isEnabled());
    // The run may have left another of our windows active.
    QApplication::setActiveWindow(Window().GetWindow());

    // The main window still writes the chip through its manual register group,
    // whatever the run left the link and the pages in.
    if (!CDeviceManager::GetInstance().IsConnected() || g_OnBoardMode.load() != 0) {
        g_OnBoardMode = 0;
        Bridge().Open();
    }
    TypeInto(kMainWindowControls, main_window_ids::kSlaveAddress, "54");
    TypeInto(kMainWindowControls, main_window_ids::kManualAddress, "0c");
    TypeInto(kMainWindowControls, main_window_ids::kManualData, "5a");
    Bridge().ExpectPackets([&] { Press(kMainWindowControls, main_window_ids::kManualData, Qt::Key_Return); },
                           {{0x8D, 0x03, 0x54, 0x0C, 0x5A}});
}

}  // namespace
