#include "app/frm_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "app/about_box.h"
#include "app/caption_button.h"
#include "app/command_line.h"
#include "app/delay_form.h"
#include "app/logic/main_buttons.h"
#include "app/logic/shutdown_steps.h"
#include "app/logic/start_mode.h"
#include "app/main_globals.h"
#include "app/nested_events.h"
#include "app/program_settings.h"
#include "platform/ui_bridge.h"
#include "platform/worker_register.h"
#include "ports/port_manager.h"
#include "storage/global_settings.h"
#include "storage/options_file.h"

TfrmMain* frmMain = nullptr;

// The pictures are compiled into this library; a static library needs them registered by hand.
static void LoadPictures() { Q_INIT_RESOURCE(pictures); }

namespace {

constexpr int kClientWidth = 774;
constexpr int kClientHeight = 564;
constexpr int kHeaderHeight = 92;
constexpr int kStatusBarHeight = 19;
constexpr int kColumnWidth = 145;
constexpr int kOptionsColumnLeft = 143;
constexpr int kButtonLeft = 7;
constexpr int kButtonWidth = 130;
constexpr int kActivityButtonHeight = 50;
constexpr int kOptionButtonHeight = 40;
constexpr int kOptionButtonStep = 44;
constexpr int kSetupButtonTop = 364;
constexpr int kAboutLabelTop = 410;
const QColor kNavy(0, 0, 128);
const QColor kButtonPanelColour(128, 128, 255);
const QColor kOptionsPanelColour(96, 96, 255);
const char* const kCommandLineCaption = "ОШИБКА КОМАНДНОЙ СТРОКИ";
// A display that does not draw the wait box within this time does not hold the shutdown up.
constexpr std::chrono::milliseconds kWaitBoxDrawLimit{500};

void ProcessMessages() { QCoreApplication::processEvents(); }

// Processes what arrives for a short while, so a loop that waits for windows to go neither
// spins nor keeps them waiting.
void ProcessMessagesFor(std::chrono::milliseconds limit) {
    QEventLoop loop;
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    loop.exec();
}

QFrame* MakeColumn(QWidget* area, const QColor& colour) {
    auto* column = new QFrame(area);
    column->setAutoFillBackground(true);
    QPalette palette = column->palette();
    palette.setColor(QPalette::Window, colour);
    column->setPalette(palette);
    column->setMouseTracking(true);
    return column;
}

// Calls `then` with the window's result once, from the event loop, after the window has closed
// (or gone without closing: result 0). No loop waits for it: a close of the program meanwhile
// is carried out at once.
void WhenClosed(MyBaseForm* window, QObject* context, const std::function<void(int)>& then) {
    auto done = std::make_shared<bool>(false);
    const auto once = [done, then](int result) {
        if (std::exchange(*done, true)) return;
        then(result);
    };
    QObject::connect(window, &MyBaseForm::Closed, context, once, Qt::QueuedConnection);
    QObject::connect(window, &QObject::destroyed, context, [once] { once(0); }, Qt::QueuedConnection);
}

}  // namespace

TfrmMain::TfrmMain(const QString& programFolder, ChildWindowMakers windows)
    : MyBaseForm(MainWindowTag{}), windows_(std::move(windows)), programFolder_(programFolder) {
    frmMain = this;
    LoadPictures();
    // Archive files with bare names land in the program's folder; a failure leaves the
    // directory as it was.
    if (!programFolder.isEmpty()) QDir::setCurrent(programFolder);
    if (!Options) Options = std::make_unique<TOptions>();
    Options->OpenIniFile((programFolder + QStringLiteral("Lorvenix.INI")).toStdString());
    if (!GlobalPortManager) GlobalPortManager = new TPortManager;
    LoadProgramSettings(*Options);

    setWindowTitle(QStringLiteral("Лорвеникс"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);

    QStatusBar* bar = statusBar();
    bar->setFixedHeight(kStatusBarHeight);
    bar->setSizeGripEnabled(false);
    QFont boldFont = bar->font();
    boldFont.setBold(true);
    bar->setFont(boldFont);

    mdiArea_ = new QMdiArea;
    mdiArea_->setFrameShape(QFrame::NoFrame);
    mdiArea_->setBackground(kNavy);
    // A child window that closes hands the front to the one used before it, as a desktop
    // program's windows do, not to the oldest one.
    mdiArea_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(mdiArea_);
    // The header and the columns lie on the working area itself, under the child windows.
    QWidget* area = mdiArea_->viewport();
    BuildHeader(area);
    BuildButtonPanel(area);
    BuildOptionsPanel(area);

    ArrangeMainButtons();
    PlaceButtonPanels();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->availableGeometry();
        move(desktop.x() + (desktop.width() - width()) / 2, desktop.y() + (desktop.height() - height()) / 2);
    }
}

