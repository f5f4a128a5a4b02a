/*
 * Builds the PEQ and the DRC document over one shared frame: FormatDocument writes the declaration
 * and the root and calls the given element function for each chip with a running ampOrder.
 * PeqElement and DrcElement name their values by a letter and a counter, so the order of their
 * loops decides which value a tag carries. User texts pass through EscapeXmlContent as content and
 * through XmlNameTail as part of an element name. The write functions format the whole text first
 * and then hand it to WriteTextModeFile.
 */
#include "files/coefficient_xml.h"

#include <cstdint>
#include <optional>

#include "platform/c_format.h"
#include "platform/text_file.h"

namespace {

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* kRoot = "<test xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";
constexpr const char* kRootEnd = "</test>";

// The PEQ element's byte registers: b1-b6 the APEQ rates, b7-b14 the biquad modes.
constexpr uint8_t kPeqRateFirst = 0x1A;
constexpr int kPeqRateCount = 6;
constexpr uint8_t kPeqModeFirst = 0x0E;
constexpr int kPeqModeCount = 8;
// The DRC element's byte registers: a1-a10 and b1-b7.
constexpr uint8_t kDrcFirstRegisters[] = {0x20, 0x21, 0x22, 0x23, 0x26, 0x27, 0x2A, 0x2B, 0x29, 0x2C};
// The place in the list gives the tag number, not the address: 0x2D is the sixth entry and so
// becomes b6.
constexpr uint8_t kDrcLastRegisters[] = {0x24, 0x25, 0x4D, 0x4E, 0x4F, 0x2D, 0x07};

std::string ByteLine(char tag, int n, uint8_t value)
{
    return StrPrintf("\t\t<%c%d>0x%02X</%c%d>\n", tag, n, value, tag, n);
}

std::string WordLine(char tag, int n, uint32_t word)
{
    return StrPrintf("\t\t<%c%d>0x%08X</%c%d>\n", tag, n, word, tag, n);
}

// Rows 2-4 of both elements.
std::string AttributeLines(const CoefficientXmlAttributes& attributes, int ampOrder)
{
    std::string text;
    if (!attributes.ampType.empty())
        text += "\t\t<tv.model.ampChipType>" + EscapeXmlContent(attributes.ampType) + "</tv.model.ampChipType>\n";
    text += "\t\t<countryType>" + EscapeXmlContent(attributes.country) + "</countryType>\n";
    text += StrPrintf("\t\t<ampOrder>%d</ampOrder>\n", ampOrder);
    return text;
}

std::string PeqElement(const CoefficientXmlAttributes& attributes, const ChipExportValues& chip, int ampOrder)
{
    const std::string name = "peq_" + XmlNameTail(attributes.stand);
    std::string text = "\t<" + name + ">\n" + AttributeLines(attributes, ampOrder);
    // The counter runs on across the bands, so the second band starts at a6.
    int n = 1;
    for (const BiquadWords& band : chip.biquadWords) {
        for (CoefficientWord word : band)
            text += WordLine('a', n++, word);
    }
    n = 1;
    for (int i = 0; i < kPeqRateCount; ++i)
        text += ByteLine('b', n++, chip.registers[kPeqRateFirst + i]);
    for (int i = 0; i < kPeqModeCount; ++i)
        text += ByteLine('b', n++, chip.registers[kPeqModeFirst + i]);
    // The words continue the b numbers after the 6 rates and 8 modes, so the first one is b15.
    for (CoefficientWord word : chip.apeqWords)
        text += WordLine('b', n++, word);
    return text + "\t</" + name + ">\n";
}

std::string DrcElement(const CoefficientXmlAttributes& attributes, const ChipExportValues& chip, int ampOrder)
{
    std::string text = "\t<drc>\n" + AttributeLines(attributes, ampOrder);
    int n = 1;
    for (uint8_t reg : kDrcFirstRegisters)
        text += ByteLine('a', n++, chip.registers[reg]);
    // Follows the ten byte registers, so the first split word is a11.
    for (const SplitFilterWords& filter : chip.splitWords) {
        for (const BiquadWords& section : filter) {
            for (CoefficientWord word : section)
                text += WordLine('a', n++, word);
        }
    }
    n = 1;
    for (uint8_t reg : kDrcLastRegisters)
        text += ByteLine('b', n++, chip.registers[reg]);
    return text + "\t</drc>\n";
}

// An empty chip list still gives a complete document, with a root that holds no element.
template <class Element>
std::string FormatDocument(const CoefficientXmlDocument& document, Element element)
{
    std::string text = std::string(kDeclaration) + kRoot;
    int ampOrder = 1;
    for (const ChipExportValues& chip : document.chips)
        text += element(document.attributes, chip, ampOrder++);
    return text + kRootEnd;
}

// The code point of the UTF-8 sequence at text[i] and its length; nothing for a
// broken, overlong or surrogate sequence.
std::optional<uint32_t> DecodeUtf8(std::string_view text, size_t i, size_t& length)
{
    // The cast keeps bytes from 0x80 up from turning negative where char is signed.
    const auto lead = static_cast<uint8_t>(text[i]);
    // Stays 1 on every failure, so the caller steps over one byte and tries again at the next.
    length = 1;
    if (lead < 0x80)
        return lead;
    struct Lead {
        uint8_t mask, bits;
        size_t length;
        uint32_t min;
    };
    // Each row holds the mask, the lead bits it must leave, the sequence length and the smallest
    // code point that needs this length. The last one catches overlong forms: 0xC0 0x80 decodes to
    // 0, which is below 0x80.
    static constexpr Lead kLeads[] = {{0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};
    const Lead* kind = nullptr;
    for (const Lead& l : kLeads) {
        if ((lead & l.mask) == l.bits)
            kind = &l;
    }
    // A stray continuation byte matches no row. The length check keeps the loop below from reading
    // past the end of a cut-off sequence.
    if (!kind || i + kind->length > text.size())
        return std::nullopt;
    // The bits outside the mask are the payload: for 0xC3 0xA9 the lead leaves 3, and the loop
    // makes (3 << 6) | 0x29 = 0xE9.
    uint32_t cp = lead & static_cast<uint8_t>(~kind->mask);
    for (size_t k = 1; k < kind->length; ++k) {
        const auto next = static_cast<uint8_t>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < kind->min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return std::nullopt;
    length = kind->length;
    return cp;
}

// NameChar of XML 1.0 (fifth edition) without ':', which would make the rest of
// the name a namespace prefix.
bool IsXmlNameChar(uint32_t c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    if (c == '_' || c == '-' || c == '.' || c == 0xB7)
        return true;
    struct Range {
        uint32_t first, last;
    };
    // Both ends are inclusive; 0xD7 and 0xF7 fall in the gaps and are refused.
    static constexpr Range kRanges[] = {
        {0xC0, 0xD6},       {0xD8, 0xF6},       {0xF8, 0x37D},     {0x37F, 0x1FFF},  {0x200C, 0x200D},
        {0x203F, 0x2040},   {0x2070, 0x218F},   {0x2C00, 0x2FEF},  {0x3001, 0xD7FF}, {0xF900, 0xFDCF},
        {0xFDF0, 0xFFFD},   {0x10000, 0xEFFFF},
    };
    for (const Range& r : kRanges) {
        if (c >= r.first && c <= r.last)
            return true;
    }
    return false;
}

}  // namespace

std::string EscapeXmlContent(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Going byte by byte is enough, as the bytes of a multi-byte UTF-8 character are all 0x80 or
    // above and cannot equal the three replaced ones. Quotes stay, so the result alone does not
    // fit an attribute.
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string XmlNameTail(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // The step is the decoded length: a valid character that is not allowed becomes one '_'
    // however many bytes it has, while each byte that starts no valid sequence gives its own '_'.
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        const std::optional<uint32_t> c = DecodeUtf8(text, i, length);
        if (c && IsXmlNameChar(*c))
            out.append(text.substr(i, length));
        else
            out += '_';
        i += length;
    }
    return out;
}

std::string FormatPeqXml(const CoefficientXmlDocument& document)
{
    return FormatDocument(document, PeqElement);
}

std::string FormatDrcXml(const CoefficientXmlDocument& document)
{
    return FormatDocument(document, DrcElement);
}

FileWriteResult WritePeqXmlFile(const std::string& path, const CoefficientXmlDocument& document)
{
    return WriteTextModeFile(path, FormatPeqXml(document));
}

FileWriteResult WriteDrcXmlFile(const std::string& path, const CoefficientXmlDocument& document)
{
    return WriteTextModeFile(path, FormatDrcXml(document));
}
