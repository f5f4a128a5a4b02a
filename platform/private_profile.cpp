#include "platform/private_profile.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/c_format.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The result is a view into the caller's text, so it lives no longer than that text.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Both names are trimmed here, so blanks around a caller's name do not matter. Letters outside
// ASCII must match byte for byte.
bool SameName(std::string_view a, std::string_view b)
{
    a = Trim(a);
    b = Trim(b);
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

// Length of the valid UTF-8 sequence at text[i], or 0.
size_t Utf8SequenceLength(std::string_view text, size_t i)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    size_t length;
    unsigned min;
    unsigned codePoint;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, min = 0x80, codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, min = 0x800, codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, min = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // Checked before the continuation bytes are read; a sequence cut off by the end of the text is
    // invalid.
    if (i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (byte(i + k) & 0x3F);
    }
    // Rejects values written longer than needed, surrogates and values beyond Unicode: C0 AF
    // decodes to 0x2F, which is below the two-byte minimum of 0x80.
    if (codePoint < min || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

bool IsValidUtf8(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        size_t length = Utf8SequenceLength(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// The code point must not exceed 0x10FFFF and is not checked. Example: 0x20AC takes the three-byte
// branch and gives E2 82 AC.
void AppendUtf8(std::string& out, unsigned codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

constexpr unsigned kReplacementCharacter = 0xFFFD;
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";

// UTF-16LE (without its BOM) to UTF-8. A lone byte at the end or an unpaired
// surrogate becomes U+FFFD, so that no input stops the reader.
std::string FromUtf16Le(std::string_view bytes)
{
    // Needs i + 1 inside the text. The casts through unsigned char keep bytes from 0x80 up from
    // being sign-extended into the high bits.
    auto unit = [&](size_t i) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[i]))
               | static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    };
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        unsigned first = unit(i);
        // i + 3 is the last byte of the second unit, so a pair is only tried when both units are
        // complete.
        if (first >= 0xD800 && first <= 0xDBFF && i + 3 < bytes.size()) {
            unsigned second = unit(i + 2);
            if (second >= 0xDC00 && second <= 0xDFFF) {
                // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                AppendUtf8(out, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
                // Steps over the second unit of the pair; the loop's own step covers the first.
                i += 2;
                continue;
            }
        }
        // Only the unpaired unit is replaced. The unit after it is looked at again on the next
        // pass and may be an ordinary character.
        AppendUtf8(out, (first >= 0xD800 && first <= 0xDFFF) ? kReplacementCharacter : first);
    }
    if (i < bytes.size())
        AppendUtf8(out, kReplacementCharacter);
    return out;
}

// Low byte first. The unit must fit in 16 bits, so larger code points are split by the caller.
void AppendUtf16Le(std::string& out, unsigned unit)
{
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

// UTF-8 to UTF-16LE (without a BOM). Bytes that are not UTF-8 (a caller's value can
// be anything) become U+FFFD.
std::string ToUtf16Le(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size();) {
        size_t length = Utf8SequenceLength(text, i);
        unsigned codePoint = kReplacementCharacter;
        if (length == 0) {
            // One bad byte is consumed per replacement character, which keeps the loop moving and
            // lets it pick up again at the next valid sequence.
            length = 1;
        } else {
            // Indexed by the sequence length: the mask strips the length bits from the lead byte.
            // Entry 0 is a filler, since length 0 is handled above.
            static const unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
            codePoint = static_cast<unsigned char>(text[i]) & kLeadMask[length];
            for (size_t k = 1; k < length; ++k)
                codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        i += length;
        if (codePoint >= 0x10000) {
            // Example: 0x1F600 less 0x10000 is 0xF600; its upper ten bits (0x3D) give D83D and its
            // lower ten (0x200) give DE00.
            AppendUtf16Le(out, 0xD800 + ((codePoint - 0x10000) >> 10));
            AppendUtf16Le(out, 0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        } else {
            AppendUtf16Le(out, codePoint);
        }
    }
    return out;
}

// Windows-1252 to UTF-8. The five bytes that code page leaves undefined map to the C1
// controls of the same value, as Windows itself converts them.
std::string FromWindows1252(std::string_view text)
{
    static const unsigned short kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        // Only 0x80 to 0x9F need the table; elsewhere the byte equals its code point, so E9
        // becomes U+00E9.
        if (byte >= 0x80 && byte < 0xA0)
            AppendUtf8(out, kHigh[byte - 0x80]);
        else
            AppendUtf8(out, byte);
    }
    return out;
}

// What a buffer of bufferSize characters holds of a UTF-8 text: at most
// bufferSize - 1 characters (code points), never a part of one.
std::string Truncated(std::string_view text, size_t bufferSize)
{
    // Without this, bufferSize - 1 would wrap to the largest size_t and nothing would be cut.
    if (bufferSize == 0)
        return {};
    size_t maxChars = bufferSize - 1;
    size_t i = 0;
    for (size_t count = 0; i < text.size() && count < maxChars; ++count) {
        size_t length = Utf8SequenceLength(text, i);
        // A byte that is not part of valid UTF-8 counts as one character, so the loop also ends on
        // such text.
        i += length == 0 ? 1 : length;
    }
    return std::string(text.substr(0, i));
}

// A line break inside a name or value would split the entry in two at the next read. Each CR and
// LF is replaced on its own, so CRLF leaves two blanks.
std::string WithoutLineBreaks(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

// What one line of an INI file is.
struct ParsedLine {
    // Other stands for empty lines, comments and lines without '='; lookups pass over them and Set
    // keeps them.
    enum class Kind { Other, Section, Key } kind = Kind::Other;
    // This view and the next point into the line given to ParseLine and are valid only while that
    // string lives unchanged.
    std::string_view name;  // section or key name, trimmed
    std::string_view value; // key value, trimmed and unquoted
};

ParsedLine ParseLine(std::string_view line)
{
    ParsedLine parsed;
    std::string_view text = Trim(line);
    if (text.empty() || text.front() == ';')
        return parsed;
    if (text.front() == '[') {
        std::string_view inner = text.substr(1);
        // The name runs to the last ']' of the line, as on Windows: "[a]b]" is "a]b".
        size_t close = inner.rfind(']');
        parsed.kind = ParsedLine::Kind::Section;
        // A header without ']' is still a section; the rest of the line is its name.
        parsed.name = Trim(close == std::string_view::npos ? inner : inner.substr(0, close));
        return parsed;
    }
    size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return parsed;
    parsed.kind = ParsedLine::Kind::Key;
    parsed.name = Trim(text.substr(0, equals));
    std::string_view value = Trim(text.substr(equals + 1));
    // A DOS end-of-file mark after the last value is no part of it.
    if (!value.empty() && value.back() == '\x1A')
        value = Trim(value.substr(0, value.size() - 1));
    // Runs after the end-of-file mark is gone, so a quoted value followed by that mark still loses
    // its quotes. One pair is removed and the inside is not trimmed again: " a " in quotes keeps
    // its blanks. A lone quote character stays.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    parsed.value = value;
    return parsed;
}

// An INI file as its lines (UTF-8, without line ends).
class CIniDocument {
public:
    CIniDocument() = default;

    // Decodes the bytes to UTF-8 first and splits them into lines afterwards, so the line logic
    // handles a single encoding.
    explicit CIniDocument(std::string_view bytes)
    {
        // A doubled BOM (an editor that added one to a file that had one) is no content
        // either; keeping it would put a BOM back at the start of the rewritten file.
        auto skipBoms = [](std::string_view& text) {
            while (text.substr(0, 3) == "\xEF\xBB\xBF")
                text.remove_prefix(3);
        };
        std::string decoded;
        if (bytes.substr(0, 2) == kUtf16LeBom) {
            m_utf16 = true;
            decoded = FromUtf16Le(bytes.substr(2));
        } else {
            // Must come before the UTF-8 check: if the rest of the file is Windows-1252, the BOM
            // would otherwise be decoded as three characters that the later skip no longer
            // recognises.
            skipBoms(bytes);
            decoded = IsValidUtf8(bytes) ? std::string(bytes) : FromWindows1252(bytes);
        }
        std::string_view text = decoded;
        // Catches a second BOM in a UTF-16 file, which has become EF BB BF only by decoding.
        skipBoms(text);
        size_t start = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\r' && text[i] != '\n')
                continue;
            m_lines.emplace_back(text.substr(start, i - start));
            // CRLF counts as one break; otherwise each such line would be followed by an empty
            // one.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        // Text after the last break is a line too, but a file that ends in a break gets no extra
        // empty line, so rewriting does not make it grow.
        if (start < text.size())
            m_lines.emplace_back(text.substr(start));
    }

    const std::vector<std::string>& Lines() const { return m_lines; }

    // A key with an empty value gives an empty string, not nullopt; callers use the difference to
    // decide on the default. Keys above the first section header are not found.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const
    {
        bool inSection = false;
        for (const std::string& line : m_lines) {
            ParsedLine parsed = ParseLine(line);
            if (parsed.kind == ParsedLine::Kind::Section) {
                if (inSection)
                    return std::nullopt; // only the first matching section counts
                inSection = SameName(parsed.name, section);
            } else if (inSection && parsed.kind == ParsedLine::Kind::Key && SameName(parsed.name, key)) {
                return std::string(parsed.value);
            }
        }
        return std::nullopt;
    }

    // The key names of the first matching section, in file order, each once.
    std::vector<std::string> Keys(std::string_view section) const
    {
        std::vector<std::string> keys;
        bool inSection = false;
        for (const std::string& line : m_lines) {
            ParsedLine parsed = ParseLine(line);
            if (parsed.kind == ParsedLine::Kind::Section) {
                if (inSection)
                    break;
                inSection = SameName(parsed.name, section);
            } else if (inSection && parsed.kind == ParsedLine::Kind::Key) {
                bool seen = false;
                // Compared like a lookup: "Port" and "PORT" appear once, in the spelling of the
                // first, whose value Find returns.
                for (const std::string& key : keys)
                    seen = seen || SameName(key, parsed.name);
                if (!seen)
                    keys.emplace_back(parsed.name);
            }
        }
        return keys;
    }

    // Replaces the key in the first matching section, or adds the key, with its section if needed.
    // Trailing blanks and enclosing quotes of the value are stored, but ParseLine strips them when
    // the value is read back.
    void Set(std::string_view section, std::string_view key, std::string_view value)
    {
        std::string_view kept = value;
        while (!kept.empty() && IsBlank(kept.front()))
            kept.remove_prefix(1);
        std::string cleanValue = WithoutLineBreaks(kept);

        // The line count stands for "section not found".
        size_t header = m_lines.size();
        for (size_t i = 0; i < m_lines.size(); ++i) {
            ParsedLine parsed = ParseLine(m_lines[i]);
            if (parsed.kind == ParsedLine::Kind::Section && SameName(parsed.name, section)) {
                header = i;
                break;
            }
        }
        if (header == m_lines.size()) {
            m_lines.push_back("[" + WithoutLineBreaks(section) + "]");
            m_lines.push_back(WithoutLineBreaks(key) + "=" + cleanValue);
            return;
        }
        // Starting at the header puts the first key of an empty section directly below it.
        size_t insertAfter = header;
        for (size_t i = header + 1; i < m_lines.size(); ++i) {
            ParsedLine parsed = ParseLine(m_lines[i]);
            if (parsed.kind == ParsedLine::Kind::Section)
                break;
            if (parsed.kind != ParsedLine::Kind::Key)
                continue;
            if (SameName(parsed.name, key)) {
                // parsed.name points into this very line; the new text is complete before the
                // assignment overwrites it.
                m_lines[i] = std::string(parsed.name) + "=" + cleanValue;
                return;
            }
            // Follows key lines only, so blank lines and comments before the next section stay
            // below the new key. With a header at 0, a key at 1, an empty line at 2 and the next
            // header at 3, the key goes in at 2.
            insertAfter = i;
        }
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAfter + 1),
                       WithoutLineBreaks(key) + "=" + cleanValue);
    }

    std::string Serialize() const
    {
        std::string out;
        for (const std::string& line : m_lines) {
            out += line;
            out += "\r\n";
        }
        // A file saved as UTF-16 by a Windows editor stays UTF-16 for the Windows tools.
        if (m_utf16)
            return std::string(kUtf16LeBom) + ToUtf16Le(out);
        return out;
    }

private:
    std::vector<std::string> m_lines;
    // Set only while decoding and untouched by edits, so a document that starts empty is written
    // as UTF-8.
    bool m_utf16 = false;
};

struct OpenBatch {
    CIniDocument document;
};

// Serialises every file operation of this module and guards the open batches and
// the last parsed file.
std::mutex g_profileMutex;
std::map<std::string, OpenBatch> g_batches;

// A single entry: reading two files in turn parses each one again. document must always be the
// parsed form of bytes.
struct ParsedFile {
    bool valid = false;
    std::string bytes;
    CIniDocument document;
};
ParsedFile g_lastRead;

// Batches are found by the absolute, normalised path, so "./a.ini" and "a.ini" meet.
std::string BatchKey(const std::string& path)
{
    // Works on the text of the path, so links are not resolved and a link and its target have
    // different keys. "/a/x/../b.ini" becomes "/a/b.ini".
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return path;
    return absolute.lexically_normal().string();
}

// Loads the file into document; a missing file is an empty document.
// onDisk, when given, receives the file's bytes (empty for a missing file).
FileWriteResult LoadDocument(const std::string& path, CIniDocument& document, std::string* onDisk = nullptr)
{
    std::string bytes;
    bool missing = false;
    FileWriteResult result = ReadWholeFile(path, bytes, &missing);
    if (!result.ok && !missing)
        return FileWriteResult::Failure("cannot read " + path + ": " + result.reason);
    document = CIniDocument(bytes);
    if (onDisk)
        *onDisk = missing ? std::string() : std::move(bytes);
    return FileWriteResult::Success();
}

// Only the end is cut; leading blanks of a default survive, unlike those of a stored value.
std::string DefaultValue(std::string_view defaultValue)
{
    while (!defaultValue.empty() && IsBlank(defaultValue.back()))
        defaultValue.remove_suffix(1);
    return std::string(defaultValue);
}

// Asks the open batch on path, or the file, a question; an unreadable file answers
// with an empty result.
template <typename Query>
auto QueryDocument(const std::string& path, Query query) -> decltype(query(std::declval<const CIniDocument&>()))
{
    // Held until the query has run, because the query works on a shared document. It has to return
    // copies, not views or references into that document.
    std::lock_guard<std::mutex> lock(g_profileMutex);
    auto batch = g_batches.find(BatchKey(path));
    if (batch != g_batches.end())
        return query(batch->second.document);
    // Loaders read hundreds of keys from one file; reading its bytes is cheap, parsing
    // them is not, so the last parsed file is kept and reused while its bytes match.
    std::string bytes;
    if (!ReadWholeFile(path, bytes).ok)
        return {};
    // Comparing the whole content notices a change by another process or by our own write, with no
    // need to reset the cache there.
    if (!g_lastRead.valid || g_lastRead.bytes != bytes) {
        // The document is replaced before its bytes: if parsing throws, the old pair still
        // matches. The bytes can only be moved away once they are parsed.
        g_lastRead.document = CIniDocument(bytes);
        g_lastRead.bytes = std::move(bytes);
        g_lastRead.valid = true;
    }
    return query(g_lastRead.document);
}

// The value or nothing, from the open batch on path or from the file.
std::optional<std::string> FindValue(std::string_view section, std::string_view key, const std::string& path)
{
    return QueryDocument(path, [&](const CIniDocument& document) { return document.Find(section, key); });
}

} // namespace

