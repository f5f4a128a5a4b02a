// "Save Status" of the real main window, for both chips and for one, read back
// by an outside reader and compared with files put together from the frame's
// rules by hand and the pages' own section writers.
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/ui/main_dlg.h"
#include "link/register_images.h"
#include "pages/ui/drc_dlg.h"
#include "pages/ui/drc_wf_dlg.h"
#include "filter/ui/filter_design_dlg.h"
#include "filter/ui/filter_design_wf_dlg.h"
#include "pages/ui/input_dlg.h"
#include "pages/ui/input_wf_dlg.h"
#include "pages/ui/output_dlg.h"
#include "pages/ui/output_wf_dlg.h"
#include "pages/ui/preprocessor_dlg.h"
#include "pages/ui/preprocessor_wf_dlg.h"
#include "pages/ui/qmf_dlg.h"
#include "pages/ui/subrix_dlg.h"
#include "pages/ui/volume_dlg.h"
#include "pages/ui/volume_wf_dlg.h"
#include "platform/atomic_file.h"
#include "res/main_page_template.h"
#include "res/qmf_template.h"
#include "state/shared_state.h"
#include "tests/files/status_test_support.h"
#include "tests/support/qt_main_window_fixture.h"

namespace {

using namespace main_page_ids;

// The main window's "Save Status" button.
constexpr int kSaveStatusButton = 1011;

// Each test presses a real save button and compares the written bytes with a text put together
// here. The pages' parts come from running their section writers one at a time, while the
// information and sound sections are spelled out by hand. The DRC sections and chip 2's
// bass-enhancement section need extra lines, which helpers add. Since the writers run on the live
// pages, page contents and registers must not change between a save and the building of the text
// it is compared with.
class SaveStatus : public MainWindowFixture {
protected:
    // What one page writer puts into a file of its own: the part of a saved
    // file that belongs to that page.
    template <class Fn>
    std::string WriterOutput(const std::string& name, Fn write)
    {
        const std::string path = State().Path(name);
        // Section() uses one file name for every page, so the last page's output has to go first.
        // A writer that adds to an existing file would otherwise carry it into this section. On
        // the first call there is nothing to remove, which is no error.
        std::filesystem::remove(path);
        write(path);
        // A writer that creates no file gives an empty string here, so its part simply drops out
        // of the expected text.
        return FileBytes(path);
    }
    // What writer Fn of page id writes alone.
    template <class T, auto Fn>
    std::string Section(PageId id)
    {
        // Fn is a member pointer given as a template argument, so the same helper runs the
        // two-chip and the single-chip writers of any page class. T must be the type the page is
        // fetched as, and Fn must be callable on it.
        return WriterOutput("section.txt", [&](const std::string& path) { (Page<T>(id)->*Fn)(path); });
    }
    // The page id alone picks the chip: chip 2's page is fetched through the same class and runs
    // the same member.
    std::string InputSection(PageId id) { return Section<CInputDlg, &CInputDlg::WriteSettingsSection>(id); }
    std::string PreprocessorSection(PageId id)
    {
        return Section<CPreprocessorDlg, &CPreprocessorDlg::WriteSettingsSection>(id);
    }
    std::string VolumeSection(PageId id) { return Section<CVolumeDlg, &CVolumeDlg::WriteSettingsSection>(id); }
    // This is the form that a file of both chips carries. The file of chip 2 alone is compared
    // with SubrixOfChipTwo() instead.
    std::string SubrixSection(PageId id) { return Section<CSubrixDlg, &CSubrixDlg::WriteSettingsSection>(id); }
    std::string OutputSection(PageId id) { return Section<COutputDlg, &COutputDlg::WriteSettingsSection>(id); }
    // The filter design page's sections: after the named entries of its chip.
    std::string FilterSections(PageId id)
    {
        return Section<CFilterDesignDlg, &CFilterDesignDlg::WriteSettingsSection>(id);
    }
    // The DRC pair's sections with the band split's three keys at the end of the
    // first one: the split writer adds them to a section that exists by then.
    std::string DrcSections(const std::string& drc, PageId split)
    {
        // The qmf_ids constants are passed through the page's ChipId, so the same lines read the
        // split of either chip.
        const CQMFDlg* page = Page<CQMFDlg>(split);
        // The two frequencies are saved as the text in their controls, the order as the index of
        // the combo box choice.
        const std::string keys = IniText({"Frequency=" + page->GetItemText(page->ChipId(qmf_ids::kFrequency)),
                                          "SubFrequency=" + page->GetItemText(page->ChipId(qmf_ids::kSubFrequency)),
                                          "Order=" + std::to_string(page->ComboGetCurSel(page->ChipId(qmf_ids::kOrder)))});
        // The closing bracket is left out of the search so that a marked title such as "[RS DRC
        // #2]" is found too. The title must be present: with npos the second substr below would
        // throw.
        const size_t second = drc.find("[RS DRC");
        // The keys land directly before the second title: lines of [DRC], then Frequency,
        // SubFrequency and Order, then [RS DRC] with its lines.
        return drc.substr(0, second) + keys + drc.substr(second);
    }
    // Both ids must belong to the same chip, as nothing here checks that the split page goes with
    // the DRC page.
    std::string DrcSection(PageId drc, PageId split)
    {
        return DrcSections(Section<CDRCDlg, &CDRCDlg::WriteSettingsSection>(drc), split);
    }
    // Chip 2's bass-enhancement keys under "Subrix", from its page's texts and
    // chip 2's filter, as a file of chip 2 alone carries them.
    std::string SubrixOfChipTwo()
    {
        const CSubrixDlg* page = Page<CSubrixDlg>(PageId::SubrixWF);
        // The title has no " #2", because a file of one chip uses chip 1's section names for
        // either chip.
        std::vector<std::string> lines = {"[Subrix]", "Tv_Vol=" + page->GetTvVolumeText()};
        // All five Volume lines come before the first Gain line. The comparison is byte for byte,
        // so merging the two loops would break it.
        for (int k = 0; k < 5; ++k)
            lines.push_back("Volume" + std::to_string(k) + "=" + page->GetVolumePoint(k));
        for (int k = 0; k < 5; ++k)
            lines.push_back("Gain" + std::to_string(k) + "=" + page->GetGainPoint(k));
        // Index 1 is chip 2. The filter is read from the shared state, not from the page: the type
        // is a number and has to be converted, while Fc and Q are already texts.
        lines.push_back("FilterType=" + std::to_string(g_SubrixFilterType[1].load()));
        lines.push_back("Fc=" + g_SubrixFc[1].Get());
        lines.push_back("Qfactor=" + g_SubrixQ[1].Get());
        return IniText(lines);
    }
    // Saves through the main window's "Save Status" into name.
    std::string SaveBoth(const std::string& name)
    {
        const std::string path = State().Path(name);
        // The answer is queued before the click, because the click itself runs the save and asks
        // for the file name.
        State().Files().PushPath(path);
        Click(kMainWindowControls, kSaveStatusButton);
        return path;
    }
    std::string SaveChip(int chip, const std::string& name)
    {
        const std::string path = State().Path(name);
        State().Files().PushPath(path);
        // The chip is counted from zero: 0 presses the first button, anything else the second.
        // These buttons sit on the main page, unlike the one SaveBoth presses.
        Click(PageId::Main, chip == 0 ? kSaveStatus1 : kSaveStatus2);
        return path;
    }
    void TwoChipMode()
    {
        Click(PageId::Main, kTwoChipMode);
        // Runs whatever the click has posted, so the switch is complete before the mode is checked
        // and a test goes on to save.
        DeliverPosted();
        ASSERT_EQ(g_TwoChipMode, 1);
    }
    static std::string Information(const std::string& twoChip, int count, const std::vector<std::string>& names)
    {
        // Apart from the mode and the names, the values are fixed at their start-up state, so a
        // test using this helper must leave those settings alone. count is passed separately and
        // has to match the number of names.
        std::vector<std::string> lines = {"[Information]",   "2ChipMode=" + twoChip, "ParallelBTLMode=0",
                                          "BQ_Button=0",     "SoundOnOff=0",          "PhaseWeighting=0.01",
                                          "NumberOfSection=" + std::string(count < 10 ? "0" : "") + std::to_string(count)};
        // Names are numbered from 00 with two digits, so 7 names end at NameOfSection06 and 14 at
        // NameOfSection13.
        for (size_t i = 0; i < names.size(); ++i)
            lines.push_back("NameOfSection" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "=" + names[i]);
        return IniText(lines);
    }
    static std::string Sound(const std::string& section, const std::string& line)
    {
        // There is one register line, hence both counts are 01 and Data00 is the only data key.
        // The title is a parameter because chip 2's gets a mark in a file of both chips.
        return IniText({"[" + section + "]", "NumberOfData=01", "SizeOfData=01", "Data00=" + line});
    }
};

// These are the sections the file lists, in file order. The bass-enhancement and filter design
// sections are written as well but neither counted nor named, so the number stays 7.
const std::vector<std::string> kChipOneNames = {"Input",  "PreProcessor", "DRC",   "RS DRC",
                                                "Volume", "Sound On/Off", "Output"};

// Nothing is set beforehand, so register 0x0C still holds 0x00. That value reads -295.000 dB and
// not (0 - 255) * 0.5 = -127.5, the rule the later tests use for other values.
TEST_F(SaveStatus, OneChipFileFromTheStartUpDefaults)
{
    const std::string path = SaveBoth("one.txt");
    // Master volume 0x00 and fine 0 read "-295.000 dB"; the chip-1 line of a file
    // of both chips names the register twice.
    const std::string expected = Information("0", 7, kChipOneNames) + InputSection(PageId::Input) +
                                 PreprocessorSection(PageId::Preprocessor) + DrcSection(PageId::DRC, PageId::QMF) +
                                 VolumeSection(PageId::Volume) +
                                 Sound("Sound On/Off", "0C:00 % Master Volume : Master Volume : -295.000 dB") +
                                 SubrixSection(PageId::Subrix) + OutputSection(PageId::Output) +
                                 FilterSections(PageId::FilterDesign);
    EXPECT_EQ(FileBytes(path), expected);

    const std::vector<IniEntry> entries = ReadWithConfigParser(path);
    // Guards the fixed indices below. The six plain keys of [Information] take entries 0 to 5,
    // which makes NumberOfSection entry 5, and the first name follows as entry 6.
    ASSERT_GE(entries.size(), 7u);
    EXPECT_EQ(entries[0], IniEntry("Information", "2ChipMode", "0"));
    EXPECT_EQ(entries[5], IniEntry("Information", "NumberOfSection", "07"));
    EXPECT_NE(std::find(entries.begin(), entries.end(),
                        IniEntry("Sound On/Off", "Data00", "0C:00 % Master Volume : Master Volume : -295.000 dB")),
              entries.end());
    // The bass-enhancement section is there although its tab was never shown.
    EXPECT_NE(std::find(entries.begin(), entries.end(), IniEntry("Subrix", "Tv_Vol", Page<CSubrixDlg>(PageId::Subrix)->GetTvVolumeText())),
              entries.end());
    for (const auto& [section, key, value] : entries)
        EXPECT_EQ(section.find("#2"), std::string::npos) << section;
    EXPECT_TRUE(State().Boxes().Texts().empty());
}

TEST_F(SaveStatus, TwoChipFileNamesChipTwoWithItsMark)
{
    TwoChipMode();
    // Set after the mode switch, so the switch cannot change the value again before the save.
    g_RegisterImage2[0x0C] = 0xCF;
    const std::string path = SaveBoth("two.txt");
    std::vector<std::string> names = kChipOneNames;
    // The loop runs over the constant list and not over names, since push_back may move the
    // elements of the vector being walked.
    for (const std::string& name : kChipOneNames)
        names.push_back(name + " #2");
    // -24.000 dB: (0xCF - 255) * 0.5.
    const std::string expected =
        Information("1", 14, names) + InputSection(PageId::Input) + PreprocessorSection(PageId::Preprocessor) +
        DrcSection(PageId::DRC, PageId::QMF) + VolumeSection(PageId::Volume) +
        Sound("Sound On/Off", "0C:00 % Master Volume : Master Volume : -295.000 dB") + SubrixSection(PageId::Subrix) +
        OutputSection(PageId::Output) + FilterSections(PageId::FilterDesign) + InputSection(PageId::InputWF) + PreprocessorSection(PageId::PreprocessorWF) +
        DrcSection(PageId::DRCWF, PageId::QMFWF) + VolumeSection(PageId::VolumeWF) +
        Sound("Sound On/Off #2", "0C:CF % Master Volume : Master Volume : -24.000 dB") +
        SubrixSection(PageId::SubrixWF) + OutputSection(PageId::OutputWF) + FilterSections(PageId::FilterDesignWF);
    // Chip 1's block is complete, with its unlisted sections, before chip 2's first section
    // starts.
    EXPECT_EQ(FileBytes(path), expected);
    const std::vector<IniEntry> entries = ReadWithConfigParser(path);
    // Index 12 is 7 + 5: chip 1's seven names come first, and Sound On/Off is index 5 of the list.
    EXPECT_NE(std::find(entries.begin(), entries.end(), IniEntry("Information", "NameOfSection12", "Sound On/Off #2")),
              entries.end());
}

TEST_F(SaveStatus, AChipFileCarriesChipOneNames)
{
    TwoChipMode();
    g_RegisterImage1[0x0C] = 0xFF;
    g_RegisterImage2[0x0C] = 0xCF;
    // The expected texts are built when this array is initialised, before either save, so the loop
    // must not change a page or a register.
    const struct {
        int chip;
        std::string pages;
        // The two lines differ in form as well as value: chip 1's names the register once, chip
        // 2's twice. The levels are (0xFF - 255) * 0.5 = 0 and (0xCF - 255) * 0.5 = -24.
        std::string sound;
        std::string after;
    } kCases[] = {
        {0,
         InputSection(PageId::Input) + PreprocessorSection(PageId::Preprocessor) +
             DrcSection(PageId::DRC, PageId::QMF) + VolumeSection(PageId::Volume),
         "0C:FF % Master Volume : 0.000 dB",
         SubrixSection(PageId::Subrix) + OutputSection(PageId::Output) + FilterSections(PageId::FilterDesign)},
        {1,
         Section<CInputWFDlg, &CInputWFDlg::WriteSingleChipSection>(PageId::InputWF) +
             Section<CPreprocessorWFDlg, &CPreprocessorWFDlg::WriteSingleChipSection>(PageId::PreprocessorWF) +
             DrcSections(Section<CDRCWFDlg, &CDRCWFDlg::WriteSingleChipSection>(PageId::DRCWF), PageId::QMFWF) +
             Section<CVolumeWFDlg, &CVolumeWFDlg::WriteSingleChipSection>(PageId::VolumeWF),
         "0C:CF % Master Volume : Master Volume : -24.000 dB",
         SubrixOfChipTwo() + Section<COutputWFDlg, &COutputWFDlg::WriteSingleChipSection>(PageId::OutputWF) +
             Section<CFilterDesignWFDlg, &CFilterDesignWFDlg::WriteSingleChipSection>(PageId::FilterDesignWF)},
    };
    for (const auto& c : kCases) {
        // File names count chips from zero, so chip1.txt is the file of chip 2.
        const std::string path = SaveChip(c.chip, "chip" + std::to_string(c.chip) + ".txt");
        // The mode key is still "1", because two-chip mode is on, although the file names the
        // seven sections of one chip.
        EXPECT_EQ(FileBytes(path),
                  Information("1", 7, kChipOneNames) + c.pages + Sound("Sound On/Off", c.sound) + c.after)
            << "chip " << c.chip;
        for (const auto& [section, key, value] : ReadWithConfigParser(path))
            EXPECT_EQ(section.find("#2"), std::string::npos) << section;
    }
    // Chip 2's Volume of a file of its own: the four level lines, no master.
    const std::vector<IniEntry> entries = ReadWithConfigParser(State().Path("chip1.txt"));
    int volumeLines = 0;
    // rfind with position 0 tests for a leading "Data", so keys that merely contain it, such as
    // NumberOfData, are not counted.
    for (const auto& [section, key, value] : entries)
        volumeLines += section == "Volume" && key.rfind("Data", 0) == 0;
    EXPECT_EQ(volumeLines, 4);
}

TEST_F(SaveStatus, SavingOverAFileStartsEmpty)
{
    const std::string path = State().Path("old.txt");
    // Two kinds of leftover are planted: a stale key in a section that the save writes too, and a
    // whole section that it does not. Merging into the old file would keep at least one of them.
    WriteFileBytes(path, IniText({"[Information]", "Stale=1", "[Old]", "Key=1"}));
    SaveBoth("old.txt");
    for (const auto& [section, key, value] : ReadWithConfigParser(path)) {
        EXPECT_NE(key, "Stale");
        EXPECT_NE(section, "Old");
    }
}

TEST_F(SaveStatus, CancelWritesNothing)
{
    // Counts everything below the test's folder, subfolders included, so a temporary file left
    // behind would show as well as a status file.
    auto files = [&] {
        return std::distance(std::filesystem::recursive_directory_iterator(State().Folder()),
                             std::filesystem::recursive_directory_iterator());
    };
    const auto before = files();
    State().Files().PushCancel();
    Click(kMainWindowControls, kSaveStatusButton);
    EXPECT_EQ(files(), before);
    // The dialog must have been asked for exactly once, which also makes index 0 below valid.
    ASSERT_EQ(State().Files().Requests().size(), 1u);
    const FileDialogRequest request = State().Files().Requests()[0];
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.defaultExt, "txt");
    EXPECT_EQ(request.filter, "txt File(*.txt)|*.txt|All File(*.*)|*.*|");
}

