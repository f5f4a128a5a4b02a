#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/atomic_file.h"
#include "platform/private_profile.h"
#include "tests/support/recording_host.h"
#include "tests/support/program_state_scope.h"

namespace {

namespace fs = std::filesystem;

// Owns one new folder for the life of the object. Cleanup uses the error_code overload, so a
// failed removal does not throw out of the destructor.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "kpa-ini-XXXXXX").string();
        m_path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The bytes a Windows editor saves as "Unicode": UTF-16LE, with its BOM by default.
std::string Utf16Le(std::u16string_view text, bool bom = true)
{
    std::string out = bom ? "\xFF\xFE" : "";
    for (char16_t unit : text) {
        // The low byte goes first: U+20AC becomes AC 20. A character above U+FFFF is already two
        // units in the text, so U+1F50A comes out as four bytes without special care.
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

struct Write {
    const char* section;
    const char* key;
    const char* value;
};

// One starting text, the writes made on it in order, and the exact bytes expected at the end. An
// empty before means an empty text in memory but no file at all in the run on disk, where the
// first write has to create it.
struct WriteCase {
    const char* name;
    std::string before;
    std::vector<Write> writes;
    std::string after;
};

const std::vector<WriteCase>& WriteCases()
{
    // A new key goes in after the last key line of its section, or right after the header when
    // there is none, so blank and comment lines before the next header stay below it. A replaced
    // key keeps the file's spelling but loses the blanks around it: "  KeY = old" written with
    // "new" becomes "KeY=new". In the value " \t a\r\nb\rc " the leading blanks go, CR and LF each
    // turn into one blank, and the last blank stays, which gives "a  b c ".
    static const std::vector<WriteCase> kCases = {
        {"new file, two sections", "",
         {{"App1", "key1", "string1"}, {"App1", "key2", "string2"}, {"App2", "key4", "string4"}},
         "[App1]\r\nkey1=string1\r\nkey2=string2\r\n[App2]\r\nkey4=string4\r\n"},
        {"key written later lands inside its middle section", "",
         {{"Input", "a", "1"}, {"DRC", "b", "2"}, {"Volume", "c", "3"}, {"DRC", "Frequency", "500"}},
         "[Input]\r\na=1\r\n[DRC]\r\nb=2\r\nFrequency=500\r\n[Volume]\r\nc=3\r\n"},
        {"new key goes after the last key, before blank and comment lines",
         "[A]\r\na=1\r\n[DRC]\r\nx=1\r\n\r\n; next\r\n[B]\r\nb=2\r\n", {{"DRC", "y", "2"}},
         "[A]\r\na=1\r\n[DRC]\r\nx=1\r\ny=2\r\n\r\n; next\r\n[B]\r\nb=2\r\n"},
        {"existing key replaced in place with the file's spelling", "[Sec]\r\nFirst=1\r\n  KeY = old\r\nLast=3\r\n",
         {{"sec", "key", "new"}}, "[Sec]\r\nFirst=1\r\nKeY=new\r\nLast=3\r\n"},
        {"comments, blank lines and unknown keys kept; LF file gets CRLF", "; top\n\n[S]\n; note\nu=1\n",
         {{"S", "k", "v"}}, "; top\r\n\r\n[S]\r\n; note\r\nu=1\r\nk=v\r\n"},
        {"section without keys takes the key right after its header", "[S]\r\n; c\r\n[T]\r\n", {{"S", "k", "1"}},
         "[S]\r\nk=1\r\n; c\r\n[T]\r\n"},
        {"file without a final line end", "[S]\r\na=1", {{"T", "b", "2"}}, "[S]\r\na=1\r\n[T]\r\nb=2\r\n"},
        {"leading blanks dropped, line breaks become blanks", "", {{"S", "k", " \t a\r\nb\rc "}},
         "[S]\r\nk=a  b c \r\n"},
        {"BOM dropped on rewrite", "\xEF\xBB\xBF[S]\r\na=1\r\n", {{"S", "a", "2"}}, "[S]\r\na=2\r\n"},
        {"doubled BOM dropped too", "\xEF\xBB\xBF\xEF\xBB\xBF", {{"S", "a", "2"}}, "[S]\r\na=2\r\n"},
        {"Windows-1252 file rewritten as UTF-8", "[S]\r\nname=Caf\xE9\r\n", {{"S", "k", "1"}},
         "[S]\r\nname=Caf\xC3\xA9\r\nk=1\r\n"},
        {"empty value", "", {{"S", "k", ""}}, "[S]\r\nk=\r\n"},
        {"UTF-16LE file stays UTF-16LE with its BOM", Utf16Le(u"[S]\r\nname=Caf\u00E9\r\n"),
         {{"S", "name", "\xE2\x82\xAC 5"}, {"S", "k", "\xF0\x9F\x94\x8A"}},
         Utf16Le(u"[S]\r\nname=\u20AC 5\r\nk=\U0001F50A\r\n")},
        {"UTF-16LE LF file gets CRLF, a doubled BOM is dropped", Utf16Le(u"\uFEFF[S]\na=1\n"), {{"T", "b", "2"}},
         Utf16Le(u"[S]\r\na=1\r\n[T]\r\nb=2\r\n")},
        {"a value that is not UTF-8 goes into a UTF-16LE file as U+FFFD", Utf16Le(u""), {{"S", "k", "a\xFFz"}},
         Utf16Le(u"[S]\r\nk=a\uFFFDz\r\n")},
        {"section named up to its last ']'", "[a]b]\r\nx=1\r\n[a]\r\n", {{"a]b", "y", "2"}, {"a", "z", "3"}},
         "[a]b]\r\nx=1\r\ny=2\r\n[a]\r\nz=3\r\n"},
        {"a key ending in Ctrl-Z is found and replaced", "[S]\r\nk=1\x1A", {{"S", "k", "2"}}, "[S]\r\nk=2\r\n"},
    };
    return kCases;
}

TEST(PrivateProfileWrite, CasesInMemory)
{
    for (const WriteCase& c : WriteCases()) {
        std::string bytes = c.before;
        for (const Write& w : c.writes)
            bytes = SetProfileStringInText(bytes, w.section, w.key, w.value);
        EXPECT_EQ(bytes, c.after) << c.name;
    }
}

TEST(PrivateProfileWrite, CasesOnDisk)
{
    TempFolder folder;
    int index = 0;
    for (const WriteCase& c : WriteCases()) {
        std::string path = folder.File("case" + std::to_string(index++) + ".ini");
        if (!c.before.empty())
            WriteBytes(path, c.before);
        for (const Write& w : c.writes) {
            std::string reason;
            EXPECT_TRUE(WritePrivateProfileString(w.section, w.key, w.value, path, &reason)) << c.name << reason;
        }
        EXPECT_EQ(ReadBytes(path), c.after) << c.name;
    }
}

TEST(PrivateProfileWrite, UnchangedFileIsNotRewritten)
{
    // Writing the value a key already holds leaves a file that would come out the
    // same byte for byte untouched; anything that changes a byte is written.
    struct Case {
        const char* name;
        std::string before;
        Write write;
        bool rewritten;
    };
    const Case kCases[] = {
        {"same value", "[S]\r\nk=1\r\nj=2\r\n", {"S", "k", "1"}, false},
        {"same value, key spelt as in the file", "[S]\r\nKey=1\r\n", {"s", "key", "1"}, false},
        {"other value", "[S]\r\nk=1\r\n", {"S", "k", "2"}, true},
        {"same value, LF line ends become CRLF", "[S]\nk=1\n", {"S", "k", "1"}, true},
        {"same value, blanks around '=' dropped", "[S]\r\nk = 1\r\n", {"S", "k", "1"}, true},
        {"same value, BOM dropped", "\xEF\xBB\xBF[S]\r\nk=1\r\n", {"S", "k", "1"}, true},
        {"new key", "[S]\r\nk=1\r\n", {"S", "n", "1"}, true},
        {"empty file", "", {"S", "k", ""}, true},
    };
    TempFolder folder;
    int steps = 0;
    SetAtomicWriteFaultHook([&steps](AtomicWriteStep, const std::string&) {
        ++steps;
        return 0;
    });
    int index = 0;
    for (const Case& c : kCases) {
        const std::string path = folder.File("same" + std::to_string(index++) + ".ini");
        WriteBytes(path, c.before);
        struct stat before{};
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        steps = 0;
        std::string reason;
        EXPECT_TRUE(WritePrivateProfileString(c.write.section, c.write.key, c.write.value, path, &reason))
            << c.name << reason;
        struct stat after{};
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        // A rewrite renames a new file over the old one.
        EXPECT_EQ(after.st_ino != before.st_ino, c.rewritten) << c.name;
        EXPECT_EQ(steps > 0, c.rewritten) << c.name;
        EXPECT_EQ(GetPrivateProfileString(c.write.section, c.write.key, "-", path), c.write.value) << c.name;
    }
    SetAtomicWriteFaultHook({});
    // A file that was missing is created even for an empty value.
    const std::string fresh = folder.File("fresh.ini");
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "", fresh));
    EXPECT_EQ(ReadBytes(fresh), "[S]\r\nk=\r\n");
}

// bufferSize counts characters and includes room for the terminator of the Windows call, so at
// most bufferSize - 1 characters come back. A size of 5 cuts "0123456789" to "0123"; a size of 1
// leaves nothing.
struct ReadCase {
    const char* name;
    std::string file;
    const char* section;
    const char* key;
    const char* defaultValue;
    size_t bufferSize;
    std::string expected;
};

TEST(PrivateProfileRead, Cases)
{
    const std::string kFirstWins = "[S]\r\nk=1\r\nK=2\r\n[s]\r\nk=3\r\nj=4\r\n";
    const std::vector<ReadCase> kCases = {
        {"case and blanks folded", "[ drc ]\r\n  Key  =  value  \r\n", "DRC", "KEY", "d", 5000, "value"},
        {"caller's blanks folded too", "[drc]\r\nkey=v\r\n", " DRC ", "\tkey ", "d", 5000, "v"},
        {"double quotes", "[S]\r\nk=\"  quoted \"\r\n", "S", "k", "d", 5000, "  quoted "},
        {"single quotes", "[S]\r\nk='x'\r\n", "S", "k", "d", 5000, "x"},
        {"one quote is kept", "[S]\r\nk=\"\r\n", "S", "k", "d", 5000, "\""},
        {"mismatched quotes are kept", "[S]\r\nk=\"x'\r\n", "S", "k", "d", 5000, "\"x'"},
        {"empty quotes", "[S]\r\nk=\"\"\r\n", "S", "k", "d", 5000, ""},
        {"first key wins", kFirstWins, "S", "k", "d", 5000, "1"},
        {"only the first matching section is read", kFirstWins, "S", "j", "d", 5000, "d"},
        {"CR-only file", "[S]\rk=cr\r[T]\rk=t\r", "T", "k", "d", 5000, "t"},
        {"LF file", "[S]\nk=lf\n", "S", "k", "d", 5000, "lf"},
        {"split at the first '='", "[S]\r\nk=a=b\r\n", "S", "k", "d", 5000, "a=b"},
        {"a line without '=' is not a key", "[S]\r\nk\r\nk=2\r\n", "S", "k", "d", 5000, "2"},
        {"a ';' line is a comment", "[S]\r\n;k=1\r\nk=2\r\n", "S", "k", "d", 5000, "2"},
        {"keys before any section belong to none", "k=0\r\n[S]\r\nk=1\r\n", "S", "k", "d", 5000, "1"},
        {"present but empty value", "[S]\r\nk=\r\n", "S", "k", "d", 5000, ""},
        {"missing key gives default without trailing blanks", "[S]\r\nk=1\r\n", "S", "x", " def \t ", 5000, " def"},
        {"missing section", "[S]\r\nk=1\r\n", "T", "k", "0", 5000, "0"},
        {"empty file", "", "S", "k", "none", 5000, "none"},
        {"value cut at n-1 characters", "[S]\r\nk=0123456789\r\n", "S", "k", "d", 5, "0123"},
        {"default cut at n-1 characters", "", "S", "k", "abcdef", 4, "abc"},
        {"buffer of one holds nothing", "[S]\r\nk=abc\r\n", "S", "k", "d", 1, ""},
        {"cut counts characters, not bytes", "[S]\r\nk=\xC3\xA9\xC3\xA9\xC3\xA9\r\n", "S", "k", "d", 3,
         "\xC3\xA9\xC3\xA9"},
        {"BOM skipped", "\xEF\xBB\xBF[S]\r\nk=1\r\n", "S", "k", "d", 5000, "1"},
        {"UTF-8 kept", "[S]\r\nk=\xE2\x82\xAC 5\r\n", "S", "k", "d", 5000, "\xE2\x82\xAC 5"},
        {"Windows-1252 converted", "[S]\r\nk=\x80 5 Caf\xE9\r\n", "S", "k", "d", 5000, "\xE2\x82\xAC 5 Caf\xC3\xA9"},
        {"section header without ']'", "[S\r\nk=1\r\n", "S", "k", "d", 5000, "1"},
        {"the key of the next section is not ours", "[S]\r\n[T]\r\nk=1\r\n", "S", "k", "d", 5000, "d"},
        {"section name runs to the last ']'", "[a]b]\r\nk=1\r\n", "a]b", "k", "d", 5000, "1"},
        {"...so it is not the name up to the first ']'", "[a]b]\r\nk=1\r\n", "a", "k", "d", 5000, "d"},
        {"blanks inside the brackets are trimmed", "[ x ] y ] ;c\r\nk=1\r\n", "x ] y", "k", "d", 5000, "1"},
        {"trailing Ctrl-Z dropped", "[S]\r\nk=v\x1A", "S", "k", "d", 5000, "v"},
        {"Ctrl-Z dropped with the blanks before it", "[S]\r\nk=v \x1A\r\n", "S", "k", "d", 5000, "v"},
        {"Ctrl-Z dropped before the quotes go", "[S]\r\nk=\" q \"\x1A\r\n", "S", "k", "d", 5000, " q "},
        {"Ctrl-Z inside a value kept", "[S]\r\nk=a\x1A" "b\r\n", "S", "k", "d", 5000, "a\x1A" "b"},
        {"UTF-16LE read as UTF-8", Utf16Le(u"[Caf\u00E9]\r\nk=\u20AC \U0001F50A\r\n"), "Caf\xC3\xA9", "k", "d",
         5000, "\xE2\x82\xAC \xF0\x9F\x94\x8A"},
        {"UTF-16LE with LF and without a final line end", Utf16Le(u"[S]\nk=1\nj=2"), "S", "j", "d", 5000, "2"},
        {"UTF-16LE without its BOM is not UTF-16", Utf16Le(u"[S]\r\nk=1\r\n", false), "S", "k", "d", 5000, "d"},
        {"UTF-16LE lone last byte reads as U+FFFD", Utf16Le(u"[S]\r\nk=ab") + "c", "S", "k", "d", 5000,
         "ab\xEF\xBF\xBD"},
        {"UTF-16LE unpaired high surrogate", Utf16Le(u"[S]\r\nk=a" + std::u16string(1, char16_t(0xD800)) + u"b"), "S",
         "k", "d", 5000, "a\xEF\xBF\xBD" "b"},
        {"UTF-16LE high surrogate at the very end", Utf16Le(u"[S]\r\nk=a" + std::u16string(1, char16_t(0xDBFF))), "S",
         "k", "d", 5000, "a\xEF\xBF\xBD"},
        {"UTF-16LE lone low surrogate", Utf16Le(u"[S]\r\nk=" + std::u16string(1, char16_t(0xDC00)) + u"z"), "S", "k",
         "d", 5000, "\xEF\xBF\xBDz"},
        {"UTF-16LE cut counts characters", Utf16Le(u"[S]\r\nk=\u00E9\U0001F50Ax"), "S", "k", "d", 3,
         "\xC3\xA9\xF0\x9F\x94\x8A"},
        {"a BOM and one byte", "\xFF\xFE[", "S", "k", "d", 5000, "d"},
    };
    for (const ReadCase& c : kCases) {
        EXPECT_EQ(GetProfileStringFromText(c.file, c.section, c.key, c.defaultValue, c.bufferSize), c.expected)
            << c.name;
        // The file parsed once gives the same answers.
        EXPECT_EQ(CProfileText(c.file).Get(c.section, c.key, c.defaultValue, c.bufferSize), c.expected)
            << "parsed once: " << c.name;
    }
}

TEST(PrivateProfileRead, FileParsedOnceAnswersEveryQuestion)
{
    const CProfileText text("[S]\r\nk=1\r\nK=2\r\n[T]\r\nk=t\r\n[s]\r\nk=3\r\nj=4\r\n[ t ]\r\nj=5\r\n");
    EXPECT_EQ(text.Get("s", " K", "d"), "1");
    EXPECT_EQ(text.Get("S", "j", "d"), "d");
    EXPECT_EQ(text.Get("t", "k", "d"), "t");
    EXPECT_EQ(text.Get("T", "j", "d "), "d");
    EXPECT_EQ(text.Get("U", "k", "none"), "none");
    EXPECT_EQ(text.Get("T", "k", "d", 1), "");
}

TEST(PrivateProfileRead, FileReadsLikeText)
{
    TempFolder folder;
    std::string path = folder.File("status.txt");
    EXPECT_EQ(GetPrivateProfileString("Information", "2ChipMode", "0 ", path), "0") << "missing file";
    WriteBytes(path, "[Information]\r\n2ChipMode=1\r\nNumberOfSection=07\r\nName=x\r\n");
    EXPECT_EQ(GetPrivateProfileString("information", "2chipmode", "0", path), "1");
    EXPECT_EQ(GetPrivateProfileString("Information", "Name", "", path, 1), "");
    // Changed behind our back with the same size and at once: read anew.
    WriteBytes(path, "[Information]\r\n2ChipMode=0\r\nNumberOfSection=07\r\nName=x\r\n");
    // The two texts differ in one digit and are written back to back, so the size is the same and
    // the time stamp may be too. A cache that went by those would still answer 1.
    EXPECT_EQ(GetPrivateProfileString("Information", "2ChipMode", "", path), "0");
    std::string other = folder.File("other.txt");
    WriteBytes(other, "[Information]\r\n2ChipMode=2\r\n");
    EXPECT_EQ(GetPrivateProfileString("Information", "2ChipMode", "", other), "2");
    EXPECT_EQ(GetPrivateProfileString("Information", "2ChipMode", "", path), "0");
    fs::remove(path);
    EXPECT_EQ(GetPrivateProfileString("Information", "2ChipMode", "gone", path), "gone");
}

TEST(PrivateProfileRead, SectionKeysOfTheFirstMatchingSection)
{
    TempFolder folder;
    const std::string path = folder.File("keys.ini");
    WriteBytes(path,
               "[Ports]\r\nCOM12=/dev/a\r\n; comment\r\nno equals\r\n com13 = /dev/b\r\nCOM12=/dev/c\r\n"
               "[Other]\r\nx=1\r\n[ports]\r\nCOM99=/dev/z\r\n");
    // The list stops at [Other] and ignores the later [ports]. COM12 appears twice but is listed
    // once, in its first place; the comment and the line without '=' give nothing; com13 keeps the
    // file's spelling and loses its blanks.
    EXPECT_EQ(GetPrivateProfileSectionKeys(" PORTS ", path), (std::vector<std::string>{"COM12", "com13"}));
    EXPECT_EQ(GetPrivateProfileSectionKeys("Other", path), (std::vector<std::string>{"x"}));
    EXPECT_TRUE(GetPrivateProfileSectionKeys("Missing", path).empty());
    EXPECT_TRUE(GetPrivateProfileSectionKeys("Ports", folder.File("absent.ini")).empty());
}

TEST(PrivateProfileRead, IntegerValues)
{
    TempFolder folder;
    std::string path = folder.File("int.ini");
    WriteBytes(path, "[S]\r\ndec=07\r\nneg= -12\r\ntext=12ab\r\nnone=abc\r\nempty=\r\nhex=0x10\r\n");
    struct Case {
        const char* key;
        int expected;
    };
    // Digits are read up to the first character that does not fit: 12ab gives 12, and 0x10 stops
    // at the x and gives 0. The default 99 stands for a missing or empty value only; text with no
    // number, such as abc, gives 0.
    const Case kCases[] = {{"dec", 7}, {"neg", -12}, {"text", 12}, {"none", 0},
                           {"empty", 99}, {"hex", 0}, {"missing", 99}};
    for (const Case& c : kCases)
        EXPECT_EQ(GetPrivateProfileInt("S", c.key, 99, path), c.expected) << c.key;
}

TEST(PrivateProfileWrite, MissingFolderFailsWithReason)
{
    TempFolder folder;
    std::string path = folder.File("no/such/folder/x.ini");
    std::string reason;
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", path, &reason));
    EXPECT_NE(reason.find("No such file or directory"), std::string::npos) << reason;
    EXPECT_FALSE(fs::exists(path));
}

TEST(PrivateProfileWrite, UnreadableFileIsNotOverwritten)
{
    // A folder where the file should be: it cannot be read as a file, so nothing may
    // be written over it.
    TempFolder folder;
    std::string path = folder.File("dir.ini");
    fs::create_directory(path);
    std::string reason;
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", path, &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(fs::is_directory(path));
}

TEST(PrivateProfileWrite, UnicodeFileReadsBackAfterWrites)
{
    // The Windows tool's "Unicode" profile: UTF-16LE with a BOM, keys with accents.
    TempFolder folder;
    const std::string path = folder.File("unicode.ini");
    WriteBytes(path, Utf16Le(u"[Main]\r\nOwner=J\u00FCrgen\r\nGain=3\r\n"));
    EXPECT_EQ(GetPrivateProfileString("Main", "Owner", "", path), "J\xC3\xBCrgen");
    std::string reason;
    ASSERT_TRUE(WritePrivateProfileString("Main", "Gain", "4", path, &reason)) << reason;
    // The literals are split because a hex escape takes in every hex digit after it: without the
    // break, the b of "ber" and the e after \x9F would become part of the escape.
    ASSERT_TRUE(WritePrivateProfileString("\xC3\x9C" "ber", "Name", "Stra\xC3\x9F" "e \xE2\x82\xAC", path, &reason))
        << reason;
    // Looks at raw bytes, since a read through the profile functions would give the same strings
    // even if the file had been turned into UTF-8.
    EXPECT_EQ(ReadBytes(path).substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(GetPrivateProfileString("Main", "Owner", "", path), "J\xC3\xBCrgen");
    EXPECT_EQ(GetPrivateProfileInt("Main", "Gain", 0, path), 4);
    EXPECT_EQ(GetPrivateProfileString("\xC3\x9C" "ber", "Name", "", path), "Stra\xC3\x9F" "e \xE2\x82\xAC");
    EXPECT_EQ(ReadBytes(path),
              Utf16Le(u"[Main]\r\nOwner=J\u00FCrgen\r\nGain=4\r\n[\u00DCber]\r\nName=Stra\u00DFe \u20AC\r\n"));
}

// A profile whose file the user made read-only. Tests run as root, where access()
// lets everything through, so only the mode bits say read-only here.
class ReadOnlyProfile : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = m_folder.File("locked.ini");
        WriteBytes(m_path, kOld);
    }
    void Lock(mode_t mode) { ASSERT_EQ(chmod(m_path.c_str(), mode), 0); }

