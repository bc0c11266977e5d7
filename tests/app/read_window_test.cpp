// The reading window with the simulator at the other end: whole readings over a serial line
// and TCP/IP that fill every field and write the files the read job writes, a stop during a
// slow transfer, a close during a reading, the archiver found or not, downloaded and cleared,
// the gateway field, the history, and the command-line TCP/IP mode's exit code.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <map>
#include <optional>

#include "e2e/day_samples.h"
#include "e2e/hour_samples.h"
#include "e2e/reading.h"
#include "e2e/sample_records.h"
#include "app/caption_button.h"
#include "app/cur_data.h"
#include "app/logic/device_data_param.h"
#include "ports/port_manager.h"
#include "full_meter.h"
#include "read_window_fixture.h"
#include "sim/archiver_stream.h"
#include "sim/journal_records.h"
#include "sim/meter_catalog.h"
#include "support/current_values_meter.h"
#include "support/event_loop_wait.h"
#include "support/loopback_peer.h"
#include "support/pty_pair.h"
#include "support/recording_ui_bridge.h"
#include "support/simulator_patience.h"
#include "support/temp_folder.h"

using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;


// Every file of a folder with its bytes, but for the program's own settings files.
std::map<std::string, std::string> ArchiveFiles(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "History.INI" && name != "Lorvenix.INI") files[name] = FileBytes(entry.path());
    }
    return files;
}

class ReadWindow : public ReadWindowFixture, public testing::WithParamInterface<LineKind> {};

TEST_P(ReadWindow, AWholeReadingFillsEveryFieldAndWritesWhatTheJobWrites) {
    const LineKind kind = GetParam();
    // What the read job itself writes for the meter, on a line of the same kind.
    TempFolder reference;
    {
        RecordingUiBridge direct;
        sim::Simulator device(FullMeter(), Patience());
        ReadingOptions options;
        options.line = kind, options.readAll = true, options.readHours = true;
        options.connectType = kind == LineKind::Serial ? 0 : 2;
        const ReadingResult result = ReadDevice(device, reference.Path(), options);
        ASSERT_TRUE(result.ended);
    }
    platform::SetUiBridge(&bridge);

    sim::Simulator device(FullMeter(), Patience());
    TRead* window = Open(kind == LineKind::Serial ? 0 : 2);
    ASSERT_TRUE(window);
    std::string address;
    if (kind == LineKind::Serial) {
        ASSERT_TRUE(device.StartPty());
        address = device.SlavePath();
    } else {
        ASSERT_TRUE(device.StartTcp());
        address = "127.0.0.1:" + std::to_string(device.TcpPort());
    }
    window->DialNumber->setCurrentText(QString::fromStdString(address));
    window->HourDataCheckBox->setChecked(true);
    window->ReadAllButton->click();
    ASSERT_TRUE(JobEnded(window)) << Memo(window);

    EXPECT_TRUE(MemoHas(window, "Передача данных завершена без ошибок")) << Memo(window);
    EXPECT_EQ(window->Result(), kResultOk);
    EXPECT_EQ(window->DeviceName->text().toStdString(), kNumber);
    for (QLineEdit* field : {window->HourFile, window->DayFile, window->HourBeginDate,
                             window->HourEndDate, window->DayBeginDate, window->DayEndDate, window->MonthBeginDate,
                             window->MonthEndDate, window->JurnalDateTimeEdit})
        EXPECT_FALSE(field->text().isEmpty()) << field->objectName().toStdString() << "\n" << Memo(window);
    EXPECT_EQ(window->MonthBeginDate->text().toStdString(), "Отсутствует");
    EXPECT_TRUE(window->MonthFile->text().isEmpty()) << "the meter keeps no month archive";
    EXPECT_TRUE(window->ReadAllButton->isEnabled() && window->ReadButton->isEnabled());
    EXPECT_TRUE(window->TypeSelectGroup->isEnabled());
    EXPECT_EQ(window->Channel, nullptr);

    const auto written = ArchiveFiles(FolderPath().toStdString());
    EXPECT_EQ(written, ArchiveFiles(reference.Path()));
    EXPECT_GE(written.size(), 5u);

    // The port or address is remembered, and the window opened for the kind used last finds it.
    window->CloseForm();
    ASSERT_TRUE(WaitUntil([&] { return main->OpenChildren().isEmpty(); }));
    TRead* again = Open(5);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ConnectType, kind == LineKind::Serial ? 0 : 2);
    EXPECT_EQ(again->DialNumber->currentText().toStdString(), address);
}

