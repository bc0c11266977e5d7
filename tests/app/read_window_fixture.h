#pragma once
// The reading window inside a real main window over a temporary program folder, the simulator
// at the other end of its line, and bounded waits that keep the event loop running.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/frm_main.h"
#include "app/main_globals.h"
#include "app/program_windows.h"
#include "app/read_form.h"
#include "platform/decimal_separator.h"
#include "platform/worker_register.h"
#include "qt_recording_bridge.h"
#include "storage/global_settings.h"
#include "support/windows_ini.h"

// Runs the event loop until the condition holds or the limit has passed; whether it held.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > limit.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

class ReadWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        InitMainGlobals();
        platform::SetDecimalSeparator(',');
        RTS_CTS_Active = false;  // a pseudo-terminal has no handshake lines
        ASSERT_TRUE(folder.isValid());
        if (const std::string ini = SettingsIni(); !ini.empty())
            WriteWindowsIni(Folder() + "/Lorvenix.INI", ini);
        main = std::make_unique<TfrmMain>(FolderPath() + "/", ProgramWindows());
        main->SetShutdownWait(50, std::chrono::milliseconds(100));
        main->show();
    }
    void TearDown() override {
        // A test that failed half way leaves no job behind to call into a window gone.
        for (MyBaseForm* child : main->OpenChildren()) child->CancelWork();
        WaitUntil([] { return platform::WorkerRegister::Global().Count() == 0; });
        for (MyBaseForm* child : main->OpenChildren()) delete child->Frame();
        main.reset();
        RS232_PortName.Set("COM1");
        RTS_CTS_Active = true;
    }

    // What "Lorvenix.INI" holds when the program starts; nothing by default.
    virtual std::string SettingsIni() const { return {}; }

    QString FolderPath() const { return folder.path(); }
    std::string Folder() const { return folder.path().toStdString(); }

    TRead* Open(int connectType) { return qobject_cast<TRead*>(main->OpenReadWindow(connectType)); }

    static std::string Memo(TRead* window) { return window->MessagesMemo->toPlainText().toStdString(); }
    static bool MemoHas(TRead* window, const std::string& text) { return Memo(window).find(text) != std::string::npos; }

    // Waits until the window's job has sent its last code.
    static bool JobEnded(TRead* window) {
        return WaitUntil([&] { return window->Reader == nullptr; }) &&
               platform::WorkerRegister::Global().WaitEmpty(std::chrono::seconds(10));
    }

    QTemporaryDir folder;
    QtRecordingBridge bridge;
    std::unique_ptr<TfrmMain> main;
};