    const std::string kOld = "[S]\r\nk=old\r\n";
    // The folder itself stays writable, so the locked file can still be removed at the end:
    // deleting depends on the folder's mode, not the file's.
    TempFolder m_folder;
    std::string m_path;
};

TEST_F(ReadOnlyProfile, WriteFailsAndLeavesTheFileAsItWas)
{
    // None of these has a write bit; 0500 adds an execute bit to show that it makes no difference.
    for (mode_t mode : {0444, 0440, 0400, 0500}) {
        Lock(mode);
        std::string reason;
        EXPECT_FALSE(WritePrivateProfileString("S", "k", "new", m_path, &reason)) << std::oct << mode;
        EXPECT_NE(reason.find("read-only"), std::string::npos) << reason;
        EXPECT_EQ(ReadBytes(m_path), kOld) << std::oct << mode;
        EXPECT_EQ(GetPrivateProfileString("S", "k", "", m_path), "old");
        struct stat info{};
        ASSERT_EQ(stat(m_path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode) << "the mode stays too";
    }
    // Just locked.ini may be in the folder; a temporary file from a refused write would raise the
    // count to two.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder.Path()), fs::directory_iterator()), 1)
        << "no temporary file left behind";
}

TEST_F(ReadOnlyProfile, WritingTheValueItHoldsStillFails)
{
    // Nothing would change, but a read-only file is refused as before.
    Lock(0444);
    std::string reason;
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "old", m_path, &reason));
    EXPECT_NE(reason.find("read-only"), std::string::npos) << reason;
    EXPECT_EQ(ReadBytes(m_path), kOld);
}