INSTANTIATE_TEST_SUITE_P(Lines, ReadWindow, testing::Values(LineKind::Serial, LineKind::Tcp),
                         [](const auto& info) { return info.param == LineKind::Serial ? "Serial" : "Tcp"; });

class ReadWindowStops : public ReadWindowFixture {
protected:
    // Closed; freed once the event loop that closed it has returned.
    static bool Gone(const QPointer<TRead>& window) { return window.isNull() || window->IsClosed(); }
    // A slow meter on loopback: each answer waits, so the reading is still running when stopped.
    TRead* StartSlowReading(sim::Simulator& device) {
        EXPECT_TRUE(device.StartTcp());
        TRead* window = Open(2);
        window->DialNumber->setCurrentText(QString::fromStdString("127.0.0.1:" + std::to_string(device.TcpPort())));
        window->ReadAllButton->click();
        EXPECT_TRUE(WaitUntil([&] { return MemoHas(window, "Номер прибора получен"); })) << Memo(window);
        return window;
    }
};

TEST_F(ReadWindowStops, CancelDuringASlowTransferStopsTheJobAndASecondPressCloses) {
    sim::Simulator device(FullMeter(), Patience(500ms, {.baud = 0, .turnaround = 150ms}));
    TRead* window = StartSlowReading(device);
    ASSERT_TRUE(window->Reader);
    EXPECT_FALSE(window->ReadAllButton->isEnabled());
    window->Exit->click();
    ASSERT_TRUE(JobEnded(window)) << Memo(window);
    EXPECT_FALSE(window->IsClosed()) << "the first press stops the reading only";
    EXPECT_FALSE(MemoHas(window, "Передача данных завершена без ошибок")) << Memo(window);
    EXPECT_NE(window->Result(), kResultOk);
    EXPECT_TRUE(window->ReadAllButton->isEnabled());
    QPointer<TRead> guard(window);
    window->Exit->click();
    EXPECT_TRUE(WaitUntil([&] { return Gone(guard); }));
}

TEST_F(ReadWindowStops, ClosingDuringAReadingWaitsForTheJobsEnd) {
    sim::Simulator device(FullMeter(), Patience(500ms, {.baud = 0, .turnaround = 150ms}));
    TRead* window = StartSlowReading(device);
    QPointer<TRead> guard(window);
    EXPECT_FALSE(window->CloseForm()) << "a running job keeps the window";
    EXPECT_TRUE(window->CloseRequested);
    EXPECT_FALSE(window->IsClosed());
    EXPECT_TRUE(WaitUntil([&] { return Gone(guard); })) << "the job's end closes the window";
    EXPECT_TRUE(platform::WorkerRegister::Global().WaitEmpty(10s));
}

// A close of the window that waits, and the work it waits for ends while the box refusing the
// gateway field is open: the close comes once the box is answered, not inside it, where the
// window would be freed under the handler that opened the box.
enum class WaitedWork { ReadingLeftByFocus, CurrentValuesThenReadPress };

class RefusalDuringAWaitingClose : public ReadWindowStops, public testing::WithParamInterface<WaitedWork> {};