TfrmMain::~TfrmMain() {
    delete GlobalPortManager;
    GlobalPortManager = nullptr;
    if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::BuildHeader(QWidget* area) {
    HeadImage = new QLabel(area);
    HeadImage->setGeometry(0, 0, kClientWidth, kHeaderHeight);
    HeadImage->setPixmap(QPixmap(QStringLiteral(":/pictures/header.jpg")));
    HeadImage->setScaledContents(true);
}

void TfrmMain::BuildButtonPanel(QWidget* area) {
    ButtonPanel = MakeColumn(area, kButtonPanelColour);
    ButtonPanel->installEventFilter(this);

    btnDirectConnect = new CaptionButton(
        QStringLiteral("Один прибор"),
        QStringLiteral("Выберите этот пункт, если требуется опросить только один прибор."), ButtonPanel);
    btnArchivator = new CaptionButton(
        QStringLiteral("Архиватор"),
        QStringLiteral("Выберите этот пункт, если Вы считываете информацию из АРХИВАТОРА."), ButtonPanel);
    btnDialList = new CaptionButton(
        QStringLiteral("Опрос приборов  по списку"),
        QStringLiteral("Выберите этот пункт, если Вы хотите опросить несколько приборов по списку"), ButtonPanel);
    btnCurrentDataList = new CaptionButton(
        QStringLiteral("Текущие данные по списку (диспетчеризация)"),
        QStringLiteral("Выберите этот пункт, если требуется диспетчеризация нескольких приборов в реальном времени."),
        ButtonPanel);
    for (CaptionButton* button : {btnDirectConnect, btnArchivator, btnDialList, btnCurrentDataList})
        button->resize(kButtonWidth, kActivityButtonHeight);

    btnSetup = new CaptionButton(QStringLiteral(" Установки"), QStringLiteral("Настройки программы."), ButtonPanel);
    btnSetup->setGeometry(kButtonLeft, kSetupButtonTop, kButtonWidth, kOptionButtonHeight);

    AboutLabel = new QLabel(QStringLiteral("О программе"), ButtonPanel);
    QFont labelFont = AboutLabel->font();
    labelFont.setBold(true);
    AboutLabel->setFont(labelFont);
    AboutLabel->setCursor(Qt::PointingHandCursor);
    AboutLabel->adjustSize();
    AboutLabel->move((kColumnWidth - AboutLabel->width()) / 2, kAboutLabelTop);
    AboutLabel->installEventFilter(this);
    SetAboutLabelColour(Qt::white);

    connect(btnDirectConnect, &QPushButton::clicked, this, [this] { OpenReadWindow(5); });
    connect(btnArchivator, &QPushButton::clicked, this, [this] {
        if (AskArchiverConnected()) OpenReadWindow(4);
    });
    connect(btnDialList, &QPushButton::clicked, this, [this] { OpenDialListWindow(); });
    connect(btnCurrentDataList, &QPushButton::clicked, this, [this] { OpenDeviceListWindow(2); });
    connect(btnSetup, &QPushButton::clicked, this, &TfrmMain::OptionsButtonClick);
}

void TfrmMain::BuildOptionsPanel(QWidget* area) {
    OptionsPanel = MakeColumn(area, kOptionsPanelColour);
    OptionsPanel->installEventFilter(this);
    OptionsPanel->hide();

    btnEditDialList = new CaptionButton(
        QStringLiteral("Список приборов"),
        QStringLiteral("Выберите этот пункт, если Вы хотите изменить список приборов для дальнейшего "
                       "атоматического опроса"),
        OptionsPanel);
    GroupListButton = new CaptionButton(QStringLiteral("Список групп приборов"),
                                        QStringLiteral("Редактирование списка названий групп приборов"), OptionsPanel);
    ModemListButton = new CaptionButton(QStringLiteral("Список модемов"),
                                        QStringLiteral("Редактирование списка подключенных модемов"), OptionsPanel);
    OperatorListButton = new CaptionButton(
        QStringLiteral("Список операторов"),
        QStringLiteral("Редактирование списка операторов сотовых и проводных телефонных сетей"), OptionsPanel);
    MainOptionsButton = new CaptionButton(QStringLiteral("Другие настройки"), QStringLiteral("Другие настройки"),
                                          OptionsPanel);
    ArchSet = new CaptionButton(QStringLiteral("Настройка\nархиватора"),
                                QStringLiteral("Включить-Выключить чтение часовых архивов."), OptionsPanel);

    // Each button is shown once the window it opens is part of the program; the others keep
    // their places.
    const std::pair<CaptionButton*, bool> buttons[] = {
        {btnEditDialList, bool(windows_.deviceListWindow)},  {GroupListButton, bool(windows_.simpleListWindow)},
        {ModemListButton, bool(windows_.deviceListWindow)},  {OperatorListButton, bool(windows_.simpleListWindow)},
        {MainOptionsButton, bool(windows_.optionsDialog)},   {ArchSet, bool(windows_.archiverSwitchDialog)},
    };
    int top = kFirstButtonTop;
    for (const auto& [button, windowExists] : buttons) {
        button->setGeometry(kButtonLeft, top, kButtonWidth, kOptionButtonHeight);
        button->setVisible(windowExists);
        top += kOptionButtonStep;
    }

    connect(btnEditDialList, &QPushButton::clicked, this, [this] { OpenDeviceListWindow(0); });
    connect(GroupListButton, &QPushButton::clicked, this, [this] {
        OpenChild([this] {
            return windows_.simpleListWindow(this, QStringLiteral("Список групп приборов"), QStringLiteral("GroupList"));
        });
    });
    connect(ModemListButton, &QPushButton::clicked, this, [this] { OpenDeviceListWindow(1); });
    connect(OperatorListButton, &QPushButton::clicked, this, [this] {
        OpenChild([this] {
            return windows_.simpleListWindow(this, QStringLiteral("Список операторов"), QStringLiteral("OperatorList"));
        });
    });
    connect(MainOptionsButton, &QPushButton::clicked, this, [this] {
        windows_.optionsDialog(this);
        ArrangeMainButtons();
    });
    connect(ArchSet, &QPushButton::clicked, this, [this] {
        if (AskArchiverConnected()) windows_.archiverSwitchDialog(this);
    });
}

void TfrmMain::PlaceButtonPanels() {
    const int columnHeight = height() - kHeaderHeight - statusBar()->height();
    ButtonPanel->setGeometry(0, kHeaderHeight, kColumnWidth, columnHeight);
    OptionsPanel->setGeometry(kOptionsColumnLeft, kHeaderHeight, kColumnWidth, columnHeight);
}

void TfrmMain::ArrangeMainButtons() {
    CaptionButton* const buttons[] = {btnDirectConnect, btnArchivator, btnDialList, btnCurrentDataList};
    const std::vector<ActivityButtonPlace> places = ActivityButtonPlaces(
        {OnOneDevice, OnArchivator, OnDialList, OnCurrentDataList},
        {bool(windows_.readWindow), bool(windows_.readWindow), bool(windows_.dialListWindow),
         bool(windows_.deviceListWindow)});
    for (size_t i = 0; i < places.size(); ++i) {
        buttons[i]->move(kButtonLeft, places[i].top);
        buttons[i]->setVisible(places[i].shown);
    }
}

bool TfrmMain::AskArchiverConnected() {
    return platform::ShowMessage("Архиватор уже подключен к компьютеру?", "Архиватор", platform::MessageIcon::Question,
                                 platform::MessageButtons::YesNo,
                                 platform::MessageResult::No) == platform::MessageResult::Yes;
}

void TfrmMain::HideButtonPanels() {
    ButtonPanel->hide();
    OptionsPanel->hide();
    nested_events::ProcessPending();
}

void TfrmMain::ShowButtonPanels() {
    // Once the program is closing, nothing new may start: the columns stay hidden.
    if (closing_) {
        childClosedWhileClosing_ = true;
        return;
    }
    ButtonPanel->show();
    OptionsPanel->setVisible(OptionsPanelShown);
    activateWindow();
    setFocus();
    nested_events::ProcessPending();
}

void TfrmMain::ChildClosed(MyBaseForm*, int) { ShowButtonPanels(); }

void TfrmMain::OptionsButtonClick() {
    OptionsPanelShown = !OptionsPanelShown;
    OptionsPanel->setVisible(OptionsPanelShown);
}

MyBaseForm* TfrmMain::OpenChild(const std::function<MyBaseForm*()>& make) {
    if (closing_) return nullptr;
    // A window may ask its person something while it is being made; the program's close waits
    // until it has been made and shown, so no half-made window is closed.
    nested_events::HandlerScope handler;
    HideButtonPanels();
    MyBaseForm* window = make();
    if (!window) {
        ShowButtonPanels();
        return nullptr;
    }
    if (!isVisible()) show();
    window->ShowForm();
    return window;
}

MyBaseForm* TfrmMain::OpenReadWindow(int connectType) {
    if (!windows_.readWindow) return nullptr;
    return OpenChild([&] { return windows_.readWindow(this, connectType, std::nullopt); });
}

MyBaseForm* TfrmMain::OpenDeviceListWindow(int mode) {
    if (!windows_.deviceListWindow) return nullptr;
    return OpenChild([&] { return windows_.deviceListWindow(this, mode); });
}

MyBaseForm* TfrmMain::OpenDialListWindow() {
    if (!windows_.dialListWindow) return nullptr;
    return OpenChild([&] { return windows_.dialListWindow(this); });
}

QList<MyBaseForm*> TfrmMain::OpenChildren() const {
    QList<MyBaseForm*> children;
    for (QMdiSubWindow* frame : mdiArea_->subWindowList(QMdiArea::StackingOrder)) {
        auto* child = qobject_cast<MyBaseForm*>(frame->widget());
        if (child && !child->IsClosed()) children.append(child);
    }
    return children;
}

void TfrmMain::SetAboutLabelColour(const QColor& colour) {
    QPalette palette = AboutLabel->palette();
    palette.setColor(QPalette::WindowText, colour);
    AboutLabel->setPalette(palette);
}

void TfrmMain::ShowAboutBox() {
    AboutBox = new TAboutBox(nullptr, [this](const QColor& colour) { SetAboutLabelColour(colour); });
    AboutBox->setAttribute(Qt::WA_DeleteOnClose);
    AboutBox->exec();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == AboutLabel) {
        switch (event->type()) {
            case QEvent::Enter: SetAboutLabelColour(Qt::red); break;
            case QEvent::Leave: SetAboutLabelColour(Qt::white); break;
            case QEvent::MouseButtonRelease: ShowAboutBox(); return true;
            default: break;
        }
    } else if ((watched == ButtonPanel || watched == OptionsPanel) && event->type() == QEvent::MouseMove) {
        SetAboutLabelColour(Qt::white);
    }
    return MyBaseForm::eventFilter(watched, event);
}