TEST_F(ReadOnlyProfile, AWriteBitForAnyoneIsNotReadOnly)
{
    // As root every one of these may be written; a write bit for the group or others
    // alone is not the "no write bit for anybody" of a read-only file.
    for (mode_t mode : {0644, 0464, 0446}) {
        Lock(mode);
        std::string reason;
        // The mode itself is the value, printed in decimal, so 0644 writes 420. As it differs each
        // round, a write that did nothing would leave the old value and fail the read below.
        EXPECT_TRUE(WritePrivateProfileString("S", "k", std::to_string(mode), m_path, &reason)) << reason;
        EXPECT_EQ(GetPrivateProfileString("S", "k", "", m_path), std::to_string(mode));
    }
}

TEST_F(ReadOnlyProfile, BatchCommitFailsAndTheUserHearsSaveFailed)
{
    Lock(0444);
    RecordingHost host;
    // The batch takes the write without touching the disk, so the refusal shows up at Commit.
    // FromEmpty needs nothing from the old file, yet that file's read-only mode still counts.
    CPrivateProfileBatch batch(m_path, CPrivateProfileBatch::Start::FromEmpty);
    WritePrivateProfileString("S", "k", "new", m_path);
    FileWriteResult result = batch.Commit();
    EXPECT_FALSE(ReportSaveResult(m_path, result));
    ASSERT_EQ(host.Boxes().size(), 1u);
    // rfind with position 0 tests for a prefix: 0 means the box starts with this text, and
    // anything after it is left open.
    EXPECT_EQ(host.Boxes()[0].rfind("Save Failed: " + m_path + "\r\nthe file is read-only", 0), 0u) << host.Boxes()[0];
    EXPECT_EQ(ReadBytes(m_path), kOld);
}

