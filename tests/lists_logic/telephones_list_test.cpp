/*
 * Tests TelephonesList, which edits one of three INI lists chosen by mode: devices (DialList),
 * modems (ModemList) or current-data devices (CurDataList). The fixture writes entries with
 * WriteList and then builds the list through Services. Those services are the fixture's TOptions,
 * a counter for reloadModems, and a scripted editor fed from the answers queue that also records
 * each call in edits. In every entry, field 1 is the address and field 4 is the enabled flag "1"
 * or "0", which the list mirrors in row.checked. The tests cover duplicate checks on opening,
 * adding, changing and enabling, as well as bulk actions after a question, moves, search and
 * groups. They also cover copying to the current-data list, the closing question, and keeping
 * entries the list cannot show.
 */
#include "lists/logic/telephones_list.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "platform/ini_file.h"
#include "storage/list_loaders.h"
#include "support/recording_ui_bridge.h"
#include "support/temp_folder.h"
#include "support/windows_ini.h"

namespace {

using platform::MessageResult;

// Fields are kind, address, comment, gateway, enabled flag, then fixed values and the group at
// index 9. The device duplicate message prints the address and gateway as "COM1:0".
FieldList Device(const std::string& address, const std::string& gateway, const std::string& enabled,
                 const std::string& comment = "К", const std::string& kind = "DIRECT",
                 const std::string& group = "Общая") {
    return {kind, address, comment, gateway, enabled, "Не важно", "0", "24", "Кернум", group};
}

// A modem entry has 11 fields, with its operators at index 5; the modem duplicate test ignores
// operators.
FieldList Modem(const std::string& address, const std::string& enabled, const std::string& operators = "МТС") {
    return {"DIRECT", address, "М", "0", enabled, operators, "0", "24", "ATZ", "19200", "TR"};
}

// Full device messages in these tests are built as "address:gateway\n" followed by this line, then
// "\n" and the reason the caller passed.
const char* const kDeviceDuplicateLine =
    "Такая же комбинация COM порт:Шлюз, Номер телефона:Шлюз или TCP/IP Адрес:Порт:Шлюз уже есть у одного из "
    "включенных для опроса приборов.";

class TelephonesListTest : public ::testing::Test {
protected:
    void SetUp() override { options.OpenIniFile((folder.Path() / "Lorvenix.INI").string()); }

    // Every mode other than modem and current-data maps to DialList, which includes
    // kDeviceListMode.
    static const char* SectionOf(int mode) {
        return mode == kModemListMode ? "ModemList" : mode == kCurDataListMode ? "CurDataList" : "DialList";
    }
    // Writing first and then loading reproduces the window opening on a file that already holds
    // the entries.
    TelephonesList Open(int mode, const EntryList& entries) {
        EXPECT_TRUE(options.WriteList(SectionOf(mode), entries));
        return Load(mode);
    }
    // The list as the window opens it on the file as it stands.
    TelephonesList Load(int mode) {
        TelephonesList::Services services;
        services.options = &options;
        services.reloadModems = [this] { ++reloads; };
        // Each call is recorded with its isNew flag. An empty queue or a nullopt answer means the
        // user cancelled: the call returns false and the entry is left as it was. Otherwise the
        // entry is replaced by the answer, as if the user had typed it and confirmed.
        services.editEntry = [this](FieldList& entry, bool isNew) {
            edits.push_back({entry, isNew});
            if (answers.empty()) return false;
            std::optional<FieldList> answer = answers.front();
            answers.pop_front();
            if (!answer) return false;
            entry = *answer;
            return true;
        };
        return TelephonesList(mode, services);
    }
    static std::vector<bool> Checks(const TelephonesList& list) {
        std::vector<bool> checks;
        for (const ListRow& row : list.Rows()) checks.push_back(row.checked);
        return checks;
    }
    // at() throws for a row shorter than field, so a short row fails the test instead of reading
    // past the end.
    static std::vector<std::string> Column(const TelephonesList& list, size_t field) {
        std::vector<std::string> column;
        for (const ListRow& row : list.Rows()) column.push_back(row.entry.at(field));
        return column;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& message : bridge.Messages()) texts.push_back(message.text);
        return texts;
    }

    TempFolder folder;
    TOptions options;
    RecordingUiBridge bridge;
    int reloads = 0;
    // What the scripted editor confirms each time it opens (nothing: the user cancels).
    std::deque<std::optional<FieldList>> answers;
    std::vector<std::pair<FieldList, bool>> edits;
};

}  // namespace

