// Renders the program's windows into PNG files for the documentation: the real
// main window with the real page table, offscreen, connected to the simulated
// bridge, each tab clicked as a user clicks it. A window that floats over the main
// window (a graph) is drawn over it where the program placed it.
//
// Not a test: scripts/screenshots.sh builds and runs it with KPA_SCREENS_DIR
// naming the folder that receives the pictures. Each case checks that the window
// holds what its picture is meant to show, so a picture of the wrong state stops
// the run instead of landing in the documentation.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "dsp/ui/graph_ex_dlg.h"
#include "dsp/ui/graph_ex_p_dlg.h"
#include "link/register_images.h"
#include "link/ui/log_dlg.h"
#include "pages/ui/qmf_dlg.h"
#include "pages/ui/register_map_dlg.h"
#include "res/drc_template.h"
#include "res/main_page_template.h"
#include "res/main_window_ids.h"
#include "res/qmf_template.h"
#include "res/register_map_template.h"
#include "res/setport_template.h"
#include "state/shared_state.h"
#include "tests/filter/filter_design_fixture.h"

namespace {

using namespace filter_test;

using main_window_ids::kManualAddress;
using main_window_ids::kManualData;
using main_window_ids::kSendManual;
using main_window_ids::kShowLog;
using main_window_ids::kShowTwoWay;

// One band as a user enters it on a Filter Design page.
struct BandEntry {
    int band;
    int type;  // index in the type list: 1 Peaking, 2 LowShelf, 3 HighShelf, 5 LPF, 6 HPF
    const char* fc;
    const char* gain;
    const char* q;
};

// A speaker's correction: a rumble filter, a bass lift, a dip and an air shelf.
constexpr BandEntry kFullRangeBands[] = {
    {0, 6, "40", "0", "0.7"},
    {1, 1, "120", "4", "1.2"},
    {2, 1, "2500", "-5", "2.5"},
    {3, 3, "9000", "3", "0.7"},
};
// The two-way pair: a fourth-order Linkwitz-Riley crossover at 2 kHz (two
// Butterworth sections on each chip), whose halves add up flat, and a bass lift
// on the woofer.
constexpr BandEntry kTwoWayFullRange[] = {{0, 6, "2000", "0", "0.707"}, {1, 6, "2000", "0", "0.707"}};
constexpr BandEntry kTwoWayWoofer[] = {
    {0, 5, "2000", "0", "0.707"}, {1, 5, "2000", "0", "0.707"}, {2, 1, "60", "3", "1.0"}};

long ColourDistance(QRgb a, QRgb b)
{
    const long dr = qRed(a) - qRed(b);
    const long dg = qGreen(a) - qGreen(b);
    const long db = qBlue(a) - qBlue(b);
    return dr * dr + dg * dg + db * db;
}

// Reduces a picture to 8-bit colour. A picture of at most 256 colours keeps them
// all. Otherwise the palette takes colours by how often they occur (ties by
// value), at first only those far from every colour taken already, then, with the
// distance halved each round, nearer ones, so that a label's colour of few pixels
// is kept beside the many shades of grey text; every other colour takes its
// nearest entry.
QImage ToPalette(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, long> counts;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[line[x] | 0xFF000000u];
    }
    std::vector<std::pair<QRgb, long>> byUse(counts.begin(), counts.end());
    std::stable_sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    QVector<QRgb> palette;
    std::vector<bool> taken(byUse.size(), false);
    for (long apart = 64 * 64; palette.size() < 256 && palette.size() < static_cast<qsizetype>(byUse.size());
         apart /= 2) {
        for (size_t i = 0; i < byUse.size() && palette.size() < 256; ++i) {
            if (taken[i])
                continue;
            const bool far = std::all_of(palette.begin(), palette.end(),
                                         [&](QRgb p) { return ColourDistance(p, byUse[i].first) >= apart; });
            if (far) {
                taken[i] = true;
                palette.push_back(byUse[i].first);
            }
        }
    }
    std::map<QRgb, int> index;
    for (int i = 0; i < palette.size(); ++i)
        index[palette[i]] = i;
    auto nearest = [&](QRgb c) {
        int best = 0;
        for (int i = 1; i < palette.size(); ++i) {
            if (ColourDistance(c, palette[i]) < ColourDistance(c, palette[best]))
                best = i;
        }
        return best;
    };
    QImage out(rgb.size(), QImage::Format_Indexed8);
    out.setColorTable(palette);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* target = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = line[x] | 0xFF000000u;
            auto found = index.find(c);
            if (found == index.end())
                found = index.emplace(c, nearest(c)).first;
            target[x] = static_cast<uchar>(found->second);
        }
    }
    return out;
}