void TfrmMain::changeEvent(QEvent* event) {
    MyBaseForm::changeEvent(event);
    // The mode runs from the event loop, not from inside the activation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !modeRun_)
        QMetaObject::invokeMethod(this, &TfrmMain::FormActivate, Qt::QueuedConnection);
}

bool TfrmMain::ParseCommandLine(const std::string& text) {
    AutoCloseFlag = false;
    const CommandLineOptions options = ParseCommandLineText(text);
    if (options.mode) {
        CmdLineMode = options.mode;
        AutoCloseFlag = options.autoClose;
    }
    if (options.portName) RS232_PortName.Set(*options.portName);
    if (options.address) CmdLineAddress = *options.address;
    if (options.tcpPort) CmdLineTcpPort = *options.tcpPort;
    return options.valid;
}

void TfrmMain::ReportModeUnavailable() {
    platform::ShowMessage(kWindowNotAvailableText, "Лорвеникс",
                          platform::MessageIcon::Information);
    ProgramExitCode = 3;
}

void TfrmMain::FormActivate() {
    if (modeRun_) return;
    modeRun_ = true;
    const StartModePlan plan = PlanForMode(CmdLineMode);
    const StartStep step = FirstStep(plan, bool(windows_.readWindow), bool(windows_.dialListWindow));
    if (step == StartStep::Nothing) return;
    if (step == StartStep::ReadAtOnce) {
        RunCommandLineReading(plan.connectType);
        return;
    }
    if (plan.askArchiver && !AskArchiverConnected()) {
        if (AutoCloseFlag) close();
        return;
    }
    MyBaseForm* window = nullptr;
    if (step == StartStep::ReportUnavailable) ReportModeUnavailable();
    else if (step == StartStep::OpenRead) window = OpenReadWindow(plan.connectType);
    else window = OpenDialListWindow();
    if (!AutoCloseFlag) return;
    if (!window) {
        close();
        return;
    }
    WhenClosed(window, this, [this](int) { close(); });
}