TEST_F(ReadOnlyProfile, ReadOnlyTargetOfALinkIsNotReplacedEither)
{
    // The mode is set on the file behind the link. A write through the link must look at that
    // file, and must not replace the link with a new file instead.
    Lock(0444);
    const std::string link = m_folder.File("link.ini");
    fs::create_symlink(m_path, link);
    std::string reason;
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "new", link, &reason));
    EXPECT_NE(reason.find("read-only"), std::string::npos) << reason;
    EXPECT_EQ(ReadBytes(m_path), kOld);
    EXPECT_TRUE(fs::is_symlink(link));
}

struct LinkCase {
    const char* name;
    const char* linkTarget; // as stored in the link, relative to the folder or absolute
    // False makes a dangling link, whose target the write must create.
    bool targetExists;
};

TEST(PrivateProfileWrite, WritingThroughALinkUpdatesItsTargetAndKeepsTheLink)
{
    const LinkCase kCases[] = {
        {"relative link", "real.ini", true},
        {"link into a subfolder", "sub/real.ini", true},
        {"absolute link", "", true},
        {"dangling link creates its target", "real.ini", false},
        {"dangling link into a subfolder", "sub/real.ini", false},
    };
    for (const LinkCase& c : kCases) {
        TempFolder folder;
        fs::create_directory(folder.File("sub"));
        // An empty linkTarget stands for the absolute path of real.ini, which is known only once
        // the temporary folder exists. A relative one is resolved against the folder that holds
        // the link.
        const std::string stored = *c.linkTarget ? c.linkTarget : folder.File("real.ini");
        const std::string target = stored.front() == '/' ? stored : folder.File(stored);
        if (c.targetExists)
            WriteBytes(target, "[S]\r\nkeep=1\r\n");
        const std::string link = folder.File("profile.ini");
        fs::create_symlink(stored, link);
        std::string reason;
        ASSERT_TRUE(WritePrivateProfileString("S", "k", "new", link, &reason)) << c.name << ": " << reason;
        EXPECT_TRUE(fs::is_symlink(link)) << c.name;
        EXPECT_EQ(fs::read_symlink(link).string(), stored) << c.name;
        // An existing target keeps its old key and gains k after it; a dangling one starts from
        // nothing, so the new section is its whole content.
        EXPECT_EQ(ReadBytes(target), c.targetExists ? "[S]\r\nkeep=1\r\nk=new\r\n" : "[S]\r\nk=new\r\n")
            << c.name;
        EXPECT_EQ(GetPrivateProfileString("S", "k", "", link), "new") << c.name;
    }
}

