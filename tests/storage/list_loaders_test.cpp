// The list loaders against settings files written as a Cyrillic Windows machine writes them
// (code page 1251, CR LF), in a temporary folder.

#include <gtest/gtest.h>

#include <string>

#include "storage/list_loaders.h"
#include "support/russian_order_names.h"
#include "support/temp_folder.h"
#include "support/windows_ini.h"

namespace {

// Each test gets its own temporary folder, with an options object bound to Lorvenix.INI inside it.
// WriteIni replaces the whole file with Windows-encoded content.
class ListLoadersTest : public ::testing::Test {
protected:
    // The file does not exist yet when it is opened. Each test writes it afterwards, and the
    // loaders read whatever it holds when they run.
    void SetUp() override { options_.OpenIniFile(path_.string()); }
    void WriteIni(std::string_view utf8) { WriteWindowsIni(path_, utf8); }

    // temp_ must be declared before path_, because path_ is initialised from temp_.Path().
    TempFolder temp_;
    const std::filesystem::path path_ = temp_.Path() / "Lorvenix.INI";
    TOptions options_;
};

// kStale is put into a list before loading. Tests that expect it to be gone show that the loader
// replaced the list's contents instead of adding to them.
const FieldList kStale{"stale"};

// Device builds the ten-field entry that a converted old entry becomes. Fields 5 to 9 take the
// defaults "Не важно", 0, 24, "Кернум" and "Общая", and the gateway defaults to "0".
FieldList Device(const std::string& kind, const std::string& address, const std::string& comment,
                 const std::string& gateway = "0") {
    return {kind, address, comment, gateway, "1", "Не важно", "0", "24", "Кернум", "Общая"};
}

// The old sections are read only while the new one does not exist: a new section saved empty,
// or holding only entries that cannot be read, is what the list is.
TEST_F(ListLoadersTest, DeviceListsLoadTheirSectionOrWhileItIsMissingConvertTheOldOnes) {
    // D2 has only five fields, so it is dropped. The "Прямое:" prefix is removed from the address,
    // and the sixth field ("x", "y", "z") is replaced by the defaults.
    const std::string oldSections =
        "[Direct]\nDialNumber=2\nD1=DIRECT,Прямое:COM2,Котельная,0,1,x\nD2=DIRECT,COM9,\"five fields\",0,1\n"
        "[Modem]\nDialNumber=1\nD1=MODEM,84951234567,\"Школа №5\",2,1,\n"
        "[TCP_IP]\nDialNumber=1\nD1=TCP_IP,10.0.0.7:4001,Насосная,0,1,y\n"
        "[CurData]\nDialNumber=1\nD1=DIRECT,Прямое:COM4,Щит,0,1,z\n";
    // Converted in the order Direct, Modem, TCP_IP, then sorted.
    const EntryList convertedDial{Device("TCP_IP", "10.0.0.7:4001", "Насосная"),
                                  Device("MODEM", "84951234567", "Школа №5", "2"),
                                  Device("DIRECT", "COM2", "Котельная")};
    // [CurData] feeds only the current-data list, never the dial list.
    const EntryList convertedCurData{Device("DIRECT", "COM4", "Щит")};
    // An entry from the new section keeps its own values for operator, hours and group.
    const FieldList modem{"MODEM", "84951112233", "Баня", "0", "0", "МТС", "22", "6", "Кернум", "Север"};
    struct NewSections {
        std::string name, ini;
        EntryList dial, curData;
    };
    // The last case has one entry of nine fields and one of eleven. Both are unreadable, so the
    // lists are empty even when old sections exist.
    const NewSections newSections[] = {
        {"missing", "", {}, {}},
        {"empty", "[DialList]\nItemsNumber=0\n[CurDataList]\nItemsNumber=0\n", {}, {}},
        {"with entries",
         "[DialList]\nItemsNumber=2\nI1=MODEM,84951112233,Баня,0,0,МТС,22,6,Кернум,Север\n"
         "I2=DIRECT,COM1,Котельная,0,1,\"Не важно\",0,24,Кернум,Общая\n"
         "[CurDataList]\nItemsNumber=1\nI1=TCP_IP,10.0.0.9:4001,\"Тепловой пункт\",0,1,\"Не важно\",0,24,Кернум,Общая\n",
         {modem, Device("DIRECT", "COM1", "Котельная")},
         {Device("TCP_IP", "10.0.0.9:4001", "Тепловой пункт")}},
        {"with entries of the wrong count only",
         "[DialList]\nItemsNumber=1\nI1=DIRECT,COM1,a,0,1,b,0,24,Кернум\n"
         "[CurDataList]\nItemsNumber=1\nI1=DIRECT,COM1,\"a b\",0,1,b,0,24,Кернум,Общая,extra\n",
         {},
         {}},
    };
    for (const NewSections& sections : newSections) {
        // Every kind of new section is tried both with and without the old sections. The [Options]
        // tail keeps the file from being empty in the "missing" case.
        for (const bool withOld : {false, true}) {
            SCOPED_TRACE(sections.name + (withOld ? ", with old sections" : ", without old sections"));
            WriteIni((withOld ? oldSections : "") + sections.ini + "[Options]\nRS232_Speed=9600\n");
            // Only a completely absent new section allows conversion. An ItemsNumber=0 section
            // blocks it, just as readable entries do.
            const bool converted = withOld && sections.ini.empty();
            EntryList dial{kStale}, curData{kStale};
            GetDialList(options_, dial);
            GetCurDataList(options_, curData);
            EXPECT_EQ(dial, converted ? convertedDial : sections.dial);
            EXPECT_EQ(curData, converted ? convertedCurData : sections.curData);
        }
    }
}

// Loading with conversion must leave the file byte for byte as it was written.
TEST_F(ListLoadersTest, TheConversionIsNotWrittenBack) {
    const std::string ini = "[Direct]\nDialNumber=1\nD1=DIRECT,Прямое:COM2,Котельная,0,1,x\n";
    WriteIni(ini);
    EntryList dial;
    GetDialList(options_, dial);
    ASSERT_EQ(dial.size(), 1u);
    std::ifstream in(path_, std::ios::binary);
    // The comparison is on raw bytes, so a rewrite with the same meaning but a different encoding
    // or different line ends would still fail.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), WindowsIniBytes(ini));
}

// Only eleven-field entries are kept. I3 has ten fields and is handed back as its raw text. The
// tripled quotes in I1 read back as a field that keeps its quotes, and the quoted "МТС,Билайн"
// keeps its comma.
TEST_F(ListLoadersTest, ModemListKeepsEntriesOfElevenFields) {
    WriteIni(
        "[ModemList]\nItemsNumber=3\n"
        "I1=DIRECT,COM3,\"Первый модем\",0,1,\"\"\"Не важно\"\"\",8,20,ATZ,19200,TR\n"
        "I2=TCP_IP,10.0.0.5:4001,,0,0,\"МТС,Билайн\",0,24,AT&F,19200,IN\n"
        "I3=DIRECT,COM4,десять,0,1,x,0,24,ATZ,19200\n");
    EntryList modems{kStale};
    StringList unreadable{"stale"};
    GetModemList(options_, modems, &unreadable);
    // "stale" is gone, so the unreadable list was replaced rather than appended to.
    EXPECT_EQ(unreadable, StringList{"DIRECT,COM4,десять,0,1,x,0,24,ATZ,19200"});
    EXPECT_EQ(modems, (EntryList{{"DIRECT", "COM3", "Первый модем", "0", "1", "\"Не важно\"", "8", "20", "ATZ", "19200", "TR"},
                                 {"TCP_IP", "10.0.0.5:4001", "", "0", "0", "МТС,Билайн", "0", "24", "AT&F", "19200", "IN"}}));
}

// Operator and group names are added after whatever the list already holds, so a preset first item
// such as "Все" stays first.
TEST_F(ListLoadersTest, OperatorAndGroupNamesAreAppended) {
    WriteIni("[OperatorList]\nItemsNumber=2\nI1=МТС\nI2=Ростелеком\n[GroupList]\nItemsNumber=1\nI1=Школы района\n");
    StringList operators{"Все"};
    GetOperatorList(options_, operators);
    EXPECT_EQ(operators, (StringList{"Все", "МТС", "Ростелеком"}));
    StringList groups{"Общая"};
    GetGroupList(options_, groups);
    EXPECT_EQ(groups, (StringList{"Общая", "Школы района"}));
}

// Ё and ё come between Е and Ж, as in the Russian alphabet, whether the user's locale orders
// them or the program's own order does.
// Ё and ё come between Е and Ж, as in the Russian alphabet, whether the user's locale orders
// them or the program's own order does; letter case counts only between names equal without it.
TEST(DialListOrder, RussianOrderPutsYoBetweenYeAndZhe) {
    ExpectTestLocaleInstalled();
    EntryList list;
    // All entries share kind and address and differ only in the comment, so the comment order
    // alone decides the result.
    for (const std::string& comment : kRussianOrderShuffled) list.push_back(Device("DIRECT", "COM1", comment));
    SortDialList(list);
    std::vector<std::string> comments;
    for (const FieldList& entry : list) comments.push_back(entry[2]);
    EXPECT_EQ(comments, kRussianOrderSorted);
}

// CompareDialItems compares two entries of the list by index. Each pair is compared both ways to
// check that the order is antisymmetric.
TEST(DialListOrder, AddressThenCommentThenGatewayNumber) {
    struct Case {
        FieldList a, b;
        int sign;
    };
    // "COM10" sorts before "COM2" because '1' < '2' as text. A gateway of "x" counts as 0, which
    // is below 1. The extreme pair covers the whole int range, where the difference of the two
    // numbers would not fit in an int.
    const Case cases[] = {
        {Device("DIRECT", "COM10", "x"), Device("DIRECT", "COM2", "a"), -1},  // texts, not numbers
        {Device("DIRECT", "", "z"), Device("DIRECT", "COM1", "a"), -1},        // empty first
        {Device("DIRECT", "COM1", "Баня"), Device("DIRECT", "COM1", "Школа"), -1},
        {Device("DIRECT", "COM1", "a", "2"), Device("DIRECT", "COM1", "a", "10"), -1},  // numbers
        {Device("DIRECT", "COM1", "a", "x"), Device("DIRECT", "COM1", "a", "1"), -1},   // not a number: 0
        {Device("DIRECT", "COM1", "a", "-2147483648"), Device("DIRECT", "COM1", "a", "2147483647"), -1},
        {Device("MODEM", "COM1", "a", "3"), Device("DIRECT", "COM1", "a", "3"), 0},     // kind not compared
        {Device("DIRECT", "com1", "a"), Device("DIRECT", "COM1", "a"), 2},              // case counts: unequal
    };
    for (const Case& c : cases) {
        const EntryList list{c.a, c.b};
        const int forward = CompareDialItems(list, 0, 1);
        const int backward = CompareDialItems(list, 1, 0);
        const std::string label = c.a[1] + "/" + c.a[2] + "/" + c.a[3] + " vs " + c.b[1] + "/" + c.b[2] + "/" + c.b[3];
        // Sign 2 only requires the two entries not to compare equal, because the direction between
        // different letter cases is left open.
        if (c.sign == 2) {
            EXPECT_NE(forward, 0) << label;
        } else {
            // The result is reduced to -1, 0 or 1, because the comparison may return any
            // magnitude.
            EXPECT_EQ((forward > 0) - (forward < 0), c.sign) << label;
        }
        EXPECT_EQ((backward > 0) - (backward < 0), -((forward > 0) - (forward < 0))) << label;
    }

    // Sorting this list uses all three keys: address first, then comment, then the gateway as a
    // number (2 before 10).
    EntryList list{Device("DIRECT", "COM2", "a"), Device("DIRECT", "COM1", "b", "10"), Device("DIRECT", "COM1", "b", "2"),
                   Device("DIRECT", "COM10", "a"), Device("DIRECT", "COM1", "a")};
    SortDialList(list);
    EXPECT_EQ(list, (EntryList{Device("DIRECT", "COM1", "a"), Device("DIRECT", "COM1", "b", "2"),
                               Device("DIRECT", "COM1", "b", "10"), Device("DIRECT", "COM10", "a"),
                               Device("DIRECT", "COM2", "a")}));
}

}  // namespace