void TfrmMain::CenterOnScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QSize desktop = screen->geometry().size();
    move((desktop.width() - width()) / 2, (desktop.height() - height()) / 2);
}

void TfrmMain::RunCommandLineReading(int connectType) {
    const bool overModem = connectType == 1;
    if (CmdLineAddress.empty()) {
        platform::ShowMessage(CommandLineMissingAddressText(overModem), kCommandLineCaption, platform::MessageIcon::Information);
        ProgramExitCode = 3;
        close();
        return;
    }
    if (overModem) CenterOnScreen();
    if (!windows_.readWindow) {
        ReportModeUnavailable();
        close();
        return;
    }
    const std::string dialNumber = CommandLineDialNumber(overModem, CmdLineAddress, CmdLineTcpPort);
    CmdLineReadForm = OpenChild([&] {
        MyBaseForm* window = windows_.readWindow(this, connectType, dialNumber);
        if (window) window->setWindowTitle(QString::fromStdString(CommandLineWindowTitle(overModem)));
        return window;
    });
    if (!CmdLineReadForm) {
        ProgramExitCode = 3;
        close();
        return;
    }
    commandLineReading_ = true;
    WhenClosed(CmdLineReadForm, this, [this](int result) {
        EndCommandLineReading(result);
        AutoCloseFlag = true;
        close();
    });
}

