/*
 * Tests LoadProgramSettings, which sets the program's setting globals from an options file and
 * uses defaults for what is missing or unreadable. The Settings struct gathers the twelve globals
 * into one value that can be compared, and Scramble fills them, before each load, with values no
 * file gives, so a setting the loader skipped would show. A further test checks that loading and
 * the settings dialog's form keep the same range rule for each number. Another checks that the
 * main window loads the file from its own folder. Each test ends by reloading the defaults for the
 * tests that follow.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/caption_button.h"
#include "app/frm_main.h"
#include "app/logic/options_form.h"
#include "app/main_globals.h"
#include "app/program_settings.h"
#include "storage/global_settings.h"
#include "storage/options_file.h"
#include "support/recording_ui_bridge.h"

namespace {

// The field order must match both Current() and kDefaults, because all three use the same
// positional order.
struct Settings {
    std::string portName;
    int speed;
    bool rtsCts;
    int dialTimeOut;
    int dialMaxNum;
    bool readHours;
    bool curDataIfModem;
    int maxConnections;
    bool oneDevice, archivator, dialList, currentDataList;
    // The defaulted comparison checks the fields one by one, in declaration order.
    bool operator==(const Settings&) const = default;
};

Settings Current() {
    return {RS232_PortName.Get(), RS232_Speed,      RTS_CTS_Active,           DialTimeOut,
            DialMAXNum,           ReadHourArchFlag, GlobalCurDataIfModemFlag, GlobalMaxConnections,
            OnOneDevice,          OnArchivator,     OnDialList,               OnCurrentDataList};
}

// Values no file gives, so that a setting left alone by the loader shows.
void Scramble() {
    RS232_PortName.Set("stale");
    // The chained assignment gives -99 to all four numbers at once.
    RS232_Speed = DialTimeOut = DialMAXNum = GlobalMaxConnections = -99;
    RTS_CTS_Active = ReadHourArchFlag = OnOneDevice = OnArchivator = OnDialList = OnCurrentDataList = false;
    GlobalCurDataIfModemFlag = true;
}

// Positional, in Settings' field order: port, speed, RTS/CTS, dial timeout, tries, hour archives,
// current data by modem, connections, then the four flags.
const Settings kDefaults{"COM1", 19200, true, 200, 10, true, false, 16, true, true, true, true};

void WriteFile(const QString& path, const std::string& text) {
    // Binary mode writes the "\r\n" line ends exactly as given.
    std::ofstream file(path.toStdString(), std::ios::binary);
    file << text;
}

}  // namespace

// Across the cases, "0X10" is read as 16 for DialTimeOut, OnArchivator=-1 counts as on, and the
// section name "[options]" matches in lower case. Texts such as "fast", an empty value or "yes"
// keep the default, while the port name takes any text.
TEST(ProgramSettings, LoadedFromTheSettingsFileWithDefaultsForWhatIsMissing) {
    const struct {
        const char* name;
        std::optional<std::string> file;  // none: no file at all
        Settings expected;
    } cases[] = {
        {"no file", std::nullopt, kDefaults},
        {"no Options section", "[DialList]\r\nItemsNumber=0\r\n", kDefaults},
        {"every key",
         "[Options]\r\nRS232_PortName=COM7\r\nRS232_Speed=9600\r\nRTS_CTS_Active=0\r\nDialTimeOut=60\r\n"
         "DialMAXNum=3\r\nReadHourArchFlag=0\r\nGlobalCurDataIfModemFlag=1\r\nGlobalMaxConnections=4\r\n"
         "OnOneDevice=0\r\nOnArchivator=0\r\nOnDialList=0\r\nOnCurrentDataList=0\r\n",
         {"COM7", 9600, false, 60, 3, false, true, 4, false, false, false, false}},
        {"hexadecimal numbers, flags as any non-zero number, names in any case",
         "[options]\r\nrs232_speed=0x4B00\r\nDialTimeOut=0X10\r\nOnDialList=2\r\nOnArchivator=-1\r\n"
         "GlobalCurDataIfModemFlag=0x1\r\nOnOneDevice=0x0\r\n",
         {"COM1", 19200, true, 16, 10, true, true, 16, false, true, true, true}},
        {"values that are not whole numbers keep the default",
         "[Options]\r\nRS232_Speed=fast\r\nDialMAXNum=\r\nOnCurrentDataList=yes\r\nRS232_PortName=/dev/ttyUSB0\r\n",
         {"/dev/ttyUSB0", 19200, true, 200, 10, true, false, 16, true, true, true, true}},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath("Lorvenix.INI");
        // The file is written only when the case gives one; the "no file" case leaves the path
        // absent.
        if (example.file) WriteFile(path, *example.file);
        TOptions options;
        options.OpenIniFile(path.toStdString());
        // The scramble comes after the file is opened and right before the load, so only the load
        // itself can restore each value.
        Scramble();
        LoadProgramSettings(options);
        EXPECT_TRUE(Current() == example.expected);
        // Loading never creates the file: it exists afterwards only when the case wrote it.
        EXPECT_EQ(QFileInfo::exists(path), example.file.has_value()) << "nothing is written while loading";
    }
    LoadProgramSettings(TOptions());  // back to the defaults for the tests that follow
}

// One rule for every numeric setting: a value read from the file is taken when the settings
// dialog accepts it and is the setting's default otherwise; the dialog then shows the value in
// use.
TEST(ProgramSettings, ANumberTheSettingsDialogRefusesIsReadAsTheDefault) {
    const struct {
        const char* key;
        // A pointer to the form's text field for this setting, so one loop can check all four
        // settings.
        std::string OptionsForm::*edit;
        int defaultValue;
        std::vector<std::string> accepted, refused;
    } settings[] = {
        {"RS232_Speed", &OptionsForm::speed, 19200, {"1200", "1000", "2400", "9600", "115200"}, {"0", "-1", "-2400"}},
        {"DialTimeOut", &OptionsForm::dialTimeOut, 200, {"1", "60", "200"}, {"0", "201", "-1"}},
        {"DialMAXNum", &OptionsForm::tryCount, 10, {"1", "3", "100"}, {"0", "101", "-5"}},
        {"GlobalMaxConnections", &OptionsForm::maxConnections, 16, {"1", "4", "100"}, {"0", "101", "-2147483648"}},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("Lorvenix.INI");
    TOptions options;
    // One options object serves every case. The file is rewritten before each load, and each load
    // reads what is in it then.
    options.OpenIniFile(path.toStdString());
    for (const auto& setting : settings) {
        for (const bool accepted : {true, false}) {
            for (const std::string& text : accepted ? setting.accepted : setting.refused) {
                SCOPED_TRACE(std::string(setting.key) + "=" + text);
                WriteFile(path, "[Options]\r\n" + std::string(setting.key) + "=" + text + "\r\n");
                LoadProgramSettings(options);
                const OptionsForm shown = LoadOptionsForm();
                // An accepted text is shown exactly as written, for example "1200"; a refused one
                // shows the default, so "DialTimeOut=201" shows "200".
                EXPECT_EQ(shown.*setting.edit, accepted ? text : std::to_string(setting.defaultValue));

                OptionsForm typed = shown;
                typed.*setting.edit = text;
                // SaveOptionsForm gives back a value for each refused text and none for each
                // accepted one, the same split the loader makes.
                EXPECT_EQ(SaveOptionsForm(typed, options).has_value(), !accepted) << "the dialog keeps the same rule";
            }
        }
    }
    LoadProgramSettings(TOptions());
}

TEST(ProgramSettings, TheMainWindowLoadsThemFromItsFolderBeforeArrangingItsButtons) {
    InitMainGlobals();
    RecordingUiBridge bridge;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    WriteFile(folder.filePath("Lorvenix.INI"), "[Options]\r\nOnOneDevice=0\r\nRS232_PortName=COM3\r\n");
    ChildWindowMakers makers;
    // This maker returns no window; it is never asked for one here.
    makers.readWindow = [](MyBaseForm*, int, const std::optional<std::string>&) -> MyBaseForm* { return nullptr; };
    // Scrambled before the window is built, so the port name and button layout checked below can
    // only come from the file.
    Scramble();
    {
        TfrmMain main(folder.path() + "/", makers);
        // Building the main window makes its folder the current directory; the check compares
        // against the folder's canonical path.
        EXPECT_EQ(QDir::currentPath(), QDir(folder.path()).canonicalPath()) << "the program's folder is current";
        EXPECT_EQ(RS232_PortName.Get(), "COM3");
        EXPECT_TRUE(main.btnDirectConnect->isHidden());
        EXPECT_FALSE(main.btnArchivator->isHidden());
        // With OnOneDevice=0 the archivator button moves up to y 12, the same position the dialog
        // test expects.
        EXPECT_EQ(main.btnArchivator->y(), 12);
    }
    LoadProgramSettings(TOptions());
}
