#pragma once

#include <string>
#include <string_view>
#include <vector>

// The type list of the dialogs for the tool's text files (settings, presets,
// scripts, exports).
inline constexpr const char* kTxtFileFilter = "txt File(*.txt)|*.txt|All File(*.*)|*.*|";

// One entry of a file dialog's type list.
struct FileFilterEntry {
    std::string description;            // as written, e.g. "txt File(*.txt)"
    std::vector<std::string> patterns;  // e.g. "*.txt"
};

// Splits the Windows file-dialog filter text ("txt File(*.txt)|*.txt|All File(*.*)|*.*|")
// into its description / pattern pairs; an empty description ends the list.
// Patterns within a pair are separated by ';'
// and lose surrounding blanks. A trailing description without its pattern is
// dropped, as the Windows dialog drops it.
std::vector<FileFilterEntry> ParseFileFilter(std::string_view filter);

// The entry as a Qt name filter, "description (patterns)". Windows matches "*.*"
// against every file name, so it becomes "*"; a parenthesised pattern list at the
// end of the description is replaced by the real one, so the dialog matches what
// the pattern field says and not what the label claims.
std::string ToQtNameFilter(const FileFilterEntry& entry);

// All entries of a Windows filter text as Qt name filters, in order.
std::vector<std::string> ToQtNameFilters(std::string_view filter);