class Screens : public FilterDesignPage {
protected:
    void SetUp() override
    {
        const char* dir = std::getenv("KPA_SCREENS_DIR");
        ASSERT_TRUE(dir && *dir) << "KPA_SCREENS_DIR names no folder for the pictures";
        m_dir = QString::fromLocal8Bit(dir);
        ASSERT_TRUE(QDir().mkpath(m_dir));
        // A text cursor shows in one picture and not in the next as it blinks.
        QApplication::setCursorFlashTime(0);
        FilterDesignPage::SetUp();
    }

    // The tab as a user clicks it, with everything it posted handed over.
    void Tab(int row, int index)
    {
        ShowTab(row, index);
        Settle();
    }
    void Settle()
    {
        DeliverPosted();
        QCoreApplication::processEvents();
        DeliverPosted();
    }
    void TwoChipMode()
    {
        Tab(0, 0);
        MainWindowFixture::Click(PageId::Main, main_page_ids::kTwoChipMode);
        Settle();
        ASSERT_EQ(g_TwoChipMode, 1);
    }

    // Enters the bands on the page of the chip through its controls.
    void EnterBands(PageId page, const BandEntry* bands, size_t count)
    {
        const int offset = page == PageId::FilterDesign ? 0 : 4000;
        for (size_t i = 0; i < count; ++i) {
            const BandEntry& b = bands[i];
            ChooseType(page, kType + offset + b.band, b.type);
            MainWindowFixture::TypeInto(page, kFc + offset + b.band, b.fc);
            MainWindowFixture::TypeInto(page, kGain + offset + b.band, b.gain);
            MainWindowFixture::TypeInto(page, kQ + offset + b.band, b.q);
        }
        ActivateMain();
        Settle();
    }

    // The window as it is drawn now, with no control showing the focus, so that
    // the picture does not depend on which control the last action left it in.
    static QImage Grab(QWidget* window)
    {
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        QCoreApplication::processEvents();
        return window->grab().toImage();
    }
    // The main window with every shown window that lies over it drawn in its place.
    QImage GrabMainWithFloating()
    {
        QWidget* main = Window().GetWindow();
        QImage picture = Grab(main);
        QPainter painter(&picture);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top == main || !top->isVisible() || !top->isWindow() || top->windowType() == Qt::Desktop)
                continue;
            if (!top->geometry().intersects(main->geometry()))
                continue;
            painter.drawImage(top->geometry().topLeft() - main->geometry().topLeft(), Grab(top));
        }
        return picture;
    }
    void Save(const QString& name, const QImage& picture)
    {
        ASSERT_FALSE(picture.isNull()) << name.toStdString();
        const QString path = QDir(m_dir).filePath(name + QStringLiteral(".png"));
        ASSERT_TRUE(ToPalette(picture).save(path, "PNG")) << path.toStdString();
    }
    void SaveMain(const QString& name) { Save(name, GrabMainWithFloating()); }

    // A modal window, opened by the action, drawn as soon as it shows and then
    // closed by its button "id<closeId>".
    void SaveModal(const QString& name, const QString& title, int closeId, const std::function<void()>& open)
    {
        QImage picture;
        bool closed = false;
        // Ends with this call, so an action that opens nothing leaves no handler behind.
        QTimer whenShown;
        whenShown.setSingleShot(true);
        QObject::connect(&whenShown, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (!top->isVisible() || top->windowTitle() != title)
                    continue;
                picture = Grab(top);
                if (auto* close = top->findChild<QAbstractButton*>(QStringLiteral("id%1").arg(closeId))) {
                    close->click();
                    closed = true;
                }
            }
        });
        whenShown.start(0);
        open();
        ASSERT_TRUE(closed) << "no window \"" << title.toStdString() << "\" with a button id" << closeId;
        Save(name, picture);
    }

    CQMFDlg* Split(int chip) { return Page<CQMFDlg>(chip ? PageId::QMFWF : PageId::QMF); }
    // The DRC tab, two bands chosen on the chip's DRC page, then its "QMF", and the
    // split frequency typed in; the user clicks back into the main window.
    void OpenSplit(int chip)
    {
        const int offset = chip ? 4000 : 0;
        const PageId drc = chip ? PageId::DRCWF : PageId::DRC;
        Tab(0, 0);
        Tab(0, 3);
        MainWindowFixture::Click(drc, drc_ids::kBandOff + 2 + offset);
        MainWindowFixture::Click(drc, drc_ids::kQmf + offset);
        Settle();
        ASSERT_TRUE(Split(chip)->IsWindowVisible());
        ActivateMain();
        MainWindowFixture::TypeInto(chip ? PageId::QMFWF : PageId::QMF, qmf_ids::kFrequency + offset, "800");
        ActivateMain();
        Settle();
        ASSERT_TRUE(Split(chip)->m_Graph.IsWindowVisible());
    }