TEST_F(SaveStatus, ASaveIntoAReadOnlyFolderKeepsTheOldFile)
{
    const std::string folder = State().Path("locked");
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/status.txt";
    const std::string old = IniText({"[Information]", "2ChipMode=1"});
    WriteFileBytes(path, old);
    // This comes after the old file is written, since no file can be created in the folder once
    // its write permission is gone.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root writes into any folder: the refusal a user meets is injected for it.
    SetAtomicWriteFaultHook([](AtomicWriteStep step, const std::string&) {
        // A nonzero result is the error the step fails with, and 0 lets it go on. The save thus
        // stops before any new content exists.
        return step == AtomicWriteStep::CreateTemporary ? EACCES : 0;
    });
    State().Files().PushPath(path);
    Click(kMainWindowControls, kSaveStatusButton);
    // The hook is global, so it is cleared before the checks; a failed assertion would otherwise
    // leave it in place for later tests.
    SetAtomicWriteFaultHook({});
    // The permissions are given back so that the folder and its file can be removed afterwards.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_EQ(FileBytes(path), old);
    const std::vector<std::string> boxes = State().Boxes().Texts();
    ASSERT_EQ(boxes.size(), 1u);
    // Just the start of the message is compared, which leaves the rest of its wording free.
    EXPECT_EQ(boxes[0].rfind("Save Failed", 0), 0u) << boxes[0];
}

}  // namespace
