/*
 * Generates the output bands in the editors, loads the settings that belong to the input file, and
 * saves the result. Saving copies the input file to the output path, replaces the filter sections
 * in that copy, then writes two XML files per checked country. The XML takes its biquads from the
 * editors and its other values from what LoadInputSettings and the pattern globals hold, so the
 * input has to be loaded first.
 */
#include "files/ui/pattern_filter.h"

#include <algorithm>

#include "files/coefficient_xml.h"
#include "platform/atomic_file.h"
#include "platform/ui/qt_file_dialog.h"
#include "platform/file_filter.h"
#include "res/pattern_filter_template.h"

using namespace pattern_ids;

namespace {


}  // namespace

// Overwrites the editors of each channel whose input set is loaded, including edits made by hand.
// A channel with base and target but no input gets no output, and its ready flag is cleared.
void CPatternFilter::OnGenerate()
{
    for (int c = 0; c < kPatternChannels; ++c) {
        const bool all = m_bBaseLoaded[c] && m_bTargetLoaded[c] && m_bInputLoaded[c];
        if (!all && !m_bInputLoaded[c]) {
            m_bOutputReady[c] = 0;
            continue;
        }
        // With all three sets the third argument rises by 200 per band, from 0 for band 0 to 3000
        // for band 15, and the fourth is 1.0 on channel 0 and -1.0 on channel 1. With the input
        // but not both others, the input bands are copied instead.
        for (int n = 0; n < kPatternBands; ++n) {
            UnitBQDlg& out = Editor(c, n);
            // With all three sets the output is the fixed starting pattern.
            if (all)
                SetBandSettings(out, static_cast<uint8_t>(BiquadType::Peaking), 200 * n, c == 0 ? 1.0 : -1.0, 0.7);
            else
                CopyBandSettings(out, Unit(c, kPatternInput, n));
            out.ShowUnit();
        }
        m_bOutputReady[c] = 1;
    }
    for (int n = 0; n < kPatternBands; ++n)
        PlaceMarker(n);
    EnableItem(kSaveOutput, m_bOutputReady[0] != 0);
    RefreshGraphs(false);
}

void CPatternFilter::LoadInputSettings(const std::string& path)
{
    std::string bytes;
    ReadWholeFile(path, bytes);
    // The count returned limits the loop, so APEQ and DRC values are loaded only for the channels
    // it covers.
    const int channels = LoadPatternInputRegisters(bytes);
    for (int c = 0; c < channels; ++c) {
        LoadApeqFromInput(path, static_cast<uint8_t>(c));
        LoadPatternDrcWords(bytes, c);
    }
}

void CPatternFilter::LoadApeqFromInput(const std::string& path, uint8_t channel)
{
    // Apeq() and Unit() compute an array index without checking it, so an outside channel must
    // stop here.
    if (channel >= kPatternChannels)
        return;
    std::string bytes;
    ReadWholeFile(path, bytes);
    std::array<UnitAPEQ*, kPatternApeqBands> apeq;
    std::array<const UnitBQ*, kPatternBands> input;
    for (int k = 0; k < kPatternApeqBands; ++k)
        apeq[k] = &Apeq(channel, k);
    for (int n = 0; n < kPatternBands; ++n)
        input[n] = &Unit(channel, kPatternInput, n);
    LoadPatternApeq(bytes, channel, apeq, input);
}