TEST_F(TelephonesListTest, OpeningKeepsTheLastOfEnabledDuplicates) {
    const struct {
        const char* name;
        int mode;
        EntryList entries;
        std::vector<bool> checks;
        std::vector<std::string> messages;
    } cases[] = {
        {"same port and gateway", kDeviceListMode,
         {Device("COM1", "0", "1", "а"), Device("COM1", "0", "1", "б")},
         {false, true},
         {std::string("COM1:0\n") + kDeviceDuplicateLine + "\nОставляю только один прибор, а остальные исключаю!"}},
        {"three alike in the current-data list", kCurDataListMode,
         {Device("COM1", "0", "1", "а"), Device("COM1", "0", "1", "б"), Device("COM1", "0", "1", "в")},
         {false, false, true},
         {std::string("COM1:0\n") + kDeviceDuplicateLine + "\nОставляю только один прибор, а остальные исключаю!",
          std::string("COM1:0\n") + kDeviceDuplicateLine + "\nОставляю только один прибор, а остальные исключаю!"}},
        {"other gateways", kDeviceListMode, {Device("COM1", "1", "1"), Device("COM1", "2", "1")}, {true, true}, {}},
        {"other kinds", kDeviceListMode,
         {Device("10.0.0.5:10001", "0", "1", "а", "MODEM"), Device("10.0.0.5:10001", "0", "1", "б", "TCP_IP")},
         {true, true},
         {}},
        {"letter case of the address counts", kDeviceListMode, {Device("com1", "0", "1"), Device("COM1", "0", "1")},
         {true, true}, {}},
        {"a disabled duplicate is left alone", kDeviceListMode,
         {Device("COM1", "0", "0", "а"), Device("COM1", "0", "1", "б")},
         {false, true},
         {}},
        {"modems on one port whatever their operators", kModemListMode,
         {Modem("COM3", "1", "МТС"), Modem("COM3", "1", "Билайн")},
         {false, true},
         {"COM3\nТакой же COM порт или TCP/IP Адрес:Порт уже есть у одного из включенных для использования "
          "модемов.\nОставляю только один модем, а остальные исключаю!"}},
    };
    // All cases share one fixture and bridge, so only the messages raised after before belong to
    // the current case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = bridge.Messages().size();
        TelephonesList list = Open(c.mode, c.entries);
        // Among enabled rows with the same key, only the last one keeps its mark. Three alike
        // therefore give two messages, one for each row that is excluded.
        EXPECT_EQ(Checks(list), c.checks);
        const std::vector<std::string> texts = Texts();
        const std::vector<std::string> messages(texts.begin() + long(before), texts.end());
        EXPECT_EQ(messages, c.messages);
        // Excluding a duplicate counts as a change, so Modified is true exactly when a message was
        // shown.
        EXPECT_EQ(list.Modified(), !c.messages.empty());
        EXPECT_EQ(list.Current(), 0);
        // Field 4 of each entry is rewritten to match its mark, so a saved file agrees with the
        // check boxes.
        for (const ListRow& row : list.Rows()) EXPECT_EQ(row.entry.at(4), row.checked ? "1" : "0");
    }
    // Every duplicate message from these cases uses the same caption and the error icon.
    for (const auto& message : bridge.Messages()) {
        EXPECT_EQ(message.caption, "Не допустимое дублирование");
        EXPECT_EQ(message.icon, platform::MessageIcon::Error);
    }
}

