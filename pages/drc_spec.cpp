/*
 * Builds the DRC part of the spec script as text and adds it to the end of an existing script.
 * FormatDrcSpec only makes the text; AppendDrcSpec reads the script, joins the two and writes the
 * whole back.
 */
#include "pages/drc_spec.h"

#include "platform/atomic_file.h"
#include "platform/c_format.h"
#include "platform/spec_script_name.h"

std::string FormatDrcSpec(const DrcSpecBlock& block)
{
    const auto byteLine = [&](int n, uint8_t reg, uint8_t value) {
        return StrPrintf("%3d\t\t0x%02X\t\t0x%02X\r\n", n, reg, value);
    };
    std::string text = std::string(block.drcHeader) + "\r\n";
    // 0x7E is set to 3 before the words and back to 0 after them, so the byte registers that
    // follow are listed outside that frame.
    text += byteLine(0, 0x7E, 0x03);
    for (int w = 0; w < 30; ++w) {
        const uint32_t word = SplitWordAt(*block.words, w);
        text += StrPrintf("%3d\t\t0x%02X\t\t0x%08X\r\n", w + 1, 0x32 + w, word);
    }
    text += byteLine(31, 0x7E, 0x00);
    // Numbering goes on after the closing frame line, 32 to 42; the RS block starts again at 0.
    int n = 32;
    for (uint8_t reg : {0x20, 0x21, 0x22, 0x23, 0x26, 0x27, 0x2A, 0x2B, 0x29, 0x2C, 0x3C})
        text += byteLine(n++, reg, block.image[reg]);
    text += std::string(block.rsHeader) + "\r\n";
    n = 0;
    for (uint8_t reg : {0x24, 0x25, 0x4D, 0x4E, 0x4F, 0x2D, 0x07})
        text += byteLine(n++, reg, block.image[reg]);
    return text;
}

bool AppendDrcSpec(const std::string& chosenPath, const DrcSpecBlock& block)
{
    const std::optional<std::string> script = SpecScriptPath(chosenPath);
    if (!script)
        return false;
    std::string bytes;
    FileWriteResult result = ReadWholeFile(*script, bytes);
    // Skipped when the read failed, so a missing script is not created and result keeps the read's
    // error for the report.
    if (result)
        result = WriteFileAtomically(*script, bytes + FormatDrcSpec(block));
    return ReportSaveResult(*script, result);
}
