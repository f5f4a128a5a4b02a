#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"

// INI files read and written one key at a time, the way the Windows private-profile
// functions do it, so that files of the Windows tool and of this one can be swapped.
//
// Reading: section and key names match case-insensitively (ASCII) with surrounding
// blanks ignored; the first matching section and within it the first matching key
// win; CRLF, LF and CR line ends read alike. A section name runs from the '[' to the
// last ']' of its line ("[a]b]" is section "a]b"). A key line is split at its first
// '='; name and value are trimmed, a Ctrl-Z (0x1A, the DOS end-of-file mark) at the
// end of a value is dropped, and a value of two or more characters enclosed in
// matching quotes (" or ') loses them. Lines without '=' and lines starting with ';'
// are not keys.
//
// Encodings: a file starting with the UTF-16LE BOM (FF FE, Windows' "Unicode") is read
// as UTF-16LE, where a lone last byte or an unpaired surrogate reads as U+FFFD.
// Otherwise a UTF-8 BOM is skipped and a file that is not valid UTF-8 is read as
// Windows-1252. Results are UTF-8.
//
// Writing: a missing file is created; a new section goes at the end of the file, a
// new key after the last key of its section; an existing key is replaced in place
// and keeps the spelling it has in the file; every other line is kept. The file is
// written with CRLF line ends, as UTF-16LE with its BOM when it was read as UTF-16LE
// (so that the Windows tools still read it as they saved it; bytes of a name or value
// that are not UTF-8 become U+FFFD there), and otherwise as UTF-8 without BOM.
// Leading blanks of a value are dropped, and a CR or LF in a name or value is written
// as a blank. Every write replaces the whole file atomically (see WriteFileAtomically):
// a symbolic link is followed and stays a link, and a read-only file is not replaced;
// the write fails with the reason ("the file is read-only: ..."), which the caller
// reports as "Save Failed" (ReportSaveResult).
//
// All functions are safe to call from any thread; operations on files are
// serialised within the process.

// The buffer every caller of the program reads values into.
constexpr size_t kProfileBufferSize = 5000;

// The value of key in section, or defaultValue with its trailing blanks cut when the
// file, section or key is missing. Holds at most bufferSize - 1 characters.
std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    const std::string& path, size_t bufferSize = kProfileBufferSize);

// The key names of a section (the first one of that name), in file order, each name
// once: what the Windows call returns for a null key. Empty for a missing file or
// section.
std::vector<std::string> GetPrivateProfileSectionKeys(std::string_view section, const std::string& path);

// The value read with the decimal rule of ParseDecimalInt, or defaultValue when the
// key is missing or its value empty.
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue, const std::string& path);

// Sets one key. Outside a batch the file is read, changed and written back; inside a
// batch on the same file only the batch's copy changes. Returns false when the file
// could not be read or written, with the reason in *reason when given.
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::string& path, std::string* reason = nullptr);

// The same two operations on the bytes of a file in memory (the readers of other
// formats and the tests use them). SetProfileStringInText returns the new file bytes.
std::string GetProfileStringFromText(std::string_view fileBytes, std::string_view section, std::string_view key,
                                     std::string_view defaultValue, size_t bufferSize = kProfileBufferSize);
std::string SetProfileStringInText(std::string_view fileBytes, std::string_view section, std::string_view key,
                                   std::string_view value);

// The bytes of a file in memory read once and then asked key by key, with the
// answers GetProfileStringFromText gives: for readers that ask one file many
// questions (a replay asks for every line of every section it names).
class CProfileText {
public:
    explicit CProfileText(std::string_view fileBytes);
    ~CProfileText();
    CProfileText(const CProfileText&) = delete;
    CProfileText& operator=(const CProfileText&) = delete;

    std::string Get(std::string_view section, std::string_view key, std::string_view defaultValue,
                    size_t bufferSize = kProfileBufferSize) const;

private:
    struct Index;
    std::unique_ptr<Index> m_index;
};

// A scope in which every private-profile read and write of one file, from any thread,
// works on a copy in memory; Commit() writes the copy once, atomically. A writer that
// builds a whole file starts from an empty copy, so that no key of an old file
// survives and the old file stays untouched until the new one is complete. A batch
// that ends without Commit() writes nothing.
class CPrivateProfileBatch {
public:
    enum class Start { FromFile, FromEmpty };

    CPrivateProfileBatch(const std::string& path, Start start);
    ~CPrivateProfileBatch();
    CPrivateProfileBatch(const CPrivateProfileBatch&) = delete;
    CPrivateProfileBatch& operator=(const CPrivateProfileBatch&) = delete;

    // Writes the file and ends the batch. Fails without writing when the existing
    // file could not be read at the start, when another batch already held the file,
    // or when the batch was committed before.
    FileWriteResult Commit();

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::string m_key;
    std::string m_startError;
    bool m_owner = false;
};