// The two duplicate tests by themselves: a device compares its gateway too, a modem its line only;
// disabled rows and the excluded row never count.
TEST_F(TelephonesListTest, DeviceAndModemDuplicateTests) {
    // The list holds COM1 enabled and COM2 disabled. The device cases compare against these same
    // modem rows, whose gateway field is "0".
    TelephonesList list = Open(kModemListMode, {Modem("COM1", "1"), Modem("COM2", "0")});
    const struct {
        const char* name;
        bool modem;
        FieldList entry;
        int excludeRow;
        bool duplicate;
    } cases[] = {
        {"modem on an enabled modem's port", true, Modem("COM1", "0", "Билайн"), -1, true},
        {"modem on a disabled modem's port", true, Modem("COM2", "1"), -1, false},
        {"modem on its own row's port", true, Modem("COM1", "1"), 0, false},
        {"device with the same line and gateway", false, Device("COM1", "0", "1"), -1, true},
        {"device with the same line, another gateway", false, Device("COM1", "5", "1"), -1, false},
        {"device on a disabled row's line", false, Device("COM2", "0", "1"), -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = bridge.Messages().size();
        // excludeRow -1 compares the entry against every row, while 0 skips row 0, as when a row
        // is checked against the others while it is being changed. The reason is passed as the
        // message's last line.
        const bool duplicate = c.modem ? list.IsModemDuplicate(c.entry, c.excludeRow, "Причина")
                                       : list.IsDeviceDuplicate(c.entry, c.excludeRow, "Причина");
        EXPECT_EQ(duplicate, c.duplicate);
        ASSERT_EQ(bridge.Messages().size(), before + (c.duplicate ? 1 : 0));
        if (!c.duplicate) continue;
        EXPECT_EQ(bridge.Messages().back().text,
                  c.modem ? std::string("COM1\nТакой же COM порт или TCP/IP Адрес:Порт уже есть у одного из включенных для "
                                        "использования модемов.\nПричина")
                          : std::string("COM1:0\n") + kDeviceDuplicateLine + "\nПричина");
    }
}

TEST_F(TelephonesListTest, AddingADuplicateReopensTheEditorOnWhatWasEntered) {
    TelephonesList list = Open(kDeviceListMode, {Device("COM1", "0", "1")});
    // The first answer repeats COM1, so the editor reopens on it as an existing entry. The second
    // answer, COM2, is accepted, appended with its mark set, and becomes current.
    answers = {Device("COM1", "0", "1", "новый"), Device("COM2", "0", "1", "новый")};
    list.AddClick();
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_TRUE(edits[0].second) << "first as a new device";
    EXPECT_FALSE(edits[1].second) << "then as an existing one";
    EXPECT_EQ(edits[1].first, Device("COM1", "0", "1", "новый")) << "with the values entered";
    EXPECT_EQ(Texts().back(), std::string("COM1:0\n") + kDeviceDuplicateLine + "\nНевозможно добавить прибор!");
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"COM1", "COM2"}));
    EXPECT_EQ(Checks(list), (std::vector<bool>{true, true}));
    EXPECT_EQ(list.Current(), 1);
    EXPECT_TRUE(list.Modified());

    // A duplicate followed by a cancel adds nothing.
    answers = {Device("COM1", "0", "1"), std::nullopt};
    list.AddClick();
    EXPECT_EQ(list.Rows().size(), 2u) << "cancel drops the new entry";
}

TEST_F(TelephonesListTest, ChangingKeepsTheRowsStateAndRefusesDuplicates) {
    TelephonesList list = Open(kModemListMode, {Modem("COM1", "1"), Modem("COM2", "0"), Modem("COM3", "1")});
    EXPECT_FALSE(list.Modified());
    list.SetCurrent(1);
    // Row 1 is the disabled COM2. Changing it to COM3 clashes with the enabled row 2 and is
    // refused, and the editor then reopens. COM4 is accepted and stored with "0" although the
    // answer said "1", because the row's disabled state is kept.
    answers = {Modem("COM3", "1"), Modem("COM4", "1", "Билайн")};
    list.ChangeClick();
    EXPECT_EQ(Texts().back(),
              "COM3\nТакой же COM порт или TCP/IP Адрес:Порт уже есть у одного из включенных для использования "
              "модемов.\nНевозможно внести изменения!");
    EXPECT_EQ(list.Rows()[1].entry, Modem("COM4", "0", "Билайн")) << "a disabled modem stays disabled";
    EXPECT_FALSE(list.Rows()[1].checked);
    EXPECT_TRUE(list.Modified());

    answers = {std::nullopt};
    list.ChangeClick();
    EXPECT_EQ(list.Rows()[1].entry, Modem("COM4", "0", "Билайн")) << "cancel changes nothing";
}