TEST(PrivateProfileWrite, ChainOfLinksEndsAtTheFile)
{
    TempFolder folder;
    const std::string file = folder.File("real.ini");
    WriteBytes(file, "[S]\r\na=1\r\n");
    fs::create_symlink("real.ini", folder.File("one.ini"));
    fs::create_symlink("one.ini", folder.File("two.ini"));
    // two.ini leads to one.ini and that to real.ini. Following only the first step would replace
    // one.ini with a plain file, which the link checks below would catch.
    ASSERT_TRUE(WritePrivateProfileString("S", "b", "2", folder.File("two.ini")));
    EXPECT_TRUE(fs::is_symlink(folder.File("two.ini")));
    EXPECT_TRUE(fs::is_symlink(folder.File("one.ini")));
    EXPECT_EQ(ReadBytes(file), "[S]\r\na=1\r\nb=2\r\n");
}

TEST(PrivateProfileWrite, ConcurrentWritersLoseNoKey)
{
    TempFolder folder;
    std::string path = folder.File("shared.ini");
    constexpr int kKeys = 40;
    // Each write changes one key but has to carry over the rest of the file. If two overlapped,
    // the later one could put back a text without the other's key, so reading and replacing must
    // act as one step. With 40 keys from each of two threads, all 80 must be there at the end.
    auto writer = [&](const char* section) {
        for (int i = 0; i < kKeys; ++i)
            WritePrivateProfileString(section, "k" + std::to_string(i), std::to_string(i), path);
    };
    std::thread a(writer, "A");
    std::thread b(writer, "B");
    a.join();
    b.join();
    for (int i = 0; i < kKeys; ++i) {
        EXPECT_EQ(GetPrivateProfileString("A", "k" + std::to_string(i), "-", path), std::to_string(i));
        EXPECT_EQ(GetPrivateProfileString("B", "k" + std::to_string(i), "-", path), std::to_string(i));
    }
}

