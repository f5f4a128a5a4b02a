#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/chip_export_values.h"
#include "platform/atomic_file.h"

// The coefficient XML documents: a PEQ document (the 80 biquad words, the APEQ
// rate and biquad mode registers and the 30 APEQ words of each chip) and a DRC
// document (the DRC registers and the 30 band-split words of each chip). Both
// are written in text mode (CR LF line ends); the last line, "</test>", has no
// line end.

// The three texts a document carries, as the user chose them.
struct CoefficientXmlAttributes {
    // "tv.model.ampChipType"; its line is left out when the text is empty.
    std::string ampType;
    // "countryType".
    std::string country;
    // The PEQ element is named "peq_" followed by this text.
    std::string stand;
};

struct CoefficientXmlDocument {
    CoefficientXmlAttributes attributes;
    // One element per entry, in this order; "ampOrder" counts them from 1.
    std::vector<ChipExportValues> chips;
};

// The documents as text, each line ending in "\n" but the last.
std::string FormatPeqXml(const CoefficientXmlDocument& document);
std::string FormatDrcXml(const CoefficientXmlDocument& document);

// Write the documents to path, replacing a file that is there.
FileWriteResult WritePeqXmlFile(const std::string& path, const CoefficientXmlDocument& document);
FileWriteResult WriteDrcXmlFile(const std::string& path, const CoefficientXmlDocument& document);

// A text as element content: '&', '<' and '>' as character references; every
// other character (a '%' too) as it stands.
std::string EscapeXmlContent(std::string_view text);
// A text as the rest of an element name that has begun with a letter: every
// character that may not stand in an XML name (a blank, '<', '%', ':', a
// broken UTF-8 sequence) becomes '_', the others stay.
std::string XmlNameTail(std::string_view text);