// Parses the bytes anew on each call and uses neither the lock, the batches nor the cached file.
std::string GetProfileStringFromText(std::string_view fileBytes, std::string_view section, std::string_view key,
                                     std::string_view defaultValue, size_t bufferSize)
{
    std::optional<std::string> value = CIniDocument(fileBytes).Find(section, key);
    return Truncated(value ? *value : DefaultValue(defaultValue), bufferSize);
}

// The values of the first section of each name and, within it, of the first key
// of each name, under their names trimmed and in ASCII lower case: the names
// Find compares with SameName.
struct CProfileText::Index {
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> sections;

    static std::string Folded(std::string_view name)
    {
        std::string folded(Trim(name));
        for (char& c : folded)
            c = AsciiLower(c);
        return folded;
    }
};

CProfileText::CProfileText(std::string_view fileBytes) : m_index(std::make_unique<Index>())
{
    std::unordered_map<std::string, std::string>* current = nullptr;
    const CIniDocument document(fileBytes);
    for (const std::string& line : document.Lines()) {
        const ParsedLine parsed = ParseLine(line);
        if (parsed.kind == ParsedLine::Kind::Section) {
            // A later section of a name already seen is never read.
            auto [at, added] = m_index->sections.try_emplace(Index::Folded(parsed.name));
            current = added ? &at->second : nullptr;
        } else if (current && parsed.kind == ParsedLine::Kind::Key) {
            current->try_emplace(Index::Folded(parsed.name), parsed.value);
        }
    }
}