void TfrmMain::EndCommandLineReading(int result) {
    if (!std::exchange(commandLineReading_, false)) return;
    ProgramExitCode = ExitCodeAfterCommandLineReading(result == kResultOk, ProgramExitCode);
}

void TfrmMain::RegisterThread(platform::WorkerThread* thread) {
    if (thread) platform::WorkerRegister::Global().RegisterThread(thread);
}

void TfrmMain::UnregisterThread(platform::WorkerThread* thread) {
    if (thread) platform::WorkerRegister::Global().UnregisterThread(thread);
}

void TfrmMain::SetShutdownWait(int rounds, std::chrono::milliseconds round) {
    shutdownRounds_ = rounds;
    shutdownRound_ = round;
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    if (!closing_ && nested_events::Running()) {
        // A handler below on the stack lets events through; the windows and jobs the shutdown
        // waits for can only end once it has returned, so the close is asked again after it.
        event->ignore();
        if (!std::exchange(closeAskedAgain_, true))
            nested_events::AfterHandlers(this, [this] {
                closeAskedAgain_ = false;
                close();
            });
        return;
    }
    if (closing_ || !FormClose()) {
        event->ignore();
        return;
    }
    MyBaseForm::closeEvent(event);
}

bool TfrmMain::FormClose() {
    if (OpenChildren().isEmpty()) {
        // Workers of windows already gone may still be ending; they must not outlive the lines.
        if (platform::WorkerRegister::Global().Count() > 0) EndWorkers();
        return true;
    }
    if (platform::ShowMessage("Вы действительно хотите закрыть программу?", "Завершение программы",
                              platform::MessageIcon::Question, platform::MessageButtons::YesNo,
                              platform::MessageResult::No) != platform::MessageResult::Yes)
        return false;
    // From here on nothing new starts, and the program ends unless a person keeps a window.
    closing_ = true;
    if (!AnswerClosesAhead()) {
        KeepRunning();
        return false;
    }
    // The box frees itself when it closes; whatever runs in the loops below must not leave
    // this a dangling pointer.
    const QPointer<TDelayForm> waitBox = new TDelayForm(this);
    waitBox->ShowDrawn(kWaitBoxDrawLimit);
    CancelChildren();
    EndWorkers();
    CloseChildren();
    // A job started while the windows were closing was never told to stop.
    if (platform::WorkerRegister::Global().Count() > 0) EndWorkers();
    if (waitBox) waitBox->Dismiss();
    return true;
}