TEST_P(RefusalDuringAWaitingClose, TheCloseComesAfterTheBox) {
    const char* const refusal = "Вы ввели неправильное число. Должно быть от 1 до 255";
    const bool reading = GetParam() == WaitedWork::ReadingLeftByFocus;
    std::optional<LoopbackListener> unanswered;
    std::optional<sim::Simulator> device;
    TRead* window = Open(2);
    if (reading) {
        // The reading's connect hangs, so its line is not connected when "Отмена" comes.
        unanswered.emplace(0);
        unanswered->FillBacklog();
        window->DialNumber->setCurrentText(QString::fromStdString(unanswered->ConnectString()));
        window->ReadAllButton->click();
        ASSERT_TRUE(window->Reader);
        ASSERT_TRUE(WaitUntil([&] { return MemoHas(window, "Устанавливаем канал связи"); })) << Memo(window);
    } else {
        device.emplace(CurrentValuesMeter("7"), Patience());
        ASSERT_TRUE(device->StartTcp());
        device->Faults().Push(sim::Fault::Delay(2s), 1);
        window->DialNumber->setCurrentText(QString::fromStdString("127.0.0.1:" + std::to_string(device->TcpPort())));
        window->ClearButton->click();
        QPointer<TCurData> values = window->CurDataForm.data();
        ASSERT_TRUE(values);
        ASSERT_TRUE(WaitUntil([&] { return values && values->Cycle().PollRunning(); }));
    }
    QPointer<TRead> guard(window);
    window->GateNumberEdit->setText("abc");

    bool closedInsideTheBox = false;
    // The hook holds this test's locals; a box opened after the test (the field still refused
    // when the main window goes) must not reach them.
    struct HookScope {
        QtRecordingBridge& bridge;
        ~HookScope() { bridge.WhileOpen(nullptr); }
    } hookScope{bridge};
    bridge.WhileOpen([&](const platform::MessageBoxRequest& request) {
        if (request.text != refusal) return;
        // The modal box lets events through until the work has ended and what its end queued
        // has run: the close's turn of the loop, then the turn that frees a closed window.
        EXPECT_TRUE(WaitFor([&] {
            return guard.isNull() || (!guard->Reader && !guard->CurDataForm &&
                                      platform::WorkerRegister::Global().Count() == 0);
        }));
        for (int turn = 0; turn < 2; ++turn) {
            bool ran = false;
            QTimer::singleShot(0, main.get(), [&ran] { ran = true; });
            EXPECT_TRUE(WaitFor([&] { return ran; }));
        }
        closedInsideTheBox = Gone(guard);
    });

    // "Отмена" asks the close; it waits for the reading or the current values.
    window->Exit->click();
    ASSERT_TRUE(window->CloseRequested);
    if (reading) {
        // The field loses the focus to whatever window takes the activation next.
        QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(window->GateNumberEdit, &focusOut);
    } else {
        window->ReadAllButton->click();
    }
    ASSERT_EQ(bridge.Texts(), std::vector<std::string>{refusal});
    EXPECT_FALSE(closedInsideTheBox);
    ASSERT_FALSE(guard.isNull());
    EXPECT_EQ(window->Reader, nullptr) << "a refused number starts no reading";
    EXPECT_TRUE(WaitUntil([&] { return Gone(guard); })) << "the close asked meanwhile was lost";
}

INSTANTIATE_TEST_SUITE_P(Paths, RefusalDuringAWaitingClose,
                         testing::Values(WaitedWork::ReadingLeftByFocus, WaitedWork::CurrentValuesThenReadPress),
                         [](const auto& info) {
                             return info.param == WaitedWork::ReadingLeftByFocus ? "ReadingLeftByFocus"
                                                                                  : "CurrentValuesThenReadPress";
                         });

TEST_F(ReadWindowStops, AnAddressNobodyListensOnEndsWithTheLinesFailure) {
    TRead* window = Open(2);
    window->DialNumber->setCurrentText("127.0.0.1:1");
    window->ReadButton->click();
    ASSERT_TRUE(JobEnded(window));
    EXPECT_TRUE(MemoHas(window, "Канал связи не устанавливает соединение")) << Memo(window);
    EXPECT_NE(window->Result(), kResultOk);
}