TEST_F(TelephonesListTest, EnablingChecksAgainstTheRowsAlreadyEnabled) {
    // The device list opens sorted: COM1 "а", COM1 "б", COM2.
    TelephonesList list = Open(kDeviceListMode, {Device("COM2", "0", "1"), Device("COM1", "0", "0", "б"),
                                                 Device("COM1", "0", "1", "а")});
    list.OffAllButtonClick();
    EXPECT_EQ(Checks(list), (std::vector<bool>{false, false, false}));
    // Rows are enabled in order. Row 0 (COM1 "а") turns on first, so row 1 (COM1 "б") is refused
    // as its duplicate, while row 2 (COM2) turns on.
    list.OnAllButtonClick();
    EXPECT_EQ(Checks(list), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Texts().back(), std::string("COM1:0\n") + kDeviceDuplicateLine + "\nНевозможно включить прибор!");

    list.SetCurrent(1);
    // Row 1 stays refused while row 0 is enabled. Once row 0 is unchecked, row 1 can be enabled.
    list.ClickCheck(true);
    EXPECT_FALSE(list.Rows()[1].checked) << "the mark goes again on a duplicate";
    list.SetCurrent(0);
    list.ClickCheck(false);
    list.SetCurrent(1);
    list.ClickCheck(true);
    EXPECT_EQ(Checks(list), (std::vector<bool>{false, true, true}));
    for (const ListRow& row : list.Rows()) EXPECT_EQ(row.entry.at(4), row.checked ? "1" : "0");
}

TEST_F(TelephonesListTest, SelectedRowsAreEnabledDisabledAndDeletedAfterAsking) {
    TelephonesList list = Open(kDeviceListMode, {Device("COM1", "0", "0"), Device("COM2", "0", "0"),
                                                 Device("COM3", "0", "0"), Device("COM4", "0", "0")});
    // Rows 0 and 2 are selected. The first answer, No, enables nothing. The second, Yes, enables
    // both after a question captioned "Включить".
    list.SetSelected({true, false, true, false});
    bridge.Answer(MessageResult::No);
    list.UnBlockButtonClick();
    EXPECT_EQ(list.CheckedCount(), 0);
    bridge.Answer(MessageResult::Yes);
    list.UnBlockButtonClick();
    EXPECT_EQ(Checks(list), (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(bridge.Messages().back().caption, "Включить");
    list.SetSelected({false, false, true, false});
    const size_t asked = bridge.Messages().size();
    // With a single selected row, disabling happens without a question.
    list.BlockButtonClick();
    EXPECT_EQ(bridge.Messages().size(), asked) << "one row is disabled without asking";
    EXPECT_EQ(Checks(list), (std::vector<bool>{true, false, false, false}));

    list.SetSelected({false, true, false, true});
    list.SetCurrent(3);
    // The selected rows COM2 and COM4 are deleted after the question is answered Yes, which is
    // still the set answer. The current row 3 no longer exists, so the last remaining row becomes
    // current.
    list.KillClick();
    EXPECT_EQ(bridge.Messages().back().caption, "Удаление");
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"COM1", "COM3"}));
    EXPECT_EQ(list.Current(), 1) << "the last row when none follows";
}

TEST_F(TelephonesListTest, MovesSearchAndGroups) {
    TelephonesList modems = Open(kModemListMode, {Modem("COM1", "1"), Modem("COM2", "1")});
    // Up on the first row does nothing and leaves Modified false. Down then swaps rows 0 and 1,
    // and the current row, its selection and its mark all follow the moved row.
    modems.UpButtonClick();
    EXPECT_FALSE(modems.Modified()) << "the first row does not move up";
    modems.DownButtonClick();
    EXPECT_EQ(Column(modems, 1), (std::vector<std::string>{"COM2", "COM1"}));
    EXPECT_EQ(modems.Current(), 1);
    EXPECT_TRUE(modems.Rows()[1].selected);
    EXPECT_TRUE(modems.Rows()[1].checked) << "the mark moves with its row";

    TelephonesList devices = Open(kDeviceListMode, {Device("COM1", "0", "1", "Школа", "DIRECT", "Склады"),
                                                    Device("COM2", "0", "1", "Котельная"),
                                                    Device("COM3", "0", "1", "Школа №2", "DIRECT", "Склады")});
    // In device mode Down does not reorder the rows.
    devices.DownButtonClick();
    EXPECT_EQ(Column(devices, 1), (std::vector<std::string>{"COM1", "COM2", "COM3"})) << "the device list keeps its order";
    // The search matches text in any field and moves down from the current row. "Котел" finds the
    // comment in row 1, "Школа" from row 1 finds "Школа №2" in row 2, and searching up for "COM"
    // from row 2 finds the address in row 1.
    devices.SearchDownButtonClick("Котел");
    EXPECT_EQ(devices.Current(), 1);
    devices.SearchDownButtonClick("котел");
    EXPECT_EQ(devices.Current(), 1) << "case-sensitive; no match changes nothing";
    devices.SearchDownButtonClick("Школа");
    EXPECT_EQ(devices.Current(), 2);
    devices.SearchUpButtonClick("COM");
    EXPECT_EQ(devices.Current(), 1);
    // Group buttons act on the rows whose group field matches; row 1 belongs to "Общая" and keeps
    // its mark.
    devices.OffGroupButtonClick("Склады");
    EXPECT_EQ(Checks(devices), (std::vector<bool>{false, true, false}));
    devices.OnGroupButtonClick("Склады");
    EXPECT_EQ(Checks(devices), (std::vector<bool>{true, true, true}));
}

