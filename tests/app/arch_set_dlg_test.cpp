// The archiver's hour-archive switch against the simulated archiver on a pseudo-terminal: the
// state it shows per version and flag, a switch written back, and the line given back on close.

#include <QLabel>
#include <QPushButton>

#include "app/arch_set_dlg.h"
#include "ports/port_manager.h"
#include "read_window_fixture.h"
#include "sim/meter_catalog.h"
#include "sim/simulator.h"
#include "support/simulator_patience.h"

using namespace std::chrono_literals;

namespace {

// The fixture opens the hour-archive dialog on a simulated archiver over a pseudo-terminal and
// reads the flag cell that the dialog writes straight from the device.
class ArchiverSwitch : public ReadWindowFixture {
protected:
    // The dialog on the archiver's line, shown without blocking, once its state is read.
    TArchSetDlg* OpenOn(sim::Simulator& archiver) {
        EXPECT_TRUE(archiver.StartPty());
        // Points the serial port name at the simulator's slave end before the dialog is created.
        RS232_PortName.Set(archiver.SlavePath());
        // The number of message boxes shown so far, so that a box raised by this dialog also ends
        // the wait.
        const size_t boxes = bridge.Messages().size();
        auto* dialog = new TArchSetDlg(main.get());
        dialog->show();
        EXPECT_TRUE(WaitUntil(
            [&] { return dialog->StateLabel->text() != "Ждите..." || bridge.Messages().size() > boxes; }));
        return dialog;
    }
    static sim::DeviceDescription ArchiverOf(uint16_t version, uint8_t flag) {
        sim::DeviceDescription archiver;
        archiver.series = "archiver";
        archiver.MakeArchiver(version, flag);
        archiver.announcePeriod = 60s;
        return archiver;
    }
    static uint8_t FlagOf(const sim::Simulator& archiver) {
        // Reads the hour flag from the simulated device's memory, not from the dialog.
        return archiver.Device().memory.at({sim::kHourFlagDevType, sim::kHourFlagDevAddr, sim::kHourFlagCell});
    }
};

TEST_F(ArchiverSwitch, AnArchiverThatRecordsHoursCanBeSwitchedOffAndOnAgain) {
    // Version 0x0102 is shown as 1.2, and flag 0xA5 has bit 0 set, so the state shows as on.
    sim::Simulator archiver(ArchiverOf(0x0102, 0xA5), Patience());
    TArchSetDlg* dialog = OpenOn(archiver);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Архиватор версии 1.2");
    EXPECT_EQ(dialog->StateLabel->text().toStdString(), "Включено");
    EXPECT_EQ(dialog->ButtonChangeSatate->text().toStdString(), "Выключить");
    ASSERT_TRUE(dialog->ButtonChangeSatate->isEnabled());

    // The flag is checked with no wait after the click, so the click must write it before it
    // returns.
    dialog->ButtonChangeSatate->click();
    EXPECT_EQ(FlagOf(archiver), 0xA4) << "bit 0 only";
    EXPECT_EQ(dialog->StateLabel->text().toStdString(), "Выключено");
    EXPECT_EQ(dialog->ButtonChangeSatate->text().toStdString(), "Включить");
    dialog->ButtonChangeSatate->click();
    EXPECT_EQ(FlagOf(archiver), 0xA5);
    EXPECT_EQ(dialog->StateLabel->text().toStdString(), "Включено");

    // Activated again (after a message box, say), it does not read again.
    const size_t exchanged = archiver.Log().Received().size();
    dialog->hide();
    dialog->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(archiver.Log().Received().size(), exchanged);

    dialog->close();
    // Taking the line again shows that the dialog released it, and the line is handed back right
    // after.
    Port* line = GlobalPortManager->GetSerialPort(archiver.SlavePath(), 19200, false);
    EXPECT_TRUE(line) << "the dialog gave its line back";
    GlobalPortManager->ReleasePort(line);
}

TEST_F(ArchiverSwitch, OldAndNewVersionsCannotBeSwitched) {
    {
        // Version 0x0101 is refused with a message, so the label keeps its waiting text and the
        // button stays disabled.
        sim::Simulator archiver(ArchiverOf(0x0101, 0x01), Patience());
        TArchSetDlg* dialog = OpenOn(archiver);
        ASSERT_EQ(bridge.Texts(), std::vector<std::string>{"Архиватор старой версии! Обратитесь к разработчику."});
        EXPECT_EQ(bridge.Messages()[0].caption, "СТАРАЯ ВЕРСИЯ");
        EXPECT_EQ(dialog->StateLabel->text().toStdString(), "Ждите...");
        EXPECT_FALSE(dialog->ButtonChangeSatate->isEnabled());
        dialog->close();
    }
    // Version 0x0201 with flag 0x00 still shows on, and its button stays disabled.
    sim::Simulator archiver(ArchiverOf(0x0201, 0x00), Patience());
    TArchSetDlg* dialog = OpenOn(archiver);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Архиватор версии 2.1");
    EXPECT_EQ(dialog->StateLabel->text().toStdString(), "Включено");
    EXPECT_FALSE(dialog->ButtonChangeSatate->isEnabled());
    dialog->close();
}

TEST_F(ArchiverSwitch, NoAnswerShowsAnError) {
    sim::Simulator archiver(sim::CatalogMeter(sim::Series::J, "1"), Patience());
    // With the no-answer fault queued 100 times, the state read ends in the error state and the
    // switch stays disabled.
    archiver.Faults().Push(sim::Fault::NoAnswer(), 100);
    TArchSetDlg* dialog = OpenOn(archiver);
    EXPECT_EQ(dialog->StateLabel->text().toStdString(), "Ошибка");
    EXPECT_FALSE(dialog->ButtonChangeSatate->isEnabled());
    dialog->close();
}

}  // namespace
