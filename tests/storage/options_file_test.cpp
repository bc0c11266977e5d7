/*
 * These tests exercise TOptions against a real file in a temporary folder. They cover integer and
 * string reads with defaults, list and string-list sections written and read back, lenient reading
 * of hand-edited sections, whole-file rewriting that survives a failed write, and snapshots. Raw
 * bytes are written and read back, so CR LF line ends and byte encodings are checked exactly, not
 * just what the reader returns. A separate platform::IniFile reads the same file to check the
 * order and values of keys. The final test shows that, without a file, reads give their defaults
 * and writes fail.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/ini_file.h"
#include "storage/options_file.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"
#include "support/windows_ini.h"

namespace {

// The file is read in binary mode, so CR LF and multi-byte letters arrive unchanged for exact
// comparison.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class OptionsFileTest : public ::testing::Test {
protected:
    // The file does not exist yet. The first write creates it, along with the section it needs.
    void SetUp() override { options_.OpenIniFile(path_); }

    // The temporary stream truncates, writes and closes at the end of the statement, so the next
    // read sees the new bytes.
    void WriteFile(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }

    TempFolder temp_;
    // folder_ is kept so a test can count the files left in the folder after a failed write.
    const std::filesystem::path folder_ = temp_.Path();
    const std::filesystem::path path_ = folder_ / "Lorvenix.INI";
    TOptions options_;
};

// Two fields contain blanks, so writing must quote them, and field 7 is empty.
const FieldList kDevice{"1", "Котельная №2", "Не важно", "0", "1", "COM1", "19200", "", "Общая", "x"};
// Field 1 is itself a comma text with quotes, and the entry has eleven fields.
const FieldList kModem{"2", "\"Иван\",\"Пётр Петров\"", "1", "", "1", "a", "b", "c", "d", "e", "f"};

TEST_F(OptionsFileTest, ReadIntegerTakesDecimalAndHexadecimalWholeNumbersOnly) {
    // Decimal or 0x hexadecimal, with an optional sign and surrounding blanks, is accepted, and
    // 0xFFFFFFFF wraps to -1. The default 7 comes back for trailing junk, a bare or bad 0x, hex
    // over 32 bits, decimal overflow, "$", fractions, inner blanks and signed hex.
    const std::pair<std::string, int> cases[] = {
        {"42", 42},      {"-5", -5},         {"+5", 5},          {"0x0A", 10},        {"0X1f", 31},
        {"0xFFFFFFFF", -1}, {"  12  ", 12}, {"-2147483648", INT_MIN}, {"2147483647", INT_MAX},
        {"12abc", 7},    {"0x", 7},          {"0xG", 7},         {"0x100000000", 7},  {"", 7},
        {"2147483648", 7}, {"$10", 7},       {"1.5", 7},         {"1 2", 7},          {"-0x1", 7},
    };
    for (const auto& [text, expected] : cases) {
        WriteFile("[Options]\r\nValue=" + text + "\r\n");
        EXPECT_EQ(options_.ReadInteger("Value", 7), expected) << text;
    }
    EXPECT_EQ(options_.ReadInteger("Missing", 7), 7);
}

TEST_F(OptionsFileTest, OptionsKeysRoundTripInTheirSection) {
    // Writes go to the [Options] section with CR LF, and keys appear in the order they were first
    // written.
    ASSERT_TRUE(options_.WriteInteger("RS232_Speed", -19200));
    ASSERT_TRUE(options_.WriteString("RS232_PortName", "COM3"));
    EXPECT_EQ(ReadBytes(path_), "[Options]\r\nRS232_Speed=-19200\r\nRS232_PortName=COM3\r\n");
    // Key lookup ignores letter case.
    EXPECT_EQ(options_.ReadInteger("rs232_speed", 0), -19200);
    EXPECT_EQ(options_.ReadString("RS232_PortName", "COM1"), "COM3");
    EXPECT_EQ(options_.ReadString("Missing", "по умолчанию"), "по умолчанию");

    // A value is read up to 2047 characters, counted as characters, not bytes.
    std::string longText;
    // 3000 two-byte UTF-8 letters make 6000 bytes.
    for (int i = 0; i < 3000; ++i) longText += "ж";
    ASSERT_TRUE(options_.WriteString("Long", longText));
    // The cut falls after 2047 letters, which is 4094 bytes, and never in the middle of a letter.
    EXPECT_EQ(options_.ReadString("Long", ""), longText.substr(0, 2047 * std::string("ж").size()));
}

// Rewriting five entries as three must remove I4 and I5. ReadKeys shows ItemsNumber first, then I1
// to I3.
TEST_F(OptionsFileTest, AListWrittenOverALongerOneLeavesExactlyTheNewEntries) {
    EntryList five(5, kDevice);
    ASSERT_TRUE(options_.WriteList("DialList", five));
    EntryList three{kDevice, FieldList{"", "", "", "", "", "", "", "", "", ""}, kDevice};
    ASSERT_TRUE(options_.WriteList("DialList", three));

    platform::IniFile ini(path_);
    EXPECT_EQ(ini.ReadKeys("DialList"), (std::vector<std::string>{"ItemsNumber", "I1", "I2", "I3"}));
    EXPECT_EQ(ini.ReadString("DialList", "ItemsNumber", ""), "3");
    // Fields with blanks are quoted and the others are written plain. The empty field 7 shows up
    // as two adjacent commas.
    EXPECT_EQ(ini.ReadString("DialList", "I1", ""), "1,\"Котельная №2\",\"Не важно\",0,1,COM1,19200,,Общая,x");
    // Ten empty fields are written as nine commas.
    EXPECT_EQ(ini.ReadString("DialList", "I2", ""), ",,,,,,,,,");

    // The third argument is the field count an entry must have. The eleven-field kModem that was
    // already there stays first.
    EntryList read{kModem};  // reading appends to what the list holds
    options_.ReadList("DialList", read, 10);
    EXPECT_EQ(read, (EntryList{kModem, kDevice, three[1], kDevice}));

    ASSERT_TRUE(options_.WriteList("ModemList", {kModem}));
    EntryList modems;
    options_.ReadList("ModemList", modems, 11);
    options_.ReadList("ModemList", modems, 11);  // read twice without clearing: twice the entries
    EXPECT_EQ(modems, (EntryList{kModem, kModem}));

    // An empty list still writes ItemsNumber=0, and nothing else.
    ASSERT_TRUE(options_.WriteList("CurDataList", {}));
    EXPECT_EQ(ini.ReadSection("CurDataList"), (std::vector<platform::IniEntry>{{"ItemsNumber", "0"}}));
    EntryList none;
    options_.ReadList("CurDataList", none, 10);
    EXPECT_TRUE(none.empty());
}

TEST_F(OptionsFileTest, StringListsRoundTripWithBlanksAndQuotes) {
    // Leading and trailing blanks, quotes and an empty string all survive the round trip. The read
    // adds them after "уже был".
    const StringList operators{"Иван Петров", " с пробелами ", "\"в кавычках\"", ""};
    ASSERT_TRUE(options_.WriteStrings("OperatorList", operators));
    StringList read{"уже был"};
    options_.ReadStrings("OperatorList", read);
    StringList expected{"уже был"};
    expected.insert(expected.end(), operators.begin(), operators.end());
    EXPECT_EQ(read, expected);
}

// Sections as a hand edit or an older version may leave them.
TEST_F(OptionsFileTest, ListReadersSkipWhatDoesNotFitAndKeepCounting) {
    const std::string tenFields = "1,2,3,4,5,6,7,8,9,10";
    // Each section gives one way a count or a key can be off: a hex count, a negative one, one
    // that is not a number, one too large for an int, no count at all, zero, and a key with a
    // leading zero.
    WriteFile("[DialList]\r\nItemsNumber=4\r\nI1=" + tenFields + "\r\nI3=a,2,3,4,5,6,7,8,9,10\r\n" +
              "I4=1,2,3,4,5,6,7,8,9,comment with blank\r\nI5=" + tenFields + "\r\n" +
              "[GroupList]\r\nItemsNumber=3\r\nI1=first\r\ni3=third\r\n"
              "[Hex]\r\nItemsNumber=0x0A\r\nI10=" + tenFields + "\r\nI11=" + tenFields + "\r\n" +
              "[Negative]\r\nItemsNumber=-1\r\nI1=" + tenFields + "\r\nI3=" + tenFields + "\r\n" +
              "[NotANumber]\r\nItemsNumber=abc\r\nI1=" + tenFields + "\r\n" +
              "[TooLarge]\r\nItemsNumber=99999999999999999999\r\nI12=" + tenFields + "\r\nI2=" + tenFields + "\r\n" +
              "[NoCount]\r\nI1=" + tenFields + "\r\n" +
              "[Zero]\r\nItemsNumber=0\r\nI1=" + tenFields + "\r\n" +
              "[LeadingZero]\r\nItemsNumber=2\r\nI01=" + tenFields + "\r\n" +
              "[Direct]\r\nDialNumber=3\r\nD1=a,b,c,d,e,f\r\nD2=a,b,c,d,e\r\nd3=\"a b\",b,c,d,e,\r\n");
    const FieldList ten{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    // Hex reads I1 to I10, so I10 is found and I11 is beyond. Zero reads nothing even though I1
    // exists. "I01" is not the key I1. A count too large for an int reads both I2 and I12.
    const std::pair<std::string, EntryList> cases[] = {
        // I2 missing, I4 splits into 11 fields, I5 beyond the count.
        {"DialList", {ten, FieldList{"a", "2", "3", "4", "5", "6", "7", "8", "9", "10"}}},
        {"Hex", {ten}},
        // A count that is not a whole number from 0 up reads every entry key, gaps and all.
        {"Negative", {ten, ten}},
        {"NotANumber", {ten}},
        {"TooLarge", {ten, ten}},
        {"NoCount", {ten}},
        {"Zero", {}},
        {"LeadingZero", {}},
        {"Absent", {}},
    };
    for (const auto& [section, expected] : cases) {
        EntryList read;
        options_.ReadList(section, read, 10);
        EXPECT_EQ(read, expected) << section;
    }

    StringList groups;
    options_.ReadStrings("GroupList", groups);
    // String lists keep gaps. The count of 3 gives I1, an empty string for the missing I2, and
    // "third" from the lowercase i3.
    EXPECT_EQ(groups, (StringList{"first", "", "third"}));
    StringList noCount;
    options_.ReadStrings("TooLarge", noCount);
    // With no usable count, the string list runs to the highest key, I12, which gives 12 items.
    EXPECT_EQ(noCount.size(), 12u) << "up to the last entry key, gaps empty as with a count";

    EntryList old;
    // Old entries need six fields. D2 has five and is dropped, the lowercase d3 is found, and its
    // quoted "a b" loses the quotes.
    options_.ReadOldList("Direct", old);
    EXPECT_EQ(old, (EntryList{{"a", "b", "c", "d", "e", "f"}, {"a b", "b", "c", "d", "e", ""}}));
}

// Entries of another number of fields are no list entries, but a caller that writes the list
// back gets them as the file holds them and writes them after the list, so none is lost.
TEST_F(OptionsFileTest, EntriesThatCannotBeReadAreGivenBackAndWrittenAfterTheList) {
    // The unquoted blanks in "Школа 5" and "Билайн Москва" split them, giving twelve fields.
    const std::string twelveFields = "MODEM,84951234567,Школа 5,0,1,Билайн Москва,0,24,Кернум,Общая";
    WriteFile(WindowsIniBytes("[DialList]\nItemsNumber=5\nI1=1,2,3,4,5,6,7,8,9,10\nI2=\nI3=DIRECT,COM5,x\nI4=" +
                              twelveFields + "\nI5=a,2,3,4,5,6,7,8,9,10\n"));
    EntryList read;
    StringList unreadable{"kept"};  // appended to, as the list is
    // I2 is empty, I3 has three fields and I4 has twelve. They come back as raw texts in key
    // order, after "kept".
    options_.ReadList("DialList", read, 10, &unreadable);
    const FieldList first{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    const FieldList fifth{"a", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    EXPECT_EQ(read, (EntryList{first, fifth}));
    EXPECT_EQ(unreadable, (StringList{"kept", "", "DIRECT,COM5,x", twelveFields}));

    // "kept" is removed so that only texts taken from the file are written back.
    unreadable.erase(unreadable.begin());
    ASSERT_TRUE(options_.WriteList("DialList", {fifth}, unreadable));
    platform::IniFile ini(path_);
    // The readable entry becomes I1, the three raw texts follow as I2 to I4, and the count covers
    // all four.
    EXPECT_EQ(ini.ReadSection("DialList"), (std::vector<platform::IniEntry>{{"ItemsNumber", "4"},
                                                                           {"I1", "a,2,3,4,5,6,7,8,9,10"},
                                                                           {"I2", ""},
                                                                           {"I3", "DIRECT,COM5,x"},
                                                                           {"I4", twelveFields}}));
}

TEST_F(OptionsFileTest, AHugeCountInTheFileIsNotTrusted) {
    // The value of I1 is in code page 1251 bytes and must read back as the UTF-8 text the test
    // expects.
    WriteFile("[OperatorList]\r\nItemsNumber=2000000000\r\nI1=\xC8\xE2\xE0\xED\r\n"
              "[DialList]\r\nItemsNumber=2147483647\r\n"
              "I2=1,2,3,4,5,6,7,8,9,10\r\n");
    StringList operators;
    options_.ReadStrings("OperatorList", operators);
    // A string list is capped at 100000 items, however large the count claims to be.
    ASSERT_EQ(operators.size(), 100000u);
    EXPECT_EQ(operators.front(), "Иван");
    EntryList devices;
    options_.ReadList("DialList", devices, 10);
    // Entry lists skip missing keys, so a count of INT_MAX with only I2 present gives one entry.
    EXPECT_EQ(devices.size(), 1u);
}

// The list is replaced in one write of the whole file, so a write that fails half way (here
// the disk runs full) leaves the old list as it was.
TEST_F(OptionsFileTest, AFailedListWriteKeepsTheOldListAndNamesTheFile) {
    ASSERT_TRUE(options_.WriteList("DialList", {kDevice}));
    const std::string before = ReadBytes(path_);
    platform::IniResult result;
    {
        // The size limit holds only inside the braces. Twenty entries exceed it, but the single
        // entry written before fits.
        FileSizeLimit limit(before.size() + 10);
        result = options_.WriteList("DialList", EntryList(20, kDevice));
    }
    EXPECT_FALSE(result);
    // The error text includes the file's path.
    EXPECT_NE(result.error.find(path_.string()), std::string::npos) << result.error;
    EXPECT_EQ(ReadBytes(path_), before);
    // Only Lorvenix.INI remains, so the temporary file from the failed write was removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1);  // no temporary file left

    // An entry the file cannot hold is refused before anything is written.
    FieldList withLineBreak = kDevice;
    // A line break cannot be stored in a single line of the file, so the whole list is refused and
    // the file keeps its previous bytes.
    withLineBreak[9] = "two\nlines";
    EXPECT_FALSE(options_.WriteList("DialList", {kDevice, withLineBreak}));
    EXPECT_EQ(ReadBytes(path_), before);
}

// A load reads from one snapshot; a write after it, ours or another program's, is seen by the
// next load and by every read of the settings object.
TEST_F(OptionsFileTest, ASnapshotReadsTheFileAsItWasAndTheNextOneSeesEveryWrite) {
    ASSERT_TRUE(options_.WriteInteger("RS232_Speed", 9600));
    ASSERT_TRUE(options_.WriteStrings("GroupList", {"Школы"}));
    // The snapshot is taken after the first two writes. Later writes change the file but not this
    // snapshot.
    const OptionsSnapshot before = options_.Snapshot();
    ASSERT_TRUE(options_.WriteInteger("RS232_Speed", 19200));
    ASSERT_TRUE(options_.WriteList("DialList", {kDevice}));

    EXPECT_EQ(before.ReadInteger("RS232_Speed", 0), 9600);
    EntryList none;
    before.ReadList("DialList", none, 10);
    EXPECT_TRUE(none.empty());
    StringList groups;
    before.ReadStrings("GroupList", groups);
    EXPECT_EQ(groups, StringList{"Школы"});

    // The settings object itself reads the current file, not any snapshot.
    EXPECT_EQ(options_.ReadInteger("RS232_Speed", 0), 19200);
    const OptionsSnapshot after = options_.Snapshot();
    EXPECT_EQ(after.ReadInteger("RS232_Speed", 0), 19200);
    EntryList devices;
    after.ReadList("DialList", devices, 10);
    EXPECT_EQ(devices, EntryList{kDevice});

    // The file is overwritten directly. The next snapshot sees the new values, while the earlier
    // snapshot "after" keeps its own.
    WriteFile("[Options]\r\nRS232_Speed=4800\r\nRS232_PortName=COM5\r\n");  // another program
    const OptionsSnapshot next = options_.Snapshot();
    EXPECT_EQ(next.ReadInteger("RS232_Speed", 0), 4800);
    EXPECT_EQ(next.ReadString("RS232_PortName", ""), "COM5");
    EXPECT_EQ(after.ReadInteger("RS232_Speed", 0), 19200);
}

TEST(OptionsWithoutFile, ReadsGiveDefaultsAndWritesFail) {
    // OpenIniFile is never called, so there is no file behind these reads and writes.
    TOptions options;
    EXPECT_EQ(options.ReadInteger("RS232_Speed", 19200), 19200);
    EXPECT_EQ(options.ReadString("RS232_PortName", "COM1"), "COM1");
    EntryList list;
    options.ReadList("DialList", list, 10);
    options.ReadOldList("Direct", list);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(options.WriteInteger("RS232_Speed", 1));
    EXPECT_FALSE(options.WriteList("DialList", {}));
    EXPECT_EQ(options.Snapshot().ReadInteger("RS232_Speed", 19200), 19200);
}

}  // namespace
