/*
 * Turns a Windows file-dialog filter text into Qt name filters. ParseFileFilter cuts the text at
 * '|' into description and pattern fields, then each pattern field at ';'; ToQtNameFilters passes
 * every resulting entry through ToQtNameFilter. Trim and Split return views into the text they are
 * given, and the entries hold copies.
 */
#include "platform/file_filter.h"

namespace {

std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Empty fields are kept, since the description / pattern pairing goes by position: "a||b" gives
// three parts, and "a|" gives "a" and an empty part.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The description without a final "(...)" group and the blanks before it.
std::string_view StripPatternSuffix(std::string_view description)
{
    const std::string_view trimmed = Trim(description);
    if (trimmed.empty() || trimmed.back() != ')')
        return trimmed;
    // Only the last group goes: "Text (old) (*.txt)" becomes "Text (old)".
    const auto open = trimmed.rfind('(');
    if (open == std::string_view::npos)
        return trimmed;
    const std::string_view head = Trim(trimmed.substr(0, open));
    // A label that is nothing but a group, such as "(*.txt)", is kept whole rather than left
    // empty.
    return head.empty() ? trimmed : head;
}

}  // namespace

std::vector<FileFilterEntry> ParseFileFilter(std::string_view filter)
{
    std::vector<FileFilterEntry> entries;
    const std::vector<std::string_view> parts = Split(filter, '|');
    // kTxtFileFilter ends in '|' and so splits into five parts, the fifth empty; the i + 1 test
    // stops before that part without a partner.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty())
            break;  // an empty description ("||") ends the list, as on Windows
        FileFilterEntry entry;
        entry.description = std::string(parts[i]);
        for (std::string_view pattern : Split(parts[i + 1], ';')) {
            pattern = Trim(pattern);
            if (!pattern.empty())
                entry.patterns.emplace_back(pattern);
        }
        // A pair with only blanks or ';' as patterns is skipped, but later pairs are still read.
        if (entry.patterns.empty())
            continue;
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string ToQtNameFilter(const FileFilterEntry& entry)
{
    std::string patterns;
    for (const std::string& pattern : entry.patterns) {
        if (!patterns.empty())
            patterns += ' ';
        patterns += pattern == "*.*" ? std::string("*") : pattern;
    }
    std::string text(StripPatternSuffix(entry.description));
    if (!text.empty())
        text += ' ';
    text += '(' + patterns + ')';
    return text;
}

std::vector<std::string> ToQtNameFilters(std::string_view filter)
{
    std::vector<std::string> filters;
    for (const FileFilterEntry& entry : ParseFileFilter(filter))
        filters.push_back(ToQtNameFilter(entry));
    return filters;
}
