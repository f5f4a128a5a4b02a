// The coefficient XML documents of the main window: what the pages and the
// register images hold now, under the Main page's three texts.
#include "app/ui/kpa_cp_dlg.h"

#include <filesystem>

#include "app/ui/main_dlg.h"
#include "files/coefficient_xml.h"
#include "filter/ui/filter_design_dlg.h"
#include "link/register_images.h"
#include "pages/ui/qmf_dlg.h"
#include "platform/ui/browse_file_dialog.h"
#include "state/shared_state.h"

namespace {

// Used for the chip choice and also passed as the country index.
constexpr uint8_t kEveryChip = 255;

CoefficientXmlAttributes XmlAttributes(const CKPA_CPDlg& owner, uint8_t countryIndex)
{
    CoefficientXmlAttributes attributes;
    if (const auto* mainPage = dynamic_cast<const CMainDlg*>(owner.Page(PageId::Main))) {
        attributes.ampType = mainPage->GetAmpTypeText();
        attributes.country = mainPage->GetCountryText(countryIndex);
        attributes.stand = mainPage->GetStandText();
    }
    return attributes;
}

// Chip 1's element, then chip 2's; one chip alone for chipSelect 0 or 1, and
// chip 1 alone for 255 in one-chip mode.
CoefficientXmlDocument XmlDocument(CKPA_CPDlg& owner, uint8_t countryIndex, uint8_t chipSelect)
{
    CoefficientXmlDocument document{XmlAttributes(owner, countryIndex), {}};
    for (int chip = 0; chip < kChipCount; ++chip) {
        if (chipSelect != chip && chipSelect != kEveryChip)
            continue;
        document.chips.push_back(owner.ChipExportValuesOf(chip));
        // Reached only after a chip was added, so in one-chip mode 255 ends after chip 1. With
        // chipSelect 1, chip 1 takes the continue above and chip 2 is still added.
        if (!g_TwoChipMode.load())
            break;
    }
    return document;
}

std::string CountryText(const CKPA_CPDlg& owner)
{
    return XmlAttributes(owner, kEveryChip).country;
}

std::string StandText(const CKPA_CPDlg& owner)
{
    return XmlAttributes(owner, kEveryChip).stand;
}

}  // namespace

// Takes one chip's values as they stand: filter and split words from the pages, registers from the
// image. A page that is absent leaves its part at the defaults, while the registers are always
// filled. The workbooks use it too.
ChipExportValues CKPA_CPDlg::ChipExportValuesOf(int chip)
{
    ChipExportValues values;
    const bool two = chip == 1;
    if (auto* design = dynamic_cast<CFilterDesignDlg*>(Page(two ? PageId::FilterDesignWF : PageId::FilterDesign))) {
        for (int band = 0; band < ChipExportValues::kBands; ++band) {
            for (int c = 0; c < 5; ++c)
                values.biquadWords[band][c] = design->GetCoeff(band, c);
        }
        values.apeqWords = design->Bands().m_apeqWords;
    }
    // The page can exist without designed words, so the pointer is tested as well before it is
    // read.
    if (const auto* split = dynamic_cast<const CQMFDlg*>(Page(two ? PageId::QMFWF : PageId::QMF));
        split && split->m_pDesignedWords)
        values.splitWords = *split->m_pDesignedWords;
    const std::atomic<uint8_t>* image = two ? g_RegisterImage2 : g_RegisterImage1;
    // Each register is loaded on its own, so a write from another thread can fall between two of
    // them.
    for (int reg = 0; reg < kRegisterImageSize; ++reg)
        values.registers[reg] = image[reg].load();
    return values;
}

bool CKPA_CPDlg::WritePeqXml(const std::string& path, uint8_t countryIndex, uint8_t chipSelect)
{
    return ReportSaveResult(path, WritePeqXmlFile(path, XmlDocument(*this, countryIndex, chipSelect)));
}

bool CKPA_CPDlg::WriteDrcXml(const std::string& path, uint8_t countryIndex, uint8_t chipSelect)
{
    return ReportSaveResult(path, WriteDrcXmlFile(path, XmlDocument(*this, countryIndex, chipSelect)));
}

// For "/sets/a.txt" with stand S and country C this writes "/sets/peq_S_C.xml" and
// "/sets/drc_C.xml". The settings file's name is not part of them, so a second save in the same
// folder with the same texts writes to the same two files.
void CKPA_CPDlg::ExportXml(const std::string& statusPath, const std::string&, uint8_t chipSelect)
{
    // Beside the settings file: its folder, for a path with a folder and a '.'.
    if (statusPath.find('.') == std::string::npos || statusPath.find('/') == std::string::npos)
        return;
    const std::string folder = std::filesystem::path(statusPath).parent_path().string();
    const std::string country = CountryText(*this);
    WritePeqXml(folder + "/peq_" + StandText(*this) + "_" + country + ".xml", kEveryChip, chipSelect);
    WriteDrcXml(folder + "/drc_" + country + ".xml", kEveryChip, chipSelect);
}

void CKPA_CPDlg::OnSaveXml()
{
    const std::string path = BrowseFile("xml", "xml File(*.xml)|*.xml|All File(*.*)|*.*|", GetWindow(), true);
    if (path.empty())
        return;
    // The chosen name without its extension starts both names; the chosen file
    // itself is not written.
    const std::string base = std::filesystem::path(path).replace_extension().string();
    const std::string country = CountryText(*this);
    // "/sets/a.xml" gives "/sets/a_peq_S_C.xml" and "/sets/a_drc_C.xml"; only the last extension
    // is cut, so "a.b.xml" starts with "a.b". Both chips are asked for, which in one-chip mode
    // still means chip 1 alone.
    WritePeqXml(base + "_peq_" + StandText(*this) + "_" + country + ".xml", kEveryChip, kEveryChip);
    WriteDrcXml(base + "_drc_" + country + ".xml", kEveryChip, kEveryChip);
}