// Every window's own question comes before any work is stopped, so that an answer that keeps a
// window keeps the whole program as it was, however long the work of another would have taken.
bool TfrmMain::AnswerClosesAhead() {
    // A window may close itself while a question is open, and be freed there.
    QList<QPointer<MyBaseForm>> children;
    for (MyBaseForm* child : OpenChildren()) children.append(child);
    for (const QPointer<MyBaseForm>& child : children)
        if (child && !child->IsClosed() && !child->AnswerCloseAhead()) return false;
    return true;
}

void TfrmMain::CancelChildren() {
    // Bounded as the wait for the workers is: a window whose work does not end in time is
    // closed by force afterwards, once its workers have been stopped.
    const auto deadline = std::chrono::steady_clock::now() + shutdownRounds_ * shutdownRound_;
    for (;;) {
        const QList<MyBaseForm*> children = OpenChildren();
        if (NextChildrenStep(!children.isEmpty(), std::chrono::steady_clock::now() >= deadline) !=
            ChildrenStep::AskNextToClose)
            return;
        // The one at the bottom of the stack first, as the desktop lists child windows.
        children.front()->CancelWork();
        ProcessMessagesFor(std::chrono::milliseconds(20));
    }
}

void TfrmMain::KeepRunning() {
    closing_ = false;
    for (MyBaseForm* child : OpenChildren()) child->ForgetCloseAnswer();
    // The columns come back as they would have when a window closed.
    if (std::exchange(childClosedWhileClosing_, false)) ShowButtonPanels();
}

void TfrmMain::EndWithoutWindow() {
    closing_ = true;
    // A command-line reading cut off with its window ends as one that did not succeed.
    EndCommandLineReading(CmdLineReadForm ? CmdLineReadForm->Result() : 0);
    EndWorkers();
    std::fflush(nullptr);
    std::_Exit(ProgramExitCode);
}

void TfrmMain::EndWorkers() {
    if (GlobalPortManager) GlobalPortManager->StopAll();
    platform::WorkerRegister::Global().TerminateAll();
    if (WaitForWorkers()) return;
    // A worker that did not end still uses its line and may still call into the windows:
    // tearing them down under it would crash, so the process ends here and now.
    std::fflush(nullptr);
    std::_Exit(ProgramExitCode);
}

bool TfrmMain::WaitForWorkers() {
    platform::WorkerRegister& workers = platform::WorkerRegister::Global();
    for (int round = 0; round < shutdownRounds_; ++round) {
        if (workers.Count() == 0) return true;
        ProcessMessages();
        workers.WaitEmpty(shutdownRound_);
    }
    return workers.Count() == 0;
}

void TfrmMain::CloseChildren() {
    for (QList<MyBaseForm*> children = OpenChildren(); !children.isEmpty(); children = OpenChildren()) {
        MyBaseForm* topmost = children.back();
        // Nothing runs behind a window any more, so one that refuses to close is freed anyway.
        if (!topmost->CloseForm()) {
            if (topmost->Frame()) delete topmost->Frame();
            else delete topmost;
        }
        ProcessMessagesFor(std::chrono::milliseconds(0));
    }
}