TEST_F(ReadWindowStops, AnEmptyAddressOrARefusedPortLeavesOnlyCancel) {
    TRead* tcp = Open(2);
    tcp->DialNumber->setCurrentText("");
    tcp->ReadAllButton->click();
    EXPECT_FALSE(tcp->Reader);
    EXPECT_TRUE(Memo(tcp).empty());
    EXPECT_FALSE(tcp->ReadAllButton->isEnabled() || tcp->ReadButton->isEnabled() || tcp->TypeSelectGroup->isEnabled());
    EXPECT_TRUE(tcp->Exit->isEnabled());
    tcp->CloseForm();
    ASSERT_TRUE(WaitUntil([&] { return main->OpenChildren().isEmpty(); }));

    // The port is out already: the port manager refuses it.
    Port* taken = GlobalPortManager->GetSerialPort("/dev/ttyS0", 19200, false);
    ASSERT_TRUE(taken);
    TRead* direct = Open(0);
    direct->DialNumber->setCurrentText("/dev/ttyS0");
    direct->ReadAllButton->click();
    EXPECT_FALSE(direct->Reader);
    EXPECT_TRUE(MemoHas(direct, "Ошибка открытия порта!"));
    EXPECT_FALSE(direct->ReadAllButton->isEnabled());
    GlobalPortManager->ReleasePort(taken);
}

TEST_F(ReadWindowStops, TheGatewayFieldTakesZeroToTwoHundredFiftyFiveAndPrefixesTheLines) {
    TRead* window = Open(2);
    window->GateNumberEdit->setText("300");
    window->GateNumberEditExit();
    ASSERT_EQ(bridge.Messages().size(), 1u);
    EXPECT_EQ(bridge.Messages()[0].text, "Вы ввели неправильное число. Должно быть от 1 до 255");
    EXPECT_EQ(bridge.Messages()[0].caption, "ОШИБКА ВВОДА");
    EXPECT_EQ(window->GateNumber, 0);
    EXPECT_TRUE(window->Label12->isHidden());

    window->GateNumberEdit->setText("007");
    window->GateNumberEditExit();
    EXPECT_EQ(window->GateNumber, 7);
    EXPECT_EQ(window->GateNumberEdit->text().toStdString(), "7");
    EXPECT_FALSE(window->Label12->isHidden());

    // Nobody listens: the job's lines carry the gateway number, but for the job's own ones.
    window->DialNumber->setCurrentText("127.0.0.1:1");
    window->ReadAllButton->click();
    ASSERT_TRUE(JobEnded(window));
    EXPECT_TRUE(MemoHas(window, "7: Устанавливаем канал связи")) << Memo(window);
    EXPECT_TRUE(MemoHas(window, "7: Канал связи не устанавливает соединение")) << Memo(window);
    EXPECT_TRUE(MemoHas(window, "\nЗакрываем канал связи")) << Memo(window);
}

// ---- the archiver ----

class ArchiverWindow : public ReadWindowFixture {
protected:
    const DaySample day = PlainDay({2, 3, 26, 0}, 1.5f, 100);
    sim::DeviceDescription Archiver() {
        const sim::Identity identity = sim::IdentityOf(sim::Series::J);
        sim::ArchivedMeter meter;
        meter.number = "777", meter.identValue = identity.value1;
        meter.days = {day.record};
        sim::DeviceDescription archiver = sim::ArchiverHolding(sim::DumpPackets({meter}));
        archiver.announcePeriod = 100ms;
        return archiver;
    }
    TRead* OpenOn(sim::Simulator& archiver) {
        EXPECT_TRUE(archiver.StartPty());
        RS232_PortName.Set(archiver.SlavePath());
        return Open(4);
    }
    std::vector<std::string> Questions() const {
        std::vector<std::string> texts;
        for (const auto& message : bridge.Messages())
            if (message.buttons == platform::MessageButtons::YesNo) texts.push_back(message.text);
        return texts;
    }
};

TEST_F(ArchiverWindow, TheLayoutHasNoKindNumberOrDialControls) {
    TRead* window = Open(4);
    EXPECT_EQ(window->windowTitle().toStdString(), "Лорвеникс из архиватора");
    EXPECT_TRUE(window->TypeSelectGroup->isHidden());
    EXPECT_TRUE(window->GroupBox5->isHidden());
    EXPECT_EQ(window->sGroupBox3->y(), 3);
    EXPECT_EQ(window->sLabel4->text().toStdString(), "Количество приборов:");
    EXPECT_TRUE(window->GateNumberEdit->isReadOnly());
    EXPECT_EQ(window->ClearButton->text().toStdString(), "&2. Очистить архив");
    EXPECT_FALSE(window->ReadButton->isEnabled());
    EXPECT_TRUE(window->ReadAllButton->isEnabled() && window->ClearButton->isEnabled());
}