class ProfileBatch : public ::testing::Test {
protected:
    CProgramStateScope m_state;
    TempFolder m_folder;
};

TEST_F(ProfileBatch, FromEmptyLeavesNoOldKeyAndKeepsOldFileUntilCommit)
{
    std::string path = m_folder.File("status.txt");
    const std::string kOld = "[Information]\r\nOld=1\r\n2ChipMode=1\r\n[Gone]\r\nx=1\r\n";
    WriteBytes(path, kOld);
    // FromEmpty starts with no content, so Old and [Gone] are absent from the result though no
    // call removes them.
    CPrivateProfileBatch batch(path, CPrivateProfileBatch::Start::FromEmpty);
    EXPECT_TRUE(WritePrivateProfileString("Information", "2ChipMode", "0", path));
    EXPECT_TRUE(WritePrivateProfileString("Information", "NumberOfSection", "00", path));
    EXPECT_TRUE(WritePrivateProfileString("Information", "NumberOfSection", "07", path));
    // Reads on a path with an open batch are answered from the batch: Old is already gone here
    // while it still stands in the file on disk.
    EXPECT_EQ(GetPrivateProfileString("Information", "Old", "none", path), "none");
    EXPECT_EQ(GetPrivateProfileString("Information", "NumberOfSection", "", path), "07");
    EXPECT_EQ(ReadBytes(path), kOld) << "the old file stays until the new one is complete";
    FileWriteResult result = batch.Commit();
    EXPECT_TRUE(result.ok) << result.reason;
    EXPECT_EQ(ReadBytes(path), "[Information]\r\n2ChipMode=0\r\nNumberOfSection=07\r\n");
}

