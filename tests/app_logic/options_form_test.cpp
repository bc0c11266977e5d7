/*
 * Tests the options form against the process-wide settings and the options file. LoadOptionsForm
 * turns the globals into the form's texts and flags. SaveOptionsForm checks speed, time-out,
 * attempts and connections in that order, and copies the port name and each passed number into the
 * globals before the next check. On the first refusal it returns that refusal without touching the
 * flags or writing the file. Only a form that passes every check has its flags applied and is
 * written through the TOptions, which the fixture points at a file in a temporary folder.
 */
#include "app/logic/options_form.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "ports/port_manager.h"
#include "storage/global_settings.h"
#include "storage/options_file.h"
#include "support/temp_folder.h"

namespace {

// The process-wide settings as a test compares them.
struct Settings {
    // The fields follow the order used by Current and by every braced case below, so aggregate
    // initializers list them the same way.
    std::string portName;
    int speed, dialTimeOut, dialMaxNum, maxConnections;
    bool rtsCts, readHours, curDataIfModem, oneDevice, archivator, dialList, currentDataList;
    bool operator==(const Settings&) const = default;
};

// Takes a snapshot of the globals in the field order of Settings; the port name is read through
// its Get accessor.
Settings Current() {
    return {RS232_PortName.Get(), RS232_Speed,    DialTimeOut,      DialMAXNum,
            GlobalMaxConnections, RTS_CTS_Active, ReadHourArchFlag, GlobalCurDataIfModemFlag,
            OnOneDevice,          OnArchivator,   OnDialList,       OnCurrentDataList};
}

// These are the values each test starts and ends with. GoodForm differs from every one of them, so
// a value still at kStart after a save shows it was not taken over.
const Settings kStart{"COM1", 19200, 200, 10, 16, true, true, false, true, true, true, true};

void SetSettings(const Settings& s) {
    RS232_PortName.Set(s.portName);
    RS232_Speed = s.speed;
    DialTimeOut = s.dialTimeOut;
    DialMAXNum = s.dialMaxNum;
    GlobalMaxConnections = s.maxConnections;
    RTS_CTS_Active = s.rtsCts;
    ReadHourArchFlag = s.readHours;
    GlobalCurDataIfModemFlag = s.curDataIfModem;
    OnOneDevice = s.oneDevice;
    OnArchivator = s.archivator;
    OnDialList = s.dialList;
    OnCurrentDataList = s.currentDataList;
}

// Reads in binary mode so the CRLF line ends reach the comparison unchanged.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class OptionsFormTest : public ::testing::Test {
protected:
    // Points the options at Lorvenix.INI inside this test's temporary folder.
    void SetUp() override {
        SetSettings(kStart);
        options.OpenIniFile(File().string());
    }
    // The settings are globals shared by the whole test binary, so they are put back for the tests
    // that run after this one.
    void TearDown() override { SetSettings(kStart); }
    std::filesystem::path File() const { return folder.Path() / "Lorvenix.INI"; }

    TempFolder folder;
    TOptions options;
};

// A form that passes every check and differs from kStart in every value.
OptionsForm GoodForm() {
    OptionsForm form;
    form.speed = "9600";
    form.portName = "COM12";
    form.dialTimeOut = "60";
    form.tryCount = "3";
    form.maxConnections = "4";
    form.rtsCts = false;
    form.readHourArch = false;
    form.curDataIfModem = true;
    form.onOneDevice = false;
    form.onArchivator = true;
    form.onDialList = false;
    form.onCurrentDataList = true;
    return form;
}

}  // namespace

TEST_F(OptionsFormTest, ShowsTheCurrentSettings) {
    // The values are mixed so that each flag maps to its own form field; a DialMAXNum of 5 must
    // show as tryCount "5".
    SetSettings({"/dev/ttyUSB0", 4800, 30, 5, 8, false, true, true, false, true, false, true});
    OptionsForm expected;
    expected.speed = "4800";
    expected.portName = "/dev/ttyUSB0";
    expected.dialTimeOut = "30";
    expected.tryCount = "5";
    expected.maxConnections = "8";
    expected.rtsCts = false;
    expected.readHourArch = expected.curDataIfModem = true;
    expected.onOneDevice = expected.onDialList = false;
    expected.onArchivator = expected.onCurrentDataList = true;
    EXPECT_EQ(LoadOptionsForm(), expected);
}

