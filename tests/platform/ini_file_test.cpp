/*
 * Tests the INI layer through its three readers. IniFile reads and rewrites a file on disk for
 * each call, IniText parses bytes into editable text that serialises back, and IniSnapshot is a
 * read-only parse taken at one moment. The tests check several things: the exact bytes written
 * (code page 1251, CR LF), names that ignore letter case, edits that touch only their own line,
 * and the quote and blank stripping rules shared by both parsers. They also check that bad names
 * and values are refused, that sections are erased and replaced across duplicate copies, and that
 * failed writes leave the folder unchanged. The last test checks that replacement keeps the file's
 * permissions and writes through a symbolic link.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/ini_file.h"
#include "support/temp_folder.h"

namespace {

using platform::IniEntry;
using platform::IniFile;
using platform::IniSnapshot;
using platform::IniText;

// Copies the whole file buffer into a string in binary mode, so CR LF pairs and 1251 bytes are
// compared exactly.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class IniFileTest : public ::testing::Test {
protected:
    // Used before and after a write to prove that no temporary file was left in the folder.
    std::vector<std::string> FolderContents() const { return FolderNames(folder_); }

    TempFolder temp_;
    const std::filesystem::path folder_ = temp_.Path();
    // Declared after folder_ because it is built from it; member initialisation follows
    // declaration order.
    const std::filesystem::path path_ = folder_ / "Lorvenix.INI";
};

TEST_F(IniFileTest, CyrillicNamesAndValuesAreStoredAsCp1251WithCrLf) {
    IniFile ini(path_);
    ASSERT_TRUE(ini.WriteString("Лист", "Ключ", "Ёж"));
    // A new section after the first is preceded by a blank line, while the very first section
    // starts the file with none.
    ASSERT_TRUE(ini.WriteString("Options", "RS232_Speed", "19200"));
    // Лист, Ключ and Ёж byte for byte in code page 1251.
    EXPECT_EQ(ReadBytes(path_),
              "[\xCB\xE8\xF1\xF2]\r\n\xCA\xEB\xFE\xF7=\xA8\xE6\r\n"
              "\r\n[Options]\r\nRS232_Speed=19200\r\n");
    // A second object on the same file sees both writes.
    IniFile other(path_);
    // A separate object on the same path, so these values must come from the file and not from
    // anything ini keeps in memory.
    EXPECT_EQ(other.ReadString("Лист", "Ключ", "-"), "Ёж");
    EXPECT_EQ(other.ReadString("Options", "RS232_Speed", "-"), "19200");
    EXPECT_EQ(other.ReadString("Options", "Missing", "по умолчанию"), "по умолчанию");
    // A missing file is not an error for reading; the caller's default comes back.
    EXPECT_EQ(IniFile(folder_ / "absent.ini").ReadString("Options", "RS232_Speed", "нет"), "нет");
}

TEST_F(IniFileTest, SectionAndKeyNamesIgnoreLetterCase) {
    struct Case {
        std::string writtenSection, writtenKey, readSection, readKey;
    };
    // The cases go beyond ASCII to Cyrillic, to Ё/ё, which lie outside the А–я run, and to the
    // other Cyrillic letters code page 1251 places at scattered codes; all of these must match
    // regardless of case.
    const Case cases[] = {
        {"Options", "RS232_PortName", "OPTIONS", "rs232_portname"},
        {"ОператорЫ", "Ключ", "операторы", "КЛЮЧ"},
        {"Ёлка", "ёж", "ЁЛКА", "ЁЖ"},
        {"ҐЄІЇЎЈЅЂЃЉЊЌЋЏ", "k", "ґєіїўјѕђѓљњќћџ", "K"},
    };
    IniFile ini(path_);
    for (const Case& c : cases) {
        ASSERT_TRUE(ini.WriteString(c.writtenSection, c.writtenKey, "first"));
        ASSERT_TRUE(ini.WriteString(c.readSection, c.readKey, "second"));
        EXPECT_EQ(ini.ReadString(c.readSection, c.readKey, "-"), "second") << c.readSection;
        // The second write changed the first key's line instead of adding another.
        EXPECT_EQ(ini.ReadKeys(c.writtenSection), std::vector<std::string>{c.writtenKey}) << c.writtenSection;
    }
}

TEST_F(IniFileTest, AWriteChangesOnlyItsOwnLine) {
    // The file holds a comment, a key above any section, padded blanks around a key and its value,
    // a comment inside a section, and blank lines between sections; all of these must survive
    // untouched.
    const std::string before =
        "; settings of the reader\r\n"
        "stray=above any section\r\n"
        "[Options]\r\n"
        "  RS232_Speed = 9600 \r\n"
        "; speed in baud\r\n"
        "DialTimeOut=200\r\n"
        "\r\n"
        "[OperatorList]\r\n"
        "ItemsNumber=1\r\n"
        "I1=\xC8\xE2\xE0\xED\r\n"  // Иван
        "\r\n"
        "; the end\r\n";
    WriteBytes(path_, before);
    IniFile ini(path_);
    // Lower-case names still find the padded line. That line is rewritten as RS232_Speed=19200,
    // keeping the stored key spelling but losing the blanks.
    ASSERT_TRUE(ini.WriteString("options", "rs232_speed", "19200"));
    // A new key in an existing section goes right after DialTimeOut=200, ahead of the blank line
    // that ends [Options].
    ASSERT_TRUE(ini.WriteString("Options", "DialMAXNum", "10"));
    // An absent section is appended at the end after a blank line, below the final comment.
    ASSERT_TRUE(ini.WriteString("GroupList", "ItemsNumber", "0"));
    EXPECT_EQ(ReadBytes(path_),
              "; settings of the reader\r\n"
              "stray=above any section\r\n"
              "[Options]\r\n"
              "RS232_Speed=19200\r\n"
              "; speed in baud\r\n"
              "DialTimeOut=200\r\n"
              "DialMAXNum=10\r\n"
              "\r\n"
              "[OperatorList]\r\n"
              "ItemsNumber=1\r\n"
              "I1=\xC8\xE2\xE0\xED\r\n"
              "\r\n"
              "; the end\r\n"
              "\r\n"
              "[GroupList]\r\n"
              "ItemsNumber=0\r\n");
}

// A file as Windows writes and people edit it, with CR LF or LF line ends.
TEST_F(IniFileTest, ReadsAFileTheWayTheWindowsReaderDoes) {
    // The last lines use 1251 bytes directly, to check that a Cyrillic header and key are found by
    // their UTF-8 names.
    const std::string lines[] = {
        "[ Options ]",
        "  Spaced  =  value with blanks  ",
        "Quoted=\"  kept blanks  \"",
        "Single='x'",
        "Unmatched=\"abc",
        "Inner=a \"b\" c",
        "Empty=",
        "Twice=first",
        "TWICE=second",
        "; Comment=not a key",
        "no equals sign",
        "Equals=a=b",
        "Bracket=[not a header]",
        "[Header only]",
        "[options]",
        "Later=from the second copy of the section",
        "[\xCE\xEF\xE5\xF0\xE0\xF2\xEE\xF0]",  // Оператор
        "\xC8\xEC\xFF=\xCF\xB8\xF2\xF0",       // Имя=Пётр
    };
    // Each pass builds the same file with a different line end; both readers must give identical
    // results.
    for (const char* lineEnd : {"\r\n", "\n"}) {
        std::string bytes;
        for (const std::string& line : lines) bytes += line + lineEnd;
        // Drops the final line end so the last line, Имя=Пётр, must still be read without one.
        bytes.resize(bytes.size() - std::string(lineEnd).size());  // the last line has no line end
        // Worked rules: one pair of matching outer quotes is removed ('x' gives x), and an
        // unmatched quote stays. Only the first '=' splits the line (a=b), Twice wins over TWICE,
        // and Later comes from the second [options] copy.
        const std::pair<std::string, std::string> expected[] = {
            {"Spaced", "value with blanks"}, {"Quoted", "  kept blanks  "},
            {"Single", "x"},                 {"Unmatched", "\"abc"},
            {"Inner", "a \"b\" c"},          {"Empty", ""},
            {"Twice", "first"},              {"Equals", "a=b"},
            {"Bracket", "[not a header]"},   {"Later", "from the second copy of the section"},
        };
        // The editable text and the read-only snapshot read by the same rules.
        auto checkReader = [&](const auto& text, const char* reader) {
            for (const auto& [key, value] : expected) EXPECT_EQ(text.ReadString("Options", key, "-"), value) << reader << key;
            // A line starting with ';' is a comment, so no key named "; Comment" exists.
            EXPECT_EQ(text.ReadString("Options", "; Comment", "-"), "-") << reader;
            EXPECT_EQ(text.ReadString("Оператор", "имя", "-"), "Пётр") << reader;
            // Keys come in file order, gathered across both copies of the section, and a key
            // repeated in another case is listed once.
            EXPECT_EQ(text.ReadKeys("Options"), (std::vector<std::string>{"Spaced", "Quoted", "Single", "Unmatched",
                                                                           "Inner", "Empty", "Twice", "Equals", "Bracket",
                                                                           "Later"}))
                << reader;
            EXPECT_TRUE(text.SectionExists("OPTIONS")) << reader;
            // A header with no keys below it does not count as an existing section.
            EXPECT_FALSE(text.SectionExists("Header only")) << reader;  // a header without keys
            EXPECT_FALSE(text.SectionExists("Absent")) << reader;
        };
        IniText text = IniText::Parse(bytes);
        checkReader(text, "text ");
        checkReader(IniSnapshot::Parse(bytes), "snapshot ");
        // Read back from its own serialisation, the text says the same.
        EXPECT_EQ(IniText::Parse(text.Serialize()).ReadSection("Options"), text.ReadSection("Options"));
    }
}

// A snapshot is the file as it was when taken: a later write, ours or another program's, is
// seen by the next snapshot and every direct read, not by the earlier snapshot.
TEST_F(IniFileTest, ASnapshotKeepsTheFileAsItWasAndTheNextOneSeesEveryWrite) {
    IniFile ini(path_);
    ASSERT_TRUE(ini.WriteString("Options", "Speed", "9600"));
    const IniSnapshot before = ini.Snapshot();
    // The second write happens after the snapshot was taken, so it must not reach `before`.
    ASSERT_TRUE(ini.WriteString("Options", "Speed", "19200"));
    EXPECT_EQ(before.ReadString("Options", "Speed", "-"), "9600");
    EXPECT_EQ(ini.Snapshot().ReadString("Options", "Speed", "-"), "19200");
    EXPECT_EQ(ini.ReadString("Options", "Speed", "-"), "19200");

    // Another program rewrites the file in place.
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << "[Options]\r\nSpeed=4800\r\n";
    EXPECT_EQ(ini.Snapshot().ReadString("options", "speed", "-"), "4800");

    // Copies and moves of a snapshot keep reading, short section names included.
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << "[A]\r\nk=1\r\n[B]\r\nk=2\r\n";
    IniSnapshot copy = ini.Snapshot();
    IniSnapshot moved = std::move(copy);
    const IniSnapshot copied = moved;
    // After being moved from and then assigned an empty snapshot, `moved` holds nothing, while
    // `copied` keeps its own data.
    moved = IniSnapshot();
    EXPECT_EQ(copied.ReadString("b", "K", "-"), "2");
    EXPECT_EQ(moved.ReadString("b", "K", "-"), "-");
    // A snapshot of a missing file is empty rather than an error.
    EXPECT_EQ(IniFile(folder_ / "absent.ini").Snapshot().ReadSection("A"), std::vector<platform::IniEntry>{});
}

// Values the reader's stripping would change are written so that both readers give them back.
TEST_F(IniFileTest, ValuesWithOuterBlanksOrQuotesReadBackUnchanged) {
    // Pairs of value and stored text. A value with outer blanks or outer quotes is wrapped in one
    // more pair of double quotes, so the reader's stripping gives it back: "q" is stored as ""q"".
    // A lone quote stays bare because an unmatched quote is not stripped, and inner quotes need no
    // wrapping.
    const std::pair<std::string, std::string> cases[] = {
        {"  lead", "\"  lead\""},   {"trail\t", "\"trail\t\""}, {"\"q\"", "\"\"q\"\""},
        {"'s'", "\"'s'\""},         {"\"\"", "\"\"\"\""},       {"\"", "\""},
        {"\"a\",\"b\"", "\"\"a\",\"b\"\""},                    {"", ""},
        {"plain \"inner\" text", "plain \"inner\" text"},
    };
    IniFile ini(path_);
    for (const auto& [value, stored] : cases) {
        ASSERT_TRUE(ini.WriteString("S", "K", value));
        EXPECT_EQ(ini.ReadString("S", "K", "-"), value);
        // Each pass leaves exactly one line under [S], so every write replaced K instead of adding
        // a second copy.
        EXPECT_EQ(ReadBytes(path_), "[S]\r\nK=" + stored + "\r\n") << value;
    }
}

TEST_F(IniFileTest, NamesAndValuesTheFileCannotHoldAreRefused) {
    struct Case {
        std::string section, key, value;
    };
    // Refused inputs: CR, LF or NUL in a value; '=' in a key; an empty key; a key starting with
    // ';' or '['; ']' in a section; and a section of only blanks.
    const Case cases[] = {
        {"S", "K", "two\r\nlines"}, {"S", "K", "injected\nI9=x"}, {"S", "K", std::string("nul\0", 4)},
        {"S", "A=B", "v"},          {"S", "", "v"},               {"S", ";K", "v"},
        {"S", "[K", "v"},           {"S]", "K", "v"},             {"  ", "K", "v"},
    };
    IniFile ini(path_);
    ASSERT_TRUE(ini.WriteString("S", "K", "old"));
    const std::string before = ReadBytes(path_);
    for (const Case& c : cases) {
        platform::IniResult result = ini.WriteString(c.section, c.key, c.value);
        EXPECT_FALSE(result) << c.key;
        EXPECT_NE(result.error.find(path_.string()), std::string::npos) << result.error;
        // ReplaceSection applies the same refusals as WriteString.
        EXPECT_FALSE(ini.ReplaceSection(c.section, {{c.key, c.value}})) << c.key;
        // Every refusal leaves the file byte for byte as it was.
        EXPECT_EQ(ReadBytes(path_), before);
    }
}

TEST_F(IniFileTest, EraseSectionRemovesEveryCopyWithItsLinesAndKeepsTheRest) {
    // Two copies of the section differing in case; the first holds a comment and is followed by a
    // blank line.
    WriteBytes(path_,
               "[A]\r\nx=1\r\n\r\n[DialList]\r\nItemsNumber=2\r\n; note\r\nI1=a\r\n\r\n[B]\r\ny=2\r\n"
               "[diallist]\r\nI2=b\r\n");
    IniFile ini(path_);
    ASSERT_TRUE(ini.EraseSection("DIALLIST"));
    // Both headers go with their keys and the comment, but the blank lines before and after the
    // first copy stay, so two blank lines now separate x=1 from [B].
    EXPECT_EQ(ReadBytes(path_), "[A]\r\nx=1\r\n\r\n\r\n[B]\r\ny=2\r\n");
    EXPECT_FALSE(ini.SectionExists("DialList"));

    // Erasing on a missing file leaves nothing behind.
    IniFile absent(folder_ / "absent.ini");
    // Erasing from a missing file succeeds without creating it.
    ASSERT_TRUE(absent.EraseSection("DialList"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "absent.ini"));
}

TEST_F(IniFileTest, ReplaceSectionLeavesExactlyTheNewKeysInPlace) {
    WriteBytes(path_,
               "[A]\r\nx=1\r\n[ModemList]\r\n; modems\r\nItemsNumber=5\r\nI1=a\r\nI2=b\r\nI3=c\r\nI4=d\r\nI5=e\r\n\r\n"
               "[B]\r\ny=2\r\n[MODEMLIST]\r\nI6=f\r\n");
    IniFile ini(path_);
    // The first copy keeps its place, its ModemList spelling and its comment, and its keys become
    // exactly the three given. The later [MODEMLIST] copy is removed, " x " is quoted, and новый
    // is stored in 1251.
    ASSERT_TRUE(ini.ReplaceSection("modemlist", {{"ItemsNumber", "2"}, {"I1", "новый"}, {"I2", " x "}}));
    EXPECT_EQ(ReadBytes(path_),
              "[A]\r\nx=1\r\n[ModemList]\r\n; modems\r\nItemsNumber=2\r\nI1=\xED\xEE\xE2\xFB\xE9\r\nI2=\" x \"\r\n"
              "\r\n[B]\r\ny=2\r\n");
    EXPECT_EQ(ini.ReadSection("ModemList"),
              (std::vector<IniEntry>{{"ItemsNumber", "2"}, {"I1", "новый"}, {"I2", " x "}}));

    // A section that is not there yet is added at the end.
    ASSERT_TRUE(ini.ReplaceSection("GroupList", {{"ItemsNumber", "0"}}));
    EXPECT_EQ(ini.ReadKeys("GroupList"), std::vector<std::string>{"ItemsNumber"});
    EXPECT_EQ(ini.ReadString("B", "y", "-"), "2");
}

TEST_F(IniFileTest, ARefusedWriteNamesTheFileAndLeavesNoTemporaryFile) {
    struct Case {
        const char* what;
        std::filesystem::path path;
        void (*prepare)(const std::filesystem::path&);
    };
    // Both cases put something that is not a writable file at the path; they differ in which part
    // of the path is wrong.
    const Case cases[] = {
        // An existing file that cannot be read must not be replaced by what little we know.
        {"a folder in place of the file", folder_ / "Lorvenix.INI",
         [](const std::filesystem::path& path) { std::filesystem::create_directory(path); }},
        // Fails for root as well: no file can be made below a regular file.
        {"a regular file in place of the folder", folder_ / "plain" / "Lorvenix.INI",
         [](const std::filesystem::path& path) { WriteBytes(path.parent_path(), "not a folder"); }},
    };
    for (const Case& c : cases) {
        // Runs before the listing is taken, so the obstacle itself belongs to the expected
        // contents.
        c.prepare(c.path);
        const std::vector<std::string> contents = FolderContents();
        IniFile ini(c.path);
        platform::IniResult result = ini.WriteString("Options", "RS232_Speed", "19200");
        EXPECT_FALSE(result) << c.what;
        EXPECT_NE(result.error.find(c.path.string()), std::string::npos) << result.error;
        EXPECT_FALSE(ini.ReplaceSection("Options", {{"RS232_Speed", "19200"}})) << c.what;
        // Reading through the same bad path falls back to the default.
        EXPECT_EQ(ini.ReadString("Options", "RS232_Speed", "default"), "default");
        // The refused writes leave no temporary file behind.
        EXPECT_EQ(FolderContents(), contents) << c.what;
    }
}

TEST_F(IniFileTest, ReplacingTheFileKeepsItsPermissionsAndWritesThroughALink) {
    WriteBytes(path_, "[Options]\r\nRS232_Speed=9600\r\n");
    // Owner read and write only (0600); the replacement must keep this mode rather than take a
    // default one.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::filesystem::path link = folder_ / "link.ini";
    std::filesystem::create_symlink(path_, link);

    // Opened through the link, so the write must land in the target and the link must stay a link.
    IniFile ini(link);
    ASSERT_TRUE(ini.WriteString("Options", "RS232_Speed", "19200"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(path_), "[Options]\r\nRS232_Speed=19200\r\n");
    EXPECT_EQ(std::filesystem::status(path_).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Only the target and the link remain; no temporary copy stays beside either.
    EXPECT_EQ(FolderContents(), (std::vector<std::string>{"Lorvenix.INI", "link.ini"}));
}

}  // namespace