TEST_F(ProfileBatch, FromFileKeepsKeysAndTouchesTheDiskOnce)
{
    std::string path = m_folder.File("keep.ini");
    WriteBytes(path, "[S]\r\na=1\r\n");
    int writes = 0;
    // Returning 0 lets the step go on, so the hook does nothing but count. The 300 writes stay in
    // the batch, and Commit writes the file once.
    SetAtomicWriteFaultHook([&](AtomicWriteStep step, const std::string&) {
        if (step == AtomicWriteStep::Write)
            ++writes;
        return 0;
    });
    CPrivateProfileBatch batch(path, CPrivateProfileBatch::Start::FromFile);
    for (int i = 0; i < 300; ++i)
        WritePrivateProfileString("T", "Data" + std::to_string(i), std::to_string(i), path);
    EXPECT_EQ(writes, 0);
    ASSERT_TRUE(batch.Commit().ok);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(GetPrivateProfileString("S", "a", "", path), "1");
    EXPECT_EQ(GetPrivateProfileString("T", "Data299", "", path), "299");
}

TEST_F(ProfileBatch, FailedCommitKeepsOldFileAndSaysWhy)
{
    std::string path = m_folder.File("fail.ini");
    const std::string kOld = "[S]\r\nold=1\r\n";
    WriteBytes(path, kOld);
    // The fault comes at the rename, when the new text is already in a temporary file. At that
    // point the old file must be intact and the temporary one has to be cleaned up, which the
    // count of one below checks.
    SetAtomicWriteFaultHook([](AtomicWriteStep step, const std::string&) {
        return step == AtomicWriteStep::Rename ? EROFS : 0;
    });
    CPrivateProfileBatch batch(path, CPrivateProfileBatch::Start::FromEmpty);
    WritePrivateProfileString("S", "new", "2", path);
    FileWriteResult result = batch.Commit();
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.reason.find("Read-only file system"), std::string::npos) << result.reason;
    EXPECT_EQ(ReadBytes(path), kOld);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder.Path()), fs::directory_iterator()), 1)
        << "no temporary file left behind";
}