TEST_F(ArchiverWindow, ADownloadNumbersItsLinesByDeviceAndThenClearingAsksOnce) {
    sim::Simulator archiver(Archiver(), Patience(300ms));
    TRead* window = OpenOn(archiver);
    window->ReadAllButton->click();
    ASSERT_TRUE(JobEnded(window)) << Memo(window);
    EXPECT_TRUE(MemoHas(window, "Проверяем наличие архиватора. Ждите...\nУстанавливаем канал связи\n")) << Memo(window);
    EXPECT_TRUE(MemoHas(window, "1: Номер прибора получен")) << Memo(window);
    EXPECT_TRUE(MemoHas(window, "Передача данных завершена без ошибок")) << Memo(window);
    EXPECT_EQ(window->GateNumberEdit->text().toStdString(), "1");
    EXPECT_EQ(window->DeviceName->text().toStdString(), "777");
    EXPECT_EQ(window->Result(), kResultOk);
    const std::string dayFile = FileBytes(fs::path(Folder()) / window->DayFile->text().toStdString());
    EXPECT_NE(dayFile.find(WithCrLf(day.dayLine)), std::string::npos) << dayFile;

    // The simulated archiver announces itself once a session; the clearing meets the same
    // archiver content on a fresh line.
    sim::Simulator again(Archiver(), Patience(300ms));
    ASSERT_TRUE(again.StartPty());
    RS232_PortName.Set(again.SlavePath());
    bridge.Answer({platform::MessageResult::Yes});
    window->ClearButton->click();
    EXPECT_EQ(Questions(), std::vector<std::string>{"Очистить архиватор?"});
    EXPECT_TRUE(MemoHas(window, "Архиватор очищен.")) << Memo(window);
    EXPECT_TRUE(again.Device().archives.at(sim::kDumpCommand).records.empty()) << "the archiver is empty";
    EXPECT_FALSE(window->ReadButton->isEnabled());
    EXPECT_TRUE(window->ReadAllButton->isEnabled() && window->ClearButton->isEnabled());
}

TEST_F(ArchiverWindow, WithoutADownloadHereClearingAsksASecondTimeAndNoKeepsTheArchives) {
    sim::Simulator archiver(Archiver(), Patience(300ms));
    TRead* window = OpenOn(archiver);
    bridge.Answer({platform::MessageResult::Yes, platform::MessageResult::No});
    window->ClearButton->click();
    ASSERT_EQ(Questions().size(), 2u);
    EXPECT_NE(Questions()[1].find("будут потеряны"), std::string::npos);
    EXPECT_FALSE(MemoHas(window, "Архиватор очищен."));
    EXPECT_FALSE(archiver.Device().archives.at(sim::kDumpCommand).records.empty());

    bridge.Answer({platform::MessageResult::Yes, platform::MessageResult::Yes});
    window->ClearButton->click();
    EXPECT_TRUE(MemoHas(window, "Архиватор очищен.")) << Memo(window);
    EXPECT_TRUE(archiver.Device().archives.at(sim::kDumpCommand).records.empty());
}

TEST_F(ArchiverWindow, ASilentPortHasNoArchiver) {
    PtyPair silent;
    RS232_PortName.Set(silent.SlavePath());
    TRead* window = Open(4);
    window->ReadAllButton->click();
    EXPECT_FALSE(window->Reader);
    ASSERT_FALSE(bridge.Messages().empty());
    EXPECT_EQ(bridge.Messages().back().text, "Архиватор не найден!");
    EXPECT_EQ(bridge.Messages().back().caption, "ОШИБКА СВЯЗИ");
    EXPECT_EQ(Memo(window), "Проверяем наличие архиватора. Ждите...\nАрхиватор не найден!");
    EXPECT_TRUE(window->ReadAllButton->isEnabled() && window->ClearButton->isEnabled());
    EXPECT_FALSE(window->ReadButton->isEnabled());
    // The line went back: the port can be had again.
    Port* again = GlobalPortManager->GetSerialPort(silent.SlavePath(), 19200, false);
    EXPECT_TRUE(again);
    GlobalPortManager->ReleasePort(again);
}