CProfileText::~CProfileText() = default;

std::string CProfileText::Get(std::string_view section, std::string_view key, std::string_view defaultValue,
                              size_t bufferSize) const
{
    const auto s = m_index->sections.find(Index::Folded(section));
    if (s != m_index->sections.end()) {
        const auto k = s->second.find(Index::Folded(key));
        if (k != s->second.end())
            return Truncated(k->second, bufferSize);
    }
    return Truncated(DefaultValue(defaultValue), bufferSize);
}

// Empty input gives a file with just the section header and the key line.
std::string SetProfileStringInText(std::string_view fileBytes, std::string_view section, std::string_view key,
                                   std::string_view value)
{
    CIniDocument document(fileBytes);
    document.Set(section, key, value);
    return document.Serialize();
}

// A missing and an unreadable file both give the default, without telling them apart. A key stored
// with an empty value gives "" instead.
std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    const std::string& path, size_t bufferSize)
{
    std::optional<std::string> value = FindValue(section, key, path);
    return Truncated(value ? *value : DefaultValue(defaultValue), bufferSize);
}

std::vector<std::string> GetPrivateProfileSectionKeys(std::string_view section, const std::string& path)
{
    return QueryDocument(path, [&](const CIniDocument& document) { return document.Keys(section); });
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue, const std::string& path)
{
    std::optional<std::string> value = FindValue(section, key, path);
    if (!value || value->empty())
        return defaultValue;
    // A value that is present but not a number also goes through ParseDecimalInt; the default is
    // not used for it.
    return ParseDecimalInt(Truncated(*value, kProfileBufferSize));
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::string& path, std::string* reason)
{
    std::lock_guard<std::mutex> lock(g_profileMutex);
    auto batch = g_batches.find(BatchKey(path));
    if (batch != g_batches.end()) {
        batch->second.document.Set(section, key, value);
        return true;
    }
    CIniDocument document;
    std::string onDisk;
    FileWriteResult result = LoadDocument(path, document, &onDisk);
    if (result.ok) {
        document.Set(section, key, value);
        // A key that already holds the value leaves the file as it is: the start-up
        // stores the link and the port it has just read, and a flushed rewrite of
        // the same bytes costs milliseconds on a busy disk.
        result = UpdateFileAtomically(path, document.Serialize(), onDisk);
    }
    if (!result.ok && reason)
        *reason = result.reason;
    return result.ok;
}

