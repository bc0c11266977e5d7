/*
 * Builds the settings dialog in code: the constructor lays out five tab pages of check boxes and
 * text fields, fills them from the loaded settings and centres the dialog over its owner. Ok reads
 * every control back into a form and hands it to SaveOptionsForm; a refusal is shown and moves the
 * focus to the control it names, on its page, and otherwise the dialog is accepted. Cancel only
 * rejects. Fill and Read must cover the same controls, so that a form survives the round trip
 * unchanged.
 */
#include "app/options_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "storage/options_file.h"

namespace {

const QColor kNavy(0, 0, 128);

// Settings are held as UTF-8 std::string; this and the toStdString calls in Read convert at the
// widgets' edge.
QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// A page of check boxes stacked from the top. The closing stretch keeps them together instead of
// spreading them over the page's height, and the layout reparents each box to the page.
QWidget* CheckBoxPage(std::initializer_list<QCheckBox*> boxes) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    for (QCheckBox* box : boxes) layout->addWidget(box);
    layout->addStretch();
    return page;
}

// A page of labelled fields, one row for each pair in the order given; the labels are UTF-8
// literals.
QWidget* FormPage(std::initializer_list<std::pair<const char*, QWidget*>> rows) {
    auto* page = new QWidget;
    auto* layout = new QFormLayout(page);
    for (const auto& [label, field] : rows) layout->addRow(QString::fromUtf8(label), field);
    return page;
}

}  // namespace

TOptionsDlg::TOptionsDlg(QWidget* owner, const std::vector<std::string>& serialPorts)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("Настройки"));
    // With the size fixed, the centring below can use width() and height() before the dialog is
    // first shown.
    setFixedSize(451, 250);
    QPalette navy = palette();
    navy.setColor(QPalette::Window, kNavy);
    setPalette(navy);
    setAutoFillBackground(true);

    // The pages must exist before Fill writes into their controls and before PageControl1 is put
    // into the layout.
    BuildPages();
    OkButton = new QPushButton(QStringLiteral("Ok"));
    CancelButton = new QPushButton(QStringLiteral("Отмена"));
    // As the default button, Ok is also what Enter in a field presses, which runs the check and
    // save.
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &TOptionsDlg::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TOptionsDlg::CancelButtonClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    // Stretch factor 1 gives the tabs all spare height, while the button row keeps its natural
    // height.
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    PageControl1->setCurrentIndex(0);
    // The ports are added before the saved port name is set, so that name stays in the edit text.
    Fill(LoadOptionsForm(), serialPorts);
    if (owner) {
        const QRect area = owner->frameGeometry();
        // An owner at x 100 with width 851 puts the left edge at 100 + (851 - 451) / 2 = 300.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void TOptionsDlg::BuildPages() {
    PageControl1 = new QTabWidget;
    // The pages keep the ordinary colours, so their texts read well on the navy dialog.
    PageControl1->setPalette(QPalette());

    OnOneDeviceCheckBox = new QCheckBox(QStringLiteral("Включить кнопку \"Один прибор\""));
    OnArchivatorCheckBox = new QCheckBox(QStringLiteral("Включить кнопку \"Архиватор\""));
    OnDialListCheckBox = new QCheckBox(QStringLiteral("Включить кнопку \"Опрос приборов по списку\""));
    OnCurrentDataListCheckBox =
        new QCheckBox(QStringLiteral("Включить кнопку \"Текущие данные по списку (диспетчеризация)\""));
    MainButtonsOnOffTabSheet =
        CheckBoxPage({OnOneDeviceCheckBox, OnArchivatorCheckBox, OnDialListCheckBox, OnCurrentDataListCheckBox});

    RTS_CTC_CheckBox =
        new QCheckBox(QStringLiteral("Аппаратная синхронизация RTS/CTS при прямом соединении через RS232"));
    ReadHourArchCheckBox = new QCheckBox(QStringLiteral("Скачивать часовой архив"));
    ReadCurDataIfModemCheckBox =
        new QCheckBox(QStringLiteral("Скачивать вместе с архивами  текущие данные при модемном соединении"));
    ConnectTabSheet = CheckBoxPage({RTS_CTC_CheckBox, ReadHourArchCheckBox, ReadCurDataIfModemCheckBox});

    ModemTimeOutEdit = new QLineEdit;
    ModemTabSheet = FormPage({{"Время ожидания соединения, сек", ModemTimeOutEdit}});

    Tev1SpeedEdit = new QLineEdit;
    // The speed is shown but cannot be edited; Read still takes it back, so it is saved unchanged.
    Tev1SpeedEdit->setReadOnly(true);
    PortNameComboBox = new QComboBox;
    PortNameComboBox->setEditable(true);
    // A port name can be typed freely, and NoInsert keeps it out of the list; Read takes
    // currentText, so the typed text is what gets saved.
    PortNameComboBox->setInsertPolicy(QComboBox::NoInsert);
    auto* archiverBox = new QGroupBox(QStringLiteral("RS232 для Архиватора \"ТЕВ1\""));
    auto* archiverRows = new QFormLayout(archiverBox);
    archiverRows->addRow(QStringLiteral("Скорость"), Tev1SpeedEdit);
    archiverRows->addRow(QStringLiteral("Порт"), PortNameComboBox);
    Tev1TabSheet = new QWidget;
    auto* archiverPage = new QVBoxLayout(Tev1TabSheet);
    archiverPage->addWidget(archiverBox);
    archiverPage->addStretch();

    MaxConnectionsEdit = new QLineEdit;
    TryCountEdit = new QLineEdit;
    AutoDialTabSheet = FormPage({{"Максимальное количество одновременных соединений:", MaxConnectionsEdit},
                                 {"Количество повторных попыток соединения:", TryCountEdit}});

    PageControl1->addTab(MainButtonsOnOffTabSheet, QStringLiteral("Главные кнопки"));
    PageControl1->addTab(ConnectTabSheet, QStringLiteral("Связь"));
    PageControl1->addTab(ModemTabSheet, QStringLiteral("Модемы"));
    PageControl1->addTab(Tev1TabSheet, QStringLiteral("Архиватор ТЕВ1"));
    PageControl1->addTab(AutoDialTabSheet, QStringLiteral("Опрос по списку"));
}