TEST_F(TelephonesListTest, ToCurrentListAppendsTheSelectedDevicesLastFirst) {
    // The current-data list already holds one entry before the copy.
    ASSERT_TRUE(options.WriteList("CurDataList", {Device("COM9", "0", "1")}));
    TelephonesList list = Open(kDeviceListMode, {Device("COM1", "0", "1"), Device("COM2", "0", "0"),
                                                 Device("COM3", "0", "1"), Device("COM4", "0", "1")});
    list.SetSelected({true, true, true, false});
    bridge.Answer(MessageResult::Yes);
    list.ToCurrentListClick();
    EntryList current;
    GetCurDataList(options, current);
    // Selected rows are appended after the existing entries, last selected first. The disabled
    // COM2 is copied with its "0" flag.
    EXPECT_EQ(current, (EntryList{Device("COM9", "0", "1"), Device("COM3", "0", "1"), Device("COM2", "0", "0"),
                                  Device("COM1", "0", "1")}));
    EXPECT_EQ(bridge.Messages().back().text, "Добавлено в список диспетчеризации");
    EXPECT_EQ(bridge.Messages().back().caption, "ТЕКУЩИЕ ДАННЫЕ");
    EXPECT_FALSE(list.Modified()) << "the device list itself is not changed";
}

TEST_F(TelephonesListTest, SavingAndTheClosingQuestion) {
    const struct {
        const char* name;
        bool change;
        MessageResult answer;
        bool closes, saved;
        size_t questions;
    } cases[] = {
        {"no change asks nothing", false, MessageResult::Yes, true, false, 0},
        {"yes saves", true, MessageResult::Yes, true, true, 1},
        {"no drops the changes", true, MessageResult::No, true, false, 1},
        {"cancel stays", true, MessageResult::Cancel, false, false, 1},
    };
    // Each case opens a fresh list from the file, and OffAllButtonClick is the change. MayClose
    // asks only if the list was modified. Yes saves the list, leaving COM1 stored as "0", and
    // triggers reloadModems once. No closes without saving. Cancel keeps the window open, so
    // Modified stays true.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reloads = 0;
        TelephonesList list = Open(kModemListMode, {Modem("COM1", "1")});
        if (c.change) list.OffAllButtonClick();
        bridge.Answer(c.answer);
        const size_t before = bridge.Messages().size();
        EXPECT_EQ(list.MayClose(), c.closes);
        ASSERT_EQ(bridge.Messages().size() - before, c.questions);
        if (c.questions) {
            const platform::MessageBoxRequest question = bridge.Messages().back();
            EXPECT_EQ(question.caption, "ВЫХОД");
            EXPECT_EQ(question.buttons, platform::MessageButtons::YesNoCancel);
            EXPECT_EQ(question.defaultButton, MessageResult::Yes);
        }
        EntryList saved;
        GetModemList(options, saved);
        EXPECT_EQ(saved, (EntryList{Modem("COM1", c.saved ? "0" : "1")}));
        EXPECT_EQ(reloads, c.saved ? 1 : 0) << "saving the modem list rebuilds the pool";
        EXPECT_EQ(list.Modified(), c.change && !c.saved);
    }
}