CPrivateProfileBatch::CPrivateProfileBatch(const std::string& path, Start start)
    : m_path(path), m_key(BatchKey(path))
{
    std::lock_guard<std::mutex> lock(g_profileMutex);
    // The second batch never becomes owner, so its destructor and Commit leave the first one
    // alone. Until the first ends, calls with this path still work on the first one's copy.
    if (g_batches.count(m_key) != 0) {
        m_startError = "another save of " + path + " is in progress";
        return;
    }
    OpenBatch batch;
    if (start == Start::FromFile) {
        FileWriteResult loaded = LoadDocument(path, batch.document);
        // The batch is registered all the same, so writes in its scope stay in memory, and Commit
        // then reports this reason instead of writing.
        if (!loaded.ok)
            m_startError = loaded.reason;
    }
    g_batches.emplace(m_key, std::move(batch));
    m_owner = true;
}

CPrivateProfileBatch::~CPrivateProfileBatch()
{
    // After Commit the same key may belong to a newer batch, which must not be erased here.
    if (!m_owner)
        return;
    std::lock_guard<std::mutex> lock(g_profileMutex);
    g_batches.erase(m_key);
}

FileWriteResult CPrivateProfileBatch::Commit()
{
    // Without ownership, an empty m_startError means that an earlier Commit ended the batch.
    if (!m_owner)
        return FileWriteResult::Failure(m_startError.empty() ? "the save of " + m_path + " has already ended"
                                                             : m_startError);
    std::lock_guard<std::mutex> lock(g_profileMutex);
    // The batch ends here whether or not the write succeeds; another attempt needs a new batch.
    m_owner = false;
    // The entry is sure to exist: only its owner erases it, and ownership was checked above.
    auto batch = g_batches.find(m_key);
    // Taken before the erase, which destroys the document.
    std::string bytes = batch->second.document.Serialize();
    g_batches.erase(batch);
    if (!m_startError.empty())
        return FileWriteResult::Failure(m_startError);
    // Still under the lock, so no other thread can read the old file between the end of the batch
    // and the write.
    return WriteFileAtomically(m_path, bytes);
}