// The bounds are inclusive: 1 and 200 (time-out) or 100 (attempts, connections) pass, while 0, 201
// and 101 are refused. Speed 0 is refused, but 4800 and 1200 pass. A text that is not an integer,
// the empty text included, is refused with a different caption.
TEST_F(OptionsFormTest, ChecksInOrderTakingOverWhatPassedBeforeARefusalAndWritingNothing) {
    // These are the globals after a clean save of GoodForm.
    const Settings saved{"COM12", 9600, 60, 3, 4, false, false, true, false, true, false, true};
    // The refusing rows show the order of the checks. A speed refusal leaves even the port name at
    // kStart, and a time-out refusal already has COM12 and 9600. An attempts refusal has the
    // time-out 60, and a connections refusal has 3 attempts. Every refusal leaves the flags at
    // kStart.
    const struct {
        const char* name;
        void (*change)(OptionsForm&);
        std::optional<OptionsRefusal> refusal;
        Settings after;  // the settings in effect afterwards
    } cases[] = {
        {"all good", [](OptionsForm&) {}, std::nullopt, saved},
        {"limits low", [](OptionsForm& f) { f.dialTimeOut = f.tryCount = f.maxConnections = "1"; }, std::nullopt,
         {"COM12", 9600, 1, 1, 1, false, false, true, false, true, false, true}},
        {"limits high",
         [](OptionsForm& f) {
             f.dialTimeOut = "200";
             f.tryCount = f.maxConnections = "100";
         },
         std::nullopt, {"COM12", 9600, 200, 100, 100, false, false, true, false, true, false, true}},
        {"speed 4800", [](OptionsForm& f) { f.speed = "4800"; }, std::nullopt,
         {"COM12", 4800, 60, 3, 4, false, false, true, false, true, false, true}},
        {"speed 1200, no multiple of 2400 but a line speed", [](OptionsForm& f) { f.speed = "1200"; }, std::nullopt,
         {"COM12", 1200, 60, 3, 4, false, false, true, false, true, false, true}},
        {"speed 0", [](OptionsForm& f) { f.speed = "0"; },
         OptionsRefusal{"Speed must be 19200,38400,57600,115200", "OPTIONS", OptionsControl::Speed}, kStart},
        {"time-out 0", [](OptionsForm& f) { f.dialTimeOut = "0"; },
         OptionsRefusal{"Время ожидания соединения должно быть от 1 до 200", "OPTIONS", OptionsControl::ModemTimeOut},
         {"COM12", 9600, 200, 10, 16, true, true, false, true, true, true, true}},
        {"time-out 201", [](OptionsForm& f) { f.dialTimeOut = "201"; },
         OptionsRefusal{"Время ожидания соединения должно быть от 1 до 200", "OPTIONS", OptionsControl::ModemTimeOut},
         {"COM12", 9600, 200, 10, 16, true, true, false, true, true, true, true}},
        {"attempts 0", [](OptionsForm& f) { f.tryCount = "0"; },
         OptionsRefusal{"Количество повторных попыток соединения должно быть от 1 до 100", "OPTIONS",
                        OptionsControl::TryCount},
         {"COM12", 9600, 60, 10, 16, true, true, false, true, true, true, true}},
        {"attempts 101", [](OptionsForm& f) { f.tryCount = "101"; },
         OptionsRefusal{"Количество повторных попыток соединения должно быть от 1 до 100", "OPTIONS",
                        OptionsControl::TryCount},
         {"COM12", 9600, 60, 10, 16, true, true, false, true, true, true, true}},
        {"connections 0", [](OptionsForm& f) { f.maxConnections = "0"; },
         OptionsRefusal{"Количество одновременных соединений должно быть от 1 до 100", "OPTIONS",
                        OptionsControl::MaxConnections},
         {"COM12", 9600, 60, 3, 16, true, true, false, true, true, true, true}},
        {"connections 101", [](OptionsForm& f) { f.maxConnections = "101"; },
         OptionsRefusal{"Количество одновременных соединений должно быть от 1 до 100", "OPTIONS",
                        OptionsControl::MaxConnections},
         {"COM12", 9600, 60, 3, 16, true, true, false, true, true, true, true}},
        {"time-out not a number", [](OptionsForm& f) { f.dialTimeOut = "6o"; },
         OptionsRefusal{"\"6o\" не является целым числом", "Лорвеникс", OptionsControl::ModemTimeOut},
         {"COM12", 9600, 200, 10, 16, true, true, false, true, true, true, true}},
        {"connections empty", [](OptionsForm& f) { f.maxConnections = ""; },
         OptionsRefusal{"\"\" не является целым числом", "Лорвеникс", OptionsControl::MaxConnections},
         {"COM12", 9600, 60, 3, 16, true, true, false, true, true, true, true}},
        {"two refusals: the first wins", [](OptionsForm& f) { f.tryCount = f.maxConnections = "0"; },
         OptionsRefusal{"Количество повторных попыток соединения должно быть от 1 до 100", "OPTIONS",
                        OptionsControl::TryCount},
         {"COM12", 9600, 60, 10, 16, true, true, false, true, true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from kStart with no file, so the existence check shows whether this
        // save wrote one.
        SetSettings(kStart);
        std::filesystem::remove(File());
        OptionsForm form = GoodForm();
        c.change(form);
        EXPECT_EQ(SaveOptionsForm(form, options), c.refusal);
        EXPECT_EQ(Current(), c.after);
        EXPECT_EQ(std::filesystem::exists(File()), !c.refusal) << "a refusal writes nothing";
    }
}

TEST_F(OptionsFormTest, WritesTheKeysInOrderAndTheyReadBack) {
    ASSERT_EQ(SaveOptionsForm(GoodForm(), options), std::nullopt);
    // The file has an [Options] section, CRLF line ends and flags written as 0 or 1. The key order
    // is port name, speed, time-out, attempts, three flags, connections, then the remaining four
    // flags.
    EXPECT_EQ(ReadFile(File()),
              "[Options]\r\nRS232_PortName=COM12\r\nRS232_Speed=9600\r\nDialTimeOut=60\r\nDialMAXNum=3\r\n"
              "RTS_CTS_Active=0\r\nReadHourArchFlag=0\r\nGlobalCurDataIfModemFlag=1\r\nGlobalMaxConnections=4\r\n"
              "OnOneDevice=0\r\nOnArchivator=1\r\nOnDialList=0\r\nOnCurrentDataList=1\r\n");

    // Saved again over the file, every key keeps its line and takes the new value.
    OptionsForm again = GoodForm();
    again.portName = "/dev/ttyUSB1";
    again.onOneDevice = again.rtsCts = true;
    ASSERT_EQ(SaveOptionsForm(again, options), std::nullopt);
    // A fresh TOptions reads from disk, so the values come from what was written and not from the
    // instance that saved.
    TOptions reread;
    reread.OpenIniFile(File().string());
    EXPECT_EQ(reread.ReadString("RS232_PortName", ""), "/dev/ttyUSB1");
    EXPECT_EQ(reread.ReadInteger("RTS_CTS_Active", -1), 1);
    EXPECT_EQ(reread.ReadInteger("OnOneDevice", -1), 1);
    EXPECT_EQ(reread.ReadInteger("GlobalMaxConnections", -1), 4);
}

TEST_F(OptionsFormTest, AFileThatCannotBeWrittenIsReportedByName) {
    // This folder is never created, so the save cannot write; the refusal names the path and gives
    // no control to focus.
    options.OpenIniFile((folder.Path() / "missing-folder" / "Lorvenix.INI").string());
    const std::optional<OptionsRefusal> refusal = SaveOptionsForm(GoodForm(), options);
    ASSERT_TRUE(refusal);
    EXPECT_NE(refusal->text.find("missing-folder"), std::string::npos) << refusal->text;
    EXPECT_EQ(refusal->caption, "Лорвеникс");
    EXPECT_EQ(refusal->focus, OptionsControl::None);
}

// Lines handed out before the save are still in use by their jobs: saving leaves them out and
// working, and the new cap on connections applies to the lines taken afterwards.
TEST_F(OptionsFormTest, SavingLeavesTheLinesThatAreOutAlone) {
    TPortManager manager;
    Port* line = manager.GetSocket("127.0.0.1:1");
    ASSERT_NE(line, nullptr);

    OptionsForm form = GoodForm();
    // The cap of one is below the one line already out, and saving it must not take that line
    // back.
    form.maxConnections = "1";
    ASSERT_EQ(SaveOptionsForm(form, options), std::nullopt);
    EXPECT_EQ(manager.GetSocket("127.0.0.1:1"), nullptr) << "the line is still out under its address";
    EXPECT_EQ(manager.GetSocket("127.0.0.1:2"), nullptr) << "the new cap of one line is reached";
    // Stopping the held line after the save checks that it was neither freed nor replaced.
    line->Stop();
    EXPECT_TRUE(line->stopped) << "the line the job holds is still a live object";

    // Raising the cap to two makes room for a second address beside the line still held.
    form.maxConnections = "2";
    ASSERT_EQ(SaveOptionsForm(form, options), std::nullopt);
    Port* second = manager.GetSocket("127.0.0.1:2");
    EXPECT_NE(second, nullptr);
    // Both lines go back to the manager before it is destroyed.
    manager.ReleasePort(second);
    manager.ReleasePort(line);
}