// ---- the main window and the command line ----

TEST_F(ReadWindowStops, TheMainWindowsButtonsOpenTheReadingWindow) {
    main->btnDirectConnect->click();
    ASSERT_EQ(main->OpenChildren().size(), 1);
    auto* window = qobject_cast<TRead*>(main->OpenChildren().front());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->ConnectType, 0) << "no history: the direct kind";
    EXPECT_EQ(window->windowTitle().toStdString(), "Лорвеникс через прямое соединение");
    window->CloseForm();
    ASSERT_TRUE(WaitUntil([&] { return main->OpenChildren().isEmpty(); }));

    bridge.Answer({platform::MessageResult::Yes});
    main->btnArchivator->click();
    ASSERT_EQ(main->OpenChildren().size(), 1);
    EXPECT_EQ(qobject_cast<TRead*>(main->OpenChildren().front())->ConnectType, 4);
}

class CommandLineReading : public ReadWindowFixture {
protected:
    // Runs mode I against the port; when the window appears, presses "Считать всё", waits for
    // the job's end and presses "Отмена".
    void RunModeI(uint16_t port) {
        ASSERT_TRUE(main->ParseCommandLine("/I /X127.0.0.1 /U" + std::to_string(port)));
        // The window of the mode exists once the main window has opened it.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [this, &poll] {
            auto* window = qobject_cast<TRead*>(CmdLineReadForm.data());
            if (!window || window->IsClosed()) return;
            poll.stop();
            EXPECT_EQ(window->windowTitle().toStdString(), "Лорвеникс через TCP/IP");
            EXPECT_EQ(window->DialNumber->currentText().toStdString(), "127.0.0.1:" + CmdLineTcpPort);
            window->ReadAllButton->click();
            EXPECT_TRUE(JobEnded(window)) << Memo(window);
            window->Exit->click();
        });
        poll.start();
        main->FormActivate();
        // The program ends once the window has closed, from the event loop.
        EXPECT_TRUE(WaitUntil([this] { return !main->isVisible(); }));
    }
};

TEST_F(CommandLineReading, ModeIEndsWithZeroAfterAGoodReading) {
    sim::Simulator device(FullMeter(), Patience());
    ASSERT_TRUE(device.StartTcp());
    RunModeI(device.TcpPort());
    EXPECT_EQ(ProgramExitCode, 0);
    EXPECT_FALSE(ArchiveFiles(Folder()).empty());
}

TEST_F(CommandLineReading, ModeIWithNoDeviceAtTheAddressEndsWithThree) {
    // Nothing listens on port 1 of the loopback: the line fails at once. (A device that takes
    // the connection and stays silent ends the same way, after the line's long time-outs.)
    RunModeI(1);
    EXPECT_EQ(ProgramExitCode, 3);
    EXPECT_TRUE(ArchiveFiles(Folder()).empty());
}

}  // namespace

namespace {

TEST_F(ReadWindowStops, CurrentValuesOpenOnceForTheMeterAtHandAndCloseWithTheWindow) {
    sim::Simulator device(FullMeter(), Patience());
    ASSERT_TRUE(device.StartTcp());
    TRead* window = Open(2);
    const std::string address = "127.0.0.1:" + std::to_string(device.TcpPort());
    window->DialNumber->setCurrentText(QString::fromStdString(address));
    window->ClearButton->click();
    ASSERT_TRUE(window->CurDataForm);
    QPointer<TCurData> values = window->CurDataForm.data();
    EXPECT_EQ(main->OpenChildren().size(), 2);
    window->ClearButton->click();
    EXPECT_EQ(window->CurDataForm.data(), values.data()) << "one current-values window per reading window";
    EXPECT_EQ(main->OpenChildren().size(), 2);
    EXPECT_EQ(window->DialNumber->itemText(0).toStdString(), address) << "the address joins the history";

    // Closing the reading window first ends the current values' polling and closes them.
    QPointer<TRead> guard(window);
    window->CloseForm();
    EXPECT_TRUE(WaitUntil([&] { return Gone(guard); }));
    EXPECT_TRUE(values.isNull() || values->IsClosed());
    EXPECT_TRUE(WaitUntil([] { return platform::WorkerRegister::Global().Count() == 0; }));
}

}  // namespace