private:
    QString m_dir;
};

}  // namespace

TEST_F(Screens, PagesOfOneChip)
{
    const struct {
        int row;
        int index;
        const char* name;
    } tabs[] = {{0, 0, "main"},         {0, 1, "input"},         {0, 2, "volume"},
                {0, 3, "drc"},          {0, 5, "subrix"},        {1, 0, "preprocessor"},
                {1, 1, "output_port"}};
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.name);
        Tab(t.row, t.index);
        ASSERT_EQ(Window().ActiveRow(), t.row);
        ASSERT_EQ(Window().ActiveIndex(), t.index);
        SaveMain(QString::fromLatin1(t.name));
    }
}

TEST_F(Screens, PagesOfTwoChips)
{
    TwoChipMode();
    SaveMain(QStringLiteral("two_chip_main"));
    const struct {
        int row;
        int index;
        PageId twin;
        const char* name;
    } tabs[] = {{0, 1, PageId::InputWF, "two_chip_input"},
                {0, 2, PageId::VolumeWF, "two_chip_volume"},
                {0, 3, PageId::DRCWF, "two_chip_drc"},
                {0, 5, PageId::SubrixWF, "two_chip_subrix"},
                {1, 0, PageId::PreprocessorWF, "two_chip_preprocessor"},
                {1, 1, PageId::OutputWF, "two_chip_output_port"}};
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.name);
        Tab(t.row, t.index);
        ASSERT_NE(Window().Page(t.twin), nullptr);
        ASSERT_TRUE(Window().Page(t.twin)->IsWindowVisible()) << "the chip-2 page is not shown";
        SaveMain(QString::fromLatin1(t.name));
    }
}

TEST_F(Screens, FilterDesignAndItsGraph)
{
    ShowDesign();
    EnterBands(PageId::FilterDesign, kFullRangeBands, std::size(kFullRangeBands));
    ASSERT_EQ(Design()->ComboGetCurSel(kGraphSize), 0) << "the graph is not \"x1\"";
    ASSERT_EQ(Design()->Bands().m_type[1], 1);
    SaveMain(QStringLiteral("filter_design"));
    Save(QStringLiteral("graph_filter_design_x1"), Grab(Design()->Graph().GetWindow()));

    MainWindowFixture::Click(PageId::FilterDesign, kShowLc);
    MainWindowFixture::Click(PageId::FilterDesign, kShowEqLc);
    ActivateMain();
    Settle();
    ASSERT_TRUE(Design()->GetCheck(kShowLc));
    SaveMain(QStringLiteral("filter_design_lc"));
    Save(QStringLiteral("graph_filter_design_x1_lc"), Grab(Design()->Graph().GetWindow()));
}

TEST_F(Screens, FilterDesignOfTheSecondChip)
{
    TwoChipMode();
    Tab(2, 0);
    ASSERT_TRUE(DesignWF()->HasWindow());
    EnterBands(PageId::FilterDesignWF, kTwoWayWoofer, std::size(kTwoWayWoofer));
    SaveMain(QStringLiteral("filter_design_2"));
}

TEST_F(Screens, BandSplitAndItsGraph)
{
    OpenSplit(0);
    SaveMain(QStringLiteral("band_split"));
    Save(QStringLiteral("graph_band_split"), Grab(Split(0)->m_Graph.GetWindow()));
    TwoChipMode();
    OpenSplit(1);
    SaveMain(QStringLiteral("two_chip_band_split"));
}