void TOptionsDlg::Fill(const OptionsForm& form, const std::vector<std::string>& serialPorts) {
    Tev1SpeedEdit->setText(Text(form.speed));
    QStringList ports;
    for (const std::string& port : serialPorts) ports.append(Text(port));
    // Sorted as text, so "COM10" comes before "COM2".
    ports.sort();
    PortNameComboBox->addItems(ports);
    // Set after the items, because adding items to the empty combo box makes the first one
    // current; this way the saved name shows even when it is not among the ports offered.
    PortNameComboBox->setEditText(Text(form.portName));
    ModemTimeOutEdit->setText(Text(form.dialTimeOut));
    TryCountEdit->setText(Text(form.tryCount));
    MaxConnectionsEdit->setText(Text(form.maxConnections));
    OnOneDeviceCheckBox->setChecked(form.onOneDevice);
    OnArchivatorCheckBox->setChecked(form.onArchivator);
    OnDialListCheckBox->setChecked(form.onDialList);
    OnCurrentDataListCheckBox->setChecked(form.onCurrentDataList);
    RTS_CTC_CheckBox->setChecked(form.rtsCts);
    ReadHourArchCheckBox->setChecked(form.readHourArch);
    ReadCurDataIfModemCheckBox->setChecked(form.curDataIfModem);
}

// Mirrors Fill field for field; a control added to one must be added to the other, or its value is
// lost on Ok.
OptionsForm TOptionsDlg::Read() const {
    OptionsForm form;
    form.speed = Tev1SpeedEdit->text().toStdString();
    form.portName = PortNameComboBox->currentText().toStdString();
    form.dialTimeOut = ModemTimeOutEdit->text().toStdString();
    form.tryCount = TryCountEdit->text().toStdString();
    form.maxConnections = MaxConnectionsEdit->text().toStdString();
    form.rtsCts = RTS_CTC_CheckBox->isChecked();
    form.readHourArch = ReadHourArchCheckBox->isChecked();
    form.curDataIfModem = ReadCurDataIfModemCheckBox->isChecked();
    form.onOneDevice = OnOneDeviceCheckBox->isChecked();
    form.onArchivator = OnArchivatorCheckBox->isChecked();
    form.onDialList = OnDialListCheckBox->isChecked();
    form.onCurrentDataList = OnCurrentDataListCheckBox->isChecked();
    return form;
}

// Finds the page by ancestry rather than by tab index, so it keeps working if the tab order
// changes; None returns before the widget is used.
void TOptionsDlg::FocusOn(OptionsControl control) {
    QWidget* widget = nullptr;
    switch (control) {
        case OptionsControl::Speed: widget = Tev1SpeedEdit; break;
        case OptionsControl::ModemTimeOut: widget = ModemTimeOutEdit; break;
        case OptionsControl::TryCount: widget = TryCountEdit; break;
        case OptionsControl::MaxConnections: widget = MaxConnectionsEdit; break;
        case OptionsControl::None: return;
    }
    for (int page = 0; page < PageControl1->count(); ++page)
        if (PageControl1->widget(page)->isAncestorOf(widget)) PageControl1->setCurrentIndex(page);
    widget->setFocus();
}

void TOptionsDlg::OkButtonClick() {
    // The main window opens the settings file before any dialog can be shown.
    if (const std::optional<OptionsRefusal> refusal = SaveOptionsForm(Read(), *Options)) {
        refusal->Show();
        FocusOn(refusal->focus);
        return;
    }
    accept();
}

void TOptionsDlg::CancelButtonClick() { reject(); }

void ShowOptionsDialog(QWidget* owner) {
    auto* dialog = new TOptionsDlg(owner, {});
    // The dialog deletes itself once it has closed, so nothing here may touch it after exec
    // returns.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->exec();
}