TEST_F(ProfileBatch, EndingWithoutCommitWritesNothing)
{
    std::string path = m_folder.File("discard.ini");
    {
        // The batch ends at the closing brace without Commit. Its content is dropped, so the read
        // after it finds no file and returns the default.
        CPrivateProfileBatch batch(path, CPrivateProfileBatch::Start::FromEmpty);
        WritePrivateProfileString("S", "k", "v", path);
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(GetPrivateProfileString("S", "k", "gone", path), "gone");
}

TEST_F(ProfileBatch, SecondBatchOnTheSameFileFailsAndFirstStillWorks)
{
    std::string path = m_folder.File("twice.ini");
    CPrivateProfileBatch first(path, CPrivateProfileBatch::Start::FromEmpty);
    {
        // The extra "/./" spells the same file differently, so a plain comparison of the two
        // strings would not notice the clash. The second batch gets no hold on the file: the write
        // after it goes to the first batch, and the end of the second leaves that one open.
        CPrivateProfileBatch second(m_folder.Path() + "/./twice.ini", CPrivateProfileBatch::Start::FromEmpty);
        WritePrivateProfileString("S", "k", "v", path);
        EXPECT_FALSE(second.Commit().ok);
    }
    EXPECT_FALSE(fs::exists(path));
    ASSERT_TRUE(first.Commit().ok);
    EXPECT_EQ(ReadBytes(path), "[S]\r\nk=v\r\n");
    EXPECT_FALSE(first.Commit().ok) << "a batch commits once";
}

TEST_F(ProfileBatch, UnreadableStartFileIsNeverReplaced)
{
    std::string path = m_folder.File("dir.ini");
    fs::create_directory(path);
    // The start content cannot be read because a folder is in the way. A constructor has no return
    // value, so the failure shows up in Commit, whose reason names the path.
    CPrivateProfileBatch batch(path, CPrivateProfileBatch::Start::FromFile);
    WritePrivateProfileString("S", "k", "v", path);
    FileWriteResult result = batch.Commit();
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.reason.find(path), std::string::npos) << result.reason;
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(ProfileBatch, WritesFromAnotherThreadGoToTheBatch)
{
    std::string path = m_folder.File("worker.ini");
    // A batch belongs to the path and not to the thread that opened it, so writes from the worker
    // and from this thread both land in it.
    CPrivateProfileBatch batch(path, CPrivateProfileBatch::Start::FromEmpty);
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i)
            WritePrivateProfileString("W", "k" + std::to_string(i), "w", path);
    });
    for (int i = 0; i < 50; ++i)
        WritePrivateProfileString("G", "k" + std::to_string(i), "g", path);
    // The worker must be done before Commit, so that all of its 50 keys are part of what is
    // written.
    worker.join();
    EXPECT_FALSE(fs::exists(path));
    ASSERT_TRUE(batch.Commit().ok);
    EXPECT_EQ(GetPrivateProfileString("W", "k49", "", path), "w");
    EXPECT_EQ(GetPrivateProfileString("G", "k49", "", path), "g");
}

} // namespace