// A hand-edited file: entries the list cannot show (empty, too few fields, an operator and a
// comment typed without quotes, which split at their blanks) and counts that are no count.
// Every save keeps those entries after the rows, as the file held them.
TEST_F(TelephonesListTest, ASaveKeepsTheEntriesTheListCannotShow) {
    // Here the operator and the comment contain blanks without quotes, so they split into extra
    // fields and the entry no longer fits the list.
    const std::string unquoted = "MODEM,84951234567,Школа 5,0,1,Билайн Москва,0,24,Кернум,Общая";
    const auto device = [](const std::string& port) {
        return "DIRECT," + port + ",К,0,1,\"Не важно\",0,24,Кернум,Общая";
    };
    const auto modem = [](const std::string& port) { return "DIRECT," + port + ",М,0,1,МТС,0,24,ATZ,19200,TR"; };
    const struct {
        const char* name;
        int mode;
        std::string count;
    } cases[] = {
        {"devices", kDeviceListMode, "5"},
        {"modems", kModemListMode, "5"},
        {"current-data devices", kCurDataListMode, "5"},
        {"a count too large for a number", kDeviceListMode, "99999999999999999999"},
        {"a negative count", kModemListMode, "-5"},
        {"a count that is text", kCurDataListMode, "много"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto good = c.mode == kModemListMode ? modem : device;
        const std::string section = SectionOf(c.mode);
        // I2 is empty, I3 has too few fields and I4 is the unquoted entry; only I1 and I5 can be
        // shown. The declared count varies per case.
        WriteWindowsIni(folder.Path() / "Lorvenix.INI", "[" + section + "]\nItemsNumber=" + c.count + "\nI1=" +
                                                           good("COM1") + "\nI2=\nI3=DIRECT,COM5,x\nI4=" + unquoted +
                                                           "\nI5=" + good("COM2") + "\n");
        TelephonesList list = Load(c.mode);
        EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"COM1", "COM2"}));
        list.OffAllButtonClick();
        ASSERT_TRUE(list.SaveList());

        const std::vector<platform::IniEntry> saved =
            platform::IniFile(folder.Path() / "Lorvenix.INI").ReadSection(section);
        // The save writes the two rows as I1 and I2, then the three entries the list could not
        // show as I3 to I5, in their original order. ItemsNumber becomes 5 whatever count the file
        // held before, including an overlong, negative or text count.
        ASSERT_EQ(saved.size(), 6u);
        EXPECT_EQ(saved[0], (platform::IniEntry{"ItemsNumber", "5"}));
        EXPECT_EQ(std::vector<platform::IniEntry>(saved.begin() + 3, saved.end()),
                  (std::vector<platform::IniEntry>{{"I3", ""}, {"I4", "DIRECT,COM5,x"}, {"I5", unquoted}}));
        // Reopening shows only the two rows, both disabled as they were saved.
        const TelephonesList reopened = Load(c.mode);
        EXPECT_EQ(Column(reopened, 1), (std::vector<std::string>{"COM1", "COM2"}));
        EXPECT_EQ(Column(reopened, 4), (std::vector<std::string>{"0", "0"})) << "the rows as saved";
    }

    // Copying devices into the current-data list keeps that list's unreadable entries too.
    WriteWindowsIni(folder.Path() / "Lorvenix.INI", "[CurDataList]\nItemsNumber=2\nI1=" + device("COM7") +
                                                       "\nI2=" + unquoted + "\n");
    // The copied device goes in after the readable COM7 entry, and the unreadable entry moves to
    // the end as I3, making a count of 3.
    TelephonesList devices = Open(kDeviceListMode, {Device("COM1", "0", "1")});
    devices.SetSelected({true});
    bridge.Answer(MessageResult::Yes);
    devices.ToCurrentListClick();
    EXPECT_EQ(platform::IniFile(folder.Path() / "Lorvenix.INI").ReadSection("CurDataList"),
              (std::vector<platform::IniEntry>{{"ItemsNumber", "3"},
                                               {"I1", device("COM7")},
                                               {"I2", device("COM1")},
                                               {"I3", unquoted}}));
}

TEST_F(TelephonesListTest, TheCheckedDevicesForTheCurrentValues) {
    TelephonesList list = Open(kCurDataListMode, {Device("COM1", "0", "0"), Device("COM2", "0", "1")});
    // Only enabled rows are returned. With none enabled, the result is nullopt and the user is
    // told that no device is selected.
    EXPECT_EQ(list.CheckedEntries(), (std::vector<FieldList>{Device("COM2", "0", "1")}));
    list.OffAllButtonClick();
    EXPECT_EQ(list.CheckedEntries(), std::nullopt);
    EXPECT_EQ(bridge.Messages().back().text, "Ни один прибор не выбран");
    EXPECT_EQ(bridge.Messages().back().caption, "Диспетчеризация");
}