namespace {

// What the person typed or chose stays what the window goes by: the gateway field at every
// press, the kind chosen once, a typed number that happens to be in the history.
class ReadWindowInput : public ReadWindowFixture {
protected:
    std::string SettingsIni() const override { return "[OperatorList]\nItemsNumber=2\nI1=МТС\nI2=Билайн\n"; }
};

TEST_F(ReadWindowInput, EveryPressChecksTheGatewayField) {
    sim::Simulator device(FullMeter(), Patience());
    ASSERT_TRUE(device.StartTcp());
    TRead* window = Open(2);
    window->DialNumber->setCurrentText(QString::fromStdString("127.0.0.1:" + std::to_string(device.TcpPort())));
    for (const char* bad : {"300", "abc", "-1"}) {
        window->GateNumberEdit->setText(bad);
        for (int press = 0; press < 2; ++press) {
            const size_t before = bridge.Messages().size();
            window->ReadAllButton->click();
            EXPECT_EQ(window->Reader, nullptr) << bad << ", press " << press;
            ASSERT_EQ(bridge.Messages().size(), before + 1) << bad;
            EXPECT_EQ(bridge.Messages().back().text, "Вы ввели неправильное число. Должно быть от 1 до 255");
        }
    }
    window->GateNumberEdit->setText("0");
    window->ReadAllButton->click();
    EXPECT_NE(window->Reader, nullptr);
    ASSERT_TRUE(JobEnded(window)) << Memo(window);
}

TEST_F(ReadWindowInput, OpenedForAPollRowBehindAGatewayShowsTheGatewayAtOnce) {
    DeviceDataParam device;
    device.ConnectType = 2;
    device.Address = "127.0.0.1:1";
    device.GateField = "3";
    auto* window = new TRead(main.get(), &device);
    window->ShowForm();
    EXPECT_TRUE(window->Label12->isVisibleTo(window));
    EXPECT_EQ(window->GateNumberEdit->text().toStdString(), "3");
    window->CloseForm();
}

TEST_F(ReadWindowInput, ClickingTheKindAlreadyChosenKeepsWhatTheWindowShows) {
    TRead* window = Open(2);
    window->MessagesMemo->appendPlainText("Передача данных завершена без ошибок");
    window->DeviceName->setText("A17");
    window->TypeButtons->button(2)->click();
    EXPECT_TRUE(MemoHas(window, "Передача данных завершена без ошибок"));
    EXPECT_EQ(window->DeviceName->text().toStdString(), "A17");
    window->TypeButtons->button(0)->click();
    EXPECT_EQ(Memo(window), "") << "a change of kind starts the window over";
    EXPECT_EQ(window->DeviceName->text().toStdString(), "");
}

TEST_F(ReadWindowInput, OnlyANumberPickedFromTheListBringsItsOperator) {
    TRead* window = Open(1);
    window->DialNumber->addItem("5550000", 1);
    window->DialNumber->addItem("5551234", 2);
    window->DialNumber->setCurrentIndex(0);
    window->OperatorListComboBox->setCurrentIndex(0);
    // Typed, then left: the box finds the number among its items, but nobody picked it.
    QLineEdit* edit = window->DialNumber->lineEdit();
    edit->setText("5551234");
    emit edit->textEdited(edit->text());
    emit edit->editingFinished();
    EXPECT_EQ(window->OperatorListComboBox->currentIndex(), 0);
    // Picked from the open list.
    window->DialNumber->showPopup();
    window->DialNumber->hidePopup();
    emit window->DialNumber->activated(window->DialNumber->findText("5551234"));
    EXPECT_EQ(window->OperatorListComboBox->currentText().toStdString(), "Билайн");
}

}  // namespace