TEST_F(Screens, RegisterMapAfterARead)
{
    // The chip holds what the program's defaults put in its image, and the
    // coefficient words of a design applied from the Filter Design page.
    for (int reg = 0; reg < 0x80; ++reg)
        Bridge().Sim().SetByteRegister(0, static_cast<uint8_t>(reg), g_RegisterImage1[reg]);
    ShowDesign();
    EnterBands(PageId::FilterDesign, kFullRangeBands, std::size(kFullRangeBands));
    MainWindowFixture::Click(PageId::FilterDesign, kApply);
    Settle();
    ASSERT_NE(Bridge().Sim().WordRegister(0, 0x05), 0u) << "Apply wrote no words";

    Tab(1, 2);
    auto* map = Page<CRegisterMapDlg>(PageId::RegisterMap);
    ASSERT_NE(map, nullptr);
    MainWindowFixture::Click(PageId::RegisterMap, register_map_ids::kReadBytes);
    Settle();
    MainWindowFixture::Click(PageId::RegisterMap, register_map_ids::kReadWords);
    Settle();
    char expected[16];
    std::snprintf(expected, sizeof expected, "%08X", Bridge().Sim().WordRegister(0, 0x05));
    ASSERT_EQ(map->GridGetItemText(register_map_ids::kWordGrid, 1, 6), expected);
    std::snprintf(expected, sizeof expected, "%02X", Bridge().Sim().ByteRegister(0, 0x0C));
    ASSERT_EQ(map->GridGetItemText(register_map_ids::kByteGrid, 1, 13), expected);
    SaveMain(QStringLiteral("register_map"));
}

TEST_F(Screens, LogWindowAfterAFewWrites)
{
    // Sound off and on again from the Main page, then a volume byte from the
    // main window's manual fields.
    MainWindowFixture::Click(PageId::Main, main_page_ids::kSoundOff1);
    MainWindowFixture::Click(PageId::Main, main_page_ids::kSoundOff1);
    MainWindowFixture::TypeInto(kMainWindowControls, kManualAddress, "0C");
    MainWindowFixture::TypeInto(kMainWindowControls, kManualData, "60");
    MainWindowFixture::Click(kMainWindowControls, kSendManual);
    Settle();
    ASSERT_GE(LogLines().size(), 3u);
    MainWindowFixture::Click(kMainWindowControls, kShowLog);
    Settle();
    CLogDlg* log = Window().LogWindow();
    ASSERT_TRUE(log && log->IsWindowVisible());
    Save(QStringLiteral("log_window"), Grab(log->GetWindow()));
}

TEST_F(Screens, SetPortAndAboutBox)
{
    // The port list names the bridge by the path its override gives; a link with a
    // fixed name in the working folder shows the same text on every run.
    const QString workingFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(State().Folder())));
    std::error_code error;
    std::filesystem::create_symlink(Bridge().Sim().SlavePath(), "sim-bridge", error);
    ASSERT_FALSE(error) << error.message();
    ::setenv("KPA_COM_PORTS", (std::string(CBridgeSession::kCom) + "=sim-bridge").c_str(), 1);
    SaveModal(QStringLiteral("set_port"), QStringLiteral("Set Port"), setport_ids::kCancel,
              [this] { MainWindowFixture::Click(PageId::Main, main_page_ids::kSerialSetup); });
    ::setenv("KPA_COM_PORTS", (std::string(CBridgeSession::kCom) + "=" + Bridge().Sim().SlavePath()).c_str(), 1);
    ASSERT_TRUE(QDir::setCurrent(workingFolder));
    // The About item of the main window's context menu.
    auto* about = Window().GetWindow()->findChild<QAction*>(QStringLiteral("aboutAction"));
    ASSERT_NE(about, nullptr);
    SaveModal(QStringLiteral("about"), QStringLiteral("KR44-5390F-A Information"), 1, [about] { about->trigger(); });
}

TEST_F(Screens, TwoWayWindows)
{
    TwoChipMode();
    ShowDesign();
    EnterBands(PageId::FilterDesign, kTwoWayFullRange, std::size(kTwoWayFullRange));
    Tab(2, 0);
    EnterBands(PageId::FilterDesignWF, kTwoWayWoofer, std::size(kTwoWayWoofer));
    Tab(0, 0);
    // The program keeps the box that shows the view hidden; it is shown here only
    // to be clicked.
    Window().ShowItem(kShowTwoWay, true);
    MainWindowFixture::Click(kMainWindowControls, kShowTwoWay);
    Settle();
    ASSERT_TRUE(Window().TwoWayMagnitudeWindow()->IsWindowVisible());
    ASSERT_TRUE(Window().TwoWayPhaseWindow()->IsWindowVisible());
    Save(QStringLiteral("two_way_magnitude"), Grab(Window().TwoWayMagnitudeWindow()->GetWindow()));
    Save(QStringLiteral("two_way_phase"), Grab(Window().TwoWayPhaseWindow()->GetWindow()));
}