void CPatternFilter::OnSaveOutput()
{
    // A name the user types need not exist yet: the Windows open dialog took one.
    FileDialogRequest request;
    request.save = true;
    request.defaultExt = "txt";
    request.filter = kTxtFileFilter;
    // Cancelling the dialog gives an empty path and so ends in the same message as an empty name.
    const std::string output = GetFileDialog().GetPath(GetWindow(), request).value_or("");
    if (output.empty()) {
        ShowError("Wrong output file path : " + output);
        return;
    }
    const std::string input = GetItemText(kInputPath);
    std::string bytes;
    bool missing = false;
    // missing separates an absent input, which gets its own message, from a failed read, which is
    // reported as a save error for the output path.
    const FileWriteResult read = ReadWholeFile(input, bytes, &missing);
    if (input.empty() || missing) {
        ShowError("Wrong input file path : " + input);
        return;
    }
    // The copy and the filter sections are each written whole; a save that fails
    // stops before anything is written from what is not there.
    if (!ReportSaveResult(output, read ? WriteFileAtomically(output, bytes) : read) || !WriteOutputBiquads(output))
        return;
    // The check box ids are taken as consecutive from kCountryKR, in the same order as
    // g_CountryCodes.
    for (int n = 0; n < kPatternCountries; ++n)
        g_PatternCountrySelected[n] = GetCheck(kCountryKR + n) ? 1 : 0;
    WriteCountryXml(output);
}

// Reads the copy back and passes the text from channel to channel, so both changes end up in one
// write. A channel without output keeps the sections of the input file. A missing file is no error
// here: the text then starts out empty.
bool CPatternFilter::WriteOutputBiquads(const std::string& path)
{
    std::string bytes;
    bool missing = false;
    if (const FileWriteResult read = ReadWholeFile(path, bytes, &missing); !read && !missing)
        return ReportSaveResult(path, read);
    for (int c = 0; c < kPatternChannels; ++c) {
        if (m_bOutputReady[c])
            bytes = WritePatternBands(bytes, c, ConstSetUnits(c, kPatternOutput));
    }
    return ReportSaveResult(path, WriteFileAtomically(path, bytes));
}

void CPatternFilter::WriteCountryXml(const std::string& path)
{
    // The files sit beside the output file, named after it without its extension.
    const size_t dot = path.rfind('.');
    const std::string base = dot == std::string::npos ? std::string() : path.substr(0, dot);
    for (int i = 0; i < kPatternCountries; ++i) {
        if (!g_PatternCountrySelected[i])
            continue;
        // For out.txt the name is out, then the country's code, then _Biquad.xml. Each write
        // reports its own failure, and the loop goes on to the next file.
        WriteBiquadXml(base + g_CountryCodes[i] + "_Biquad.xml", static_cast<uint8_t>(i));
        WriteDrcXml(base + g_CountryCodes[i] + "_DRC_ETC.xml", static_cast<uint8_t>(i));
    }
}

// Collects what both XML files are made from, anew for each file.
CoefficientXmlDocument CPatternFilter::XmlDocument(uint8_t country)
{
    CoefficientXmlDocument document;
    document.attributes.ampType = GetItemText(kAmpChipType);
    document.attributes.country = country < kPatternCountries ? g_CountryCodes[country] : "";
    document.attributes.stand = GetItemText(kStandWallmount);
    // Chip 0 is channel 0 (TW), chip 1 channel 1 (WF): one element per channel
    // whose input set is loaded.
    for (int c = 0; c < kPatternChannels; ++c) {
        if (!m_bInputLoaded[c])
            continue;
        ChipExportValues& chip = document.chips.emplace_back();
        for (int n = 0; n < kPatternBands; ++n)
            chip.biquadWords[n] = Editor(c, n).GetCoefficients();
        // Stored coefficient by coefficient, six places for each: coefficient 3 of band 2 goes to
        // 6 * 3 + 2 = 20. An APEQ band index above 5 would run into the next coefficient's places.
        for (int k = 0; k < kPatternApeqBands; ++k) {
            for (int p = 0; p < 5; ++p)
                chip.apeqWords[6 * p + k] = Apeq(c, k).m_Apeq[p];
        }
        chip.splitWords = g_PatternDrcWords[c];
        std::copy(g_PatternInputImage[c].begin(), g_PatternInputImage[c].end(), chip.registers.begin());
    }
    return document;
}

void CPatternFilter::WriteBiquadXml(const std::string& path, uint8_t country)
{
    ReportSaveResult(path, WritePeqXmlFile(path, XmlDocument(country)));
}

void CPatternFilter::WriteDrcXml(const std::string& path, uint8_t country)
{
    ReportSaveResult(path, WriteDrcXmlFile(path, XmlDocument(country)));
}
