#include "host/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSplitter>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "host/action_icons.h"
#include "host/channel_texts.h"
#include "host/config_file.h"
#include "host/elided_label.h"
#include "host/form_about.h"
#include "host/form_cfg_prog.h"
#include "host/form_config.h"
#include "host/form_connect.h"
#include "host/form_prog_message.h"
#include "host/messages.h"
#include "host/page_menu.h"
#include "host/plugin_places.h"
#include "host/program_shortcuts.h"
#include "host/splash/form_start.h"
#include "host/time_sync.h"
#include "host/time_text.h"
#include "platform/chosen_folders.h"
#include "platform/cp1251.h"
#include "platform/ini_file.h"
#include "platform/qt_text.h"
#include "platform/serial_ports.h"
#include "visual-common/help/help_window.h"

namespace varkell::host {
namespace {

constexpr int kTickMs = 100;
// The search waits for one tick; should the timer be starved, it goes on.
constexpr int kLongestTickWaitMs = 1000;
constexpr const char* kTariffEditorFile = "Burnlet.so";
constexpr const char* kTitle = "Varkell Professional";
// Where the maker answers questions and offers new versions.
constexpr const char* kSupportMail = "support@varkell.example";
constexpr const char* kMailSubject = "Вопрос(Varkell_Professional)";
constexpr const char* kDownloadPage = "https://varkell.example/downloads";

struct ActionEntry {
    const char* name;
    const char* text;
    const char* shortcut;
    bool checkable;
};

const ActionEntry kActions[] = {
    {"TarifProgram", "Тарифная программа", nullptr, true},
    {"Exit", "Выход", "Ctrl+E", false},
    {"ViewBar1", "Канал связи", nullptr, true},
    {"ViewBar2", "Счетчик", nullptr, true},
    {"FullScreen", "Полный экран", "F12", true},
    {"DefaultView", "По умолчанию", nullptr, false},
    {"ConnectMeter", "Подключиться", "Ctrl+C", false},
    {"DisconnectMeter", "Отключиться", "Ctrl+D", false},
    {"ReportMeter", "Отчет о настройках", "Ctrl+O", false},
    {"OpenPort", "Открыть порт", "F5", false},
    {"ClosePort", "Закрыть порт", "F6", false},
    {"SyncTime", "Синхронизация по времени", nullptr, false},
    {"PortSettings", "Настройки порта", nullptr, false},
    {"ConnectKind", "Способ связи", nullptr, false},
    {"Timings", "Тайминги", nullptr, false},
    {"Dialling", "Дозвон", nullptr, false},
    {"UserSettings", "Настройки пользователей", nullptr, false},
    {"ChangeUser", "Смена пользователя", nullptr, false},
    {"ProgramSettings", "Настройки программы", nullptr, false},
    {"HelpManual", "Описание программы (руководство)", "Ctrl+H", false},
    {"GetHelpFiles", "Руководство к устройству", nullptr, false},
    {"HelpFaq", "Часто задаваемые вопросы (FAQ)", nullptr, false},
    {"MailDevelopers", "Написать разработчикам", "Ctrl+M", false},
    {"NewVersions", "Новые версии программы, здесь...", nullptr, false},
    {"About", "О программе...", nullptr, false},
};

// Actions that must not run while a search pumps messages: they would close
// or unload what the search is still using, or start a second search.
// "Выход" is not among them: like the window's close button, it closes the
// window once the search has ended.
const char* const kHeldDuringSearch[] = {
    "OpenPort", "ClosePort", "ConnectMeter", "DisconnectMeter", "TarifProgram", "SyncTime",
    "PortSettings", "ConnectKind", "Timings", "Dialling", "ProgramSettings", "ChangeUser",
    "UserSettings",
};

}  // namespace

TForm1::TForm1(std::string programFolder, QWidget* parent)
    : QMainWindow(parent), programFolder_(std::move(programFolder)),
      configPlace_(configPlaceFor(programFolder_)),
      userGate_(std::make_unique<LibraryUserGate>(
          platform::joinPath(programFolder_, "", kUsersLibrary))), channel_(dlls_, programFolder_) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(kTitle));
    buildActions();
    buildMenus();
    buildToolBars();
    buildCentralArea();
    buildStatusBar();
    // Nothing of the page area shows behind the splash and the login: it
    // appears with the first hosted plug-in.
    hidePages();
    new ProgramShortcuts(this);

    formConfig_ = new TFormConfig(this);
    form2_ = new TForm2(this);
    formCfgProg_ = new TFormCFGProg(rows_, configPath(), this);
    formAbout_ = new TFormAbout(this);
    progMessage_ = new TProgMessage(cells_, this);

    pageHost_ = std::make_unique<PageHost>(
        dlls_, programFolder_, cells_, HostObjects{QApplication::instance(), this, pageArea_},
        *this, [](const uint8_t* data, int32_t size) {
            QPixmap pixmap;
            return pixmap.loadFromData(data, static_cast<uint>(size));
        });
    search_ = std::make_unique<MeterSearch>(dlls_, programFolder_, cells_, *this, *pageHost_);
    timeSync_ = std::make_unique<BroadcastTimeSync>(programFolder_, cells_, *this);
    progMessage_->setBroadcasts(
        [this] { timeSync_->run(rows_, dlls_.CommPath, broadcastSettings()); });

    for (const char* name : {"DisconnectMeter", "ClosePort", "ReportMeter", "SyncTime", "GetHelpFiles"})
        action(name)->setEnabled(false);

    // Window state and size come from config.ini. The stored size is the
    // normal window's in every state: a window that starts minimised or
    // maximised goes back to it, and saves it again at exit.
    platform::IniFile ini;
    loadConfigFile(ini, configPlace_);
    program_ = loadProgramSettings(ini);
    geometry_.restore(*this, program_);

    hiTimer_ = new QTimer(this);
    hiTimer_->setObjectName(QStringLiteral("HiTimer"));
    hiTimer_->setInterval(kTickMs);
    connect(hiTimer_, &QTimer::timeout, this, &TForm1::tick);
    hiTimer_->start();
}

TForm1::~TForm1() {
    hiTimer_->stop();
    freeLibraries();
}

std::string TForm1::configPath() const { return configPlace_.path; }

QAction* TForm1::action(const char* objectName) const {
    return findChild<QAction*>(QString::fromLatin1(objectName));
}

void TForm1::buildActions() {
    for (const ActionEntry& entry : kActions) {
        auto* act = new QAction(QString::fromUtf8(entry.text), this);
        act->setObjectName(QString::fromLatin1(entry.name));
        if (entry.shortcut) act->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
        act->setCheckable(entry.checkable);
        act->setIcon(actionIcon(entry.name, *style()));
    }
    connect(action("OpenPort"), &QAction::triggered, this, &TForm1::openPort);
    connect(action("ClosePort"), &QAction::triggered, this, &TForm1::closePort);
    connect(action("ConnectMeter"), &QAction::triggered, this, &TForm1::connectMeter);
    connect(action("DisconnectMeter"), &QAction::triggered, this, &TForm1::disconnectMeter);
    connect(action("TarifProgram"), &QAction::triggered, this, &TForm1::toggleTarifProgram);
    connect(action("ReportMeter"), &QAction::triggered, this, &TForm1::reportMeter);
    connect(action("GetHelpFiles"), &QAction::triggered, this, &TForm1::deviceHelp);
    connect(action("PortSettings"), &QAction::triggered, this,
            [this] { showChannelDialog(TFormConfig::PortPage); });
    connect(action("ConnectKind"), &QAction::triggered, this,
            [this] { showChannelDialog(TFormConfig::KindPage); });
    connect(action("Timings"), &QAction::triggered, this,
            [this] { showChannelDialog(TFormConfig::TimingPage); });
    connect(action("Dialling"), &QAction::triggered, this,
            [this] { showChannelDialog(TFormConfig::DiallingPage); });
    connect(action("ProgramSettings"), &QAction::triggered, this, &TForm1::showProgramSettings);
    connect(action("Exit"), &QAction::triggered, this, &QWidget::close);
    connect(action("ChangeUser"), &QAction::triggered, this, &TForm1::changeUser);
    connect(action("UserSettings"), &QAction::triggered, this, &TForm1::showUserSettings);
    connect(action("About"), &QAction::triggered, this, &TForm1::showAbout);
    connect(action("SyncTime"), &QAction::triggered, this, &TForm1::syncTime);
    connect(action("HelpManual"), &QAction::triggered, this,
            [this] { openHelpPage("help.html", "Описание программы не установлено."); });
    connect(action("HelpFaq"), &QAction::triggered, this,
            [this] { openHelpPage("faq.html", "Ответы на частые вопросы не установлены."); });
    connect(action("MailDevelopers"), &QAction::triggered, this, [this] {
        QUrl mail(QStringLiteral("mailto:") + QString::fromLatin1(kSupportMail));
        mail.setQuery(QStringLiteral("subject=") +
                      QString::fromUtf8(QUrl::toPercentEncoding(
                          QString::fromUtf8(kMailSubject))));
        // Where no mail program takes it, the user still learns where to write.
        visual::openUrlOnDesktop(mail, this, [this] {
            showHostMessage(kCaptionAttention, std::string("Почтовая программа не найдена. Напишите "
                                                           "разработчикам по адресу ") +
                                                   kSupportMail + ", тема письма: " + kMailSubject + ".");
        });
    });
    connect(action("NewVersions"), &QAction::triggered, this, [this] {
        // Where no browser takes it, the user still learns where to look.
        visual::openUrlOnDesktop(QUrl(QString::fromLatin1(kDownloadPage)), this, [this] {
            showHostMessage(kCaptionAttention,
                            std::string("Программа просмотра веб-страниц не найдена. Новые версии "
                                        "программы находятся по адресу ") +
                                kDownloadPage + ".");
        });
    });
    connect(action("ViewBar1"), &QAction::toggled, this, [this](bool on) { toolBar1_->setVisible(on); });
    connect(action("ViewBar2"), &QAction::toggled, this, [this](bool on) { toolBar2_->setVisible(on); });
    // Shown or hidden by the user, a tool bar's setting is theirs to keep.
    connect(action("ViewBar1"), &QAction::triggered, this, [this] { noteSetByUser({{"View", "Bar1"}}); });
    connect(action("ViewBar2"), &QAction::triggered, this, [this] { noteSetByUser({{"View", "Bar2"}}); });
    // The mark follows the window's state (changeEvent), whoever changed it.
    connect(action("FullScreen"), &QAction::triggered, this, [this] {
        MainWindowGeometry::toggleMaximized(*this);
        action("FullScreen")->setChecked(isMaximized());
    });
    connect(action("DefaultView"), &QAction::triggered, this, [this] {
        // The page menu goes back to its own width as well, whatever the
        // user or the larger window gave it.
        userMenuWidth_ = 0;
        geometry_.setDefault(*this);
        if (splitter_->isVisible()) fitPageMenu();
        action("FullScreen")->setChecked(isMaximized());
    });
}

void TForm1::buildMenus() {
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("Файл"));
    file->addAction(action("TarifProgram"));
    file->addSeparator();
    file->addAction(action("Exit"));

    QMenu* view = bar->addMenu(QStringLiteral("Вид"));
    QMenu* bars = view->addMenu(QStringLiteral("Панели инструментов"));
    bars->addAction(action("ViewBar1"));
    bars->addAction(action("ViewBar2"));
    view->addAction(action("FullScreen"));
    view->addAction(action("DefaultView"));

    QMenu* devices = bar->addMenu(QStringLiteral("Устройства"));
    devices->addAction(action("ConnectMeter"));
    devices->addAction(action("DisconnectMeter"));
    devices->addSeparator();
    devices->addAction(action("ReportMeter"));

    QMenu* channel = bar->addMenu(QStringLiteral("Канал связи"));
    channel->addAction(action("OpenPort"));
    channel->addAction(action("ClosePort"));
    channel->addSeparator();
    channel->addAction(action("SyncTime"));

    QMenu* settings = bar->addMenu(QStringLiteral("Настройки"));
    QMenu* link = settings->addMenu(QStringLiteral("Связь"));
    for (const char* name : {"PortSettings", "ConnectKind", "Timings", "Dialling"})
        link->addAction(action(name));
    QMenu* users = settings->addMenu(QStringLiteral("Пользователи"));
    users->addAction(action("UserSettings"));
    users->addAction(action("ChangeUser"));
    settings->addAction(action("ProgramSettings"));

    QMenu* help = bar->addMenu(QStringLiteral("Помощь"));
    for (const char* name : {"HelpManual", "GetHelpFiles", "HelpFaq"}) help->addAction(action(name));
    help->addSeparator();
    help->addAction(action("MailDevelopers"));
    help->addAction(action("NewVersions"));
    help->addSeparator();
    help->addAction(action("About"));
}

void TForm1::buildToolBars() {
    toolBar1_ = addToolBar(QStringLiteral("Канал связи:"));
    toolBar1_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar1_->addWidget(new QLabel(QStringLiteral("Канал связи:")));
    for (const char* name : {"OpenPort", "ClosePort", "SyncTime", "PortSettings", "ConnectKind",
                             "Timings", "Dialling", "ChangeUser", "UserSettings", "HelpManual",
                             "HelpFaq", "About"})
        toolBar1_->addAction(action(name));
    // The meter bar has a row of its own: side by side, the two bars do not
    // fit the 640 x 480 window of the first start and would hide commands
    // behind the overflow arrow.
    addToolBarBreak();
    toolBar2_ = addToolBar(QStringLiteral("Устройство:"));
    toolBar2_->setObjectName(QStringLiteral("ToolBar2"));
    toolBar2_->addWidget(new QLabel(QStringLiteral("Устройство:")));
    toolBar2_->addAction(action("ConnectMeter"));
    toolBar2_->addAction(action("DisconnectMeter"));
    // Icons with their texts as tooltips keep the channel bar within a
    // 640 px window; the two meter buttons have room for their texts as well.
    toolBar1_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar2_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    action("ViewBar1")->setChecked(true);
    action("ViewBar2")->setChecked(true);
}

QMenu* TForm1::createPopupMenu() {
    // The bars' context menu shows and hides them through the same two
    // actions as "Вид", so the check marks (saved as Bar1/Bar2) always tell
    // the truth.
    auto* menu = new QMenu(this);
    menu->addAction(action("ViewBar1"));
    menu->addAction(action("ViewBar2"));
    return menu;
}

void TForm1::buildCentralArea() {
    central_ = new QWidget(this);
    auto* layout = new QVBoxLayout(central_);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal, central_);
    splitter_->setObjectName(QStringLiteral("Splitter1"));
    pageMenu_ = new PageMenu(splitter_);
    panel1_ = new QWidget(splitter_);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QVBoxLayout(panel1_);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    pageTitle_ = new QLabel(panel1_);
    pageTitle_->setObjectName(QStringLiteral("Label3"));
    QFont bold = pageTitle_->font();
    bold.setBold(true);
    pageTitle_->setFont(bold);
    pageTitle_->setAutoFillBackground(true);
    pageTitle_->setBackgroundRole(QPalette::Highlight);
    pageTitle_->setForegroundRole(QPalette::HighlightedText);
    pageArea_ = new QWidget(panel1_);
    pageArea_->setObjectName(QStringLiteral("PanelVIsual"));
    pageArea_->installEventFilter(this);
    panelLayout->addWidget(pageTitle_);
    panelLayout->addWidget(pageArea_, 1);
    splitter_->addWidget(pageMenu_);
    splitter_->addWidget(panel1_);
    splitter_->setStretchFactor(1, 1);
    layout->addWidget(splitter_);
    setCentralWidget(central_);
    connect(pageMenu_, &PageMenu::itemClicked, this, &TForm1::openMenuPage);
    // The width the user gives the page menu stays for the whole run.
    connect(splitter_, &QSplitter::splitterMoved, this,
            [this] { userMenuWidth_ = splitter_->sizes().value(0); });
}

void TForm1::fitPageMenu() {
    const int total = splitter_->width();
    const int wanted = userMenuWidth_ > 0 ? userMenuWidth_ : pageMenu_->preferredWidth();
    // The page area keeps at least two thirds of the window: on the small
    // screen of the first start its pages need the room more than the menu,
    // whose item captions wrap.
    const int menu = total > 0 ? std::min(wanted, std::max(PageMenu::kMinimumWidth, total / 3)) : wanted;
    splitter_->setSizes({menu, std::max(1, total - menu)});
}

void TForm1::buildStatusBar() {
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setTextVisible(true);
    portPanel_ = new QLabel(QStringLiteral("Порт:"), this);
    portPanel_->setObjectName(QStringLiteral("StatusPort"));
    timePanel_ = new QLabel(QStringLiteral("Время:"), this);
    timePanel_->setObjectName(QStringLiteral("StatusTime"));
    datePanel_ = new QLabel(QStringLiteral("Дата:"), this);
    datePanel_->setObjectName(QStringLiteral("StatusDate"));
    // The device caption gives way to the port and the clock on a narrow window.
    devicePanel_ = new ElidedLabel(this);
    devicePanel_->setObjectName(QStringLiteral("StatusDevice"));
    statusBar()->addWidget(progress_);
    statusBar()->addWidget(portPanel_);
    statusBar()->addWidget(timePanel_);
    statusBar()->addWidget(datePanel_);
    statusBar()->addWidget(devicePanel_, 1);
    showLineState();
}

void TForm1::showLineState() {
    // The panels keep their texts; what is not there yet is greyed, and the
    // tooltip says why.
    const bool open = channel_.isOpen();
    portPanel_->setEnabled(open);
    portPanel_->setToolTip(open ? QString() : QStringLiteral("Порт не открыт"));
    for (QLabel* panel : {timePanel_, datePanel_}) {
        panel->setEnabled(meterConnected_);
        panel->setToolTip(meterConnected_ ? QStringLiteral("Часы счетчика")
                                          : QStringLiteral("Счетчик не подключен"));
    }
}

void TForm1::showProgress() {
    if (cells_.progressPercent > 100) cells_.progressPercent = 100;
    progress_->setValue(std::max(0, cells_.progressPercent));
    progress_->setFormat(isSearching() ? QStringLiteral("Поиск...") : QStringLiteral("%p%"));
}

void TForm1::fitStatusBar() {
    if (!progress_) return;
    // A third of the window, but never over the panels' texts: the port and
    // the clock are shown whole, the device caption as much as there is
    // room for.
    const int spacing = statusBar()->layout() ? statusBar()->layout()->spacing() : 0;
    int texts = devicePanel_->minimumSizeHint().width() + spacing + 8;
    for (QLabel* panel : {portPanel_, timePanel_, datePanel_}) {
        // From the text itself: a label's size hint grows with its minimum
        // width and would never shrink again.
        const QMargins margins = panel->contentsMargins();
        const int whole = panel->fontMetrics().boundingRect(0, 0, 2000, 2000, Qt::AlignLeft, panel->text()).width() +
                          margins.left() + margins.right() + 2 * panel->margin();
        panel->setMinimumWidth(whole);
        texts += whole + spacing + 8;
    }
    const int room = statusBar()->width() - texts;
    progress_->setFixedWidth(std::max(40, std::min(width() / 3 - 5, room)));
}

bool TForm1::startUp() {
    action("TarifProgram")->setChecked(false);
    QStringList ports;
    std::string portMapProblem;
    for (const platform::SerialPort& port : platform::listSerialPorts(&portMapProblem))
        ports << QString::fromStdString(port.name);
    formConfig_->setPortNames(ports);

    // The user-access library is part of the program's interface from the
    // first message of the start on; a failure to load it is told last, as
    // the end of the start.
    const std::string usersProblem = userGate_->problem();
    loadConfig();
    if (!configPlace_.notice.empty())
        showHostMessage(kCaptionAttention, configPlace_.notice, VarkellIconWarning);
    if (!configPlace_.problem.empty())
        showHostMessage(kCaptionAttention, configPlace_.problem, VarkellIconWarning);
    if (!configReadProblem_.empty())
        showHostMessage(kCaptionAttention, configNotReadText(configReadProblem_), VarkellIconWarning);
    if (!outOfRange_.empty())
        showHostMessage(kCaptionAttention, outOfRangeText(configPath(), outOfRange_), VarkellIconWarning);
    // A port map someone else may have made would send the meter's password
    // to a line of theirs: its ports are not offered, and the user hears why.
    if (!portMapProblem.empty()) showHostMessage(kCaptionAttention, portMapProblem, VarkellIconWarning);
    if (const std::string warning = pluginPlaceWarning(programFolder_); !warning.empty())
        showHostMessage(kCaptionAttention, warning, VarkellIconWarning);
    if (!usersProblem.empty()) {
        // Without its user-access library the program does not start.
        showHostMessage(kCaptionError, usersProblem, VarkellIconError);
        loginRefused_ = true;
        return false;
    }
    rows_ = fillDllData(programFolder_);
    platform::IniFile ini;
    loadConfigFile(ini, configPlace_);
    applyDllCheck(ini, rows_);
    formCfgProg_->refreshRows();

    // Placed before anything opens over it: the splash, the login.
    geometry_.settle(*this);
    if (!program_.splashOff) showSplash();
    const auto level = askUserLevel(*userGate_, this, kTitle, cells_.userLevel);
    if (!level) {
        // Nobody logged in: the program ends and leaves the settings as they were.
        loginRefused_ = true;
        return false;
    }
    takeUserLevel(*level);
    cells_.loginUserLevel = *level;
    // Nothing of the user's is written before the start is decided.
    adoptProgramFolderSettings(configPlace_);
    // File dialogs open where the user last chose a file of the same kind.
    platform::keepChosenFoldersIn(configPath());

    hidePages();
    formConfig_->setKind(settings_.exchange.connectTip);
    cells_.startupFinished = true;
    return true;
}

void TForm1::showSplash() {
    TStart splash(QString::fromUtf8(kTitle), this);
    splash.exec();
}

void TForm1::takeUserLevel(uint8_t level) {
    cells_.userLevel = level;
    setWindowTitle(QString::fromStdString(userCaption(kTitle, level)));
}

void TForm1::changeUser() {
    if (isSearching()) return;
    const auto level = askUserLevel(*userGate_, this, kTitle, cells_.userLevel);
    if (!level) return;  // the level and the caption stay
    takeUserLevel(*level);
    if (meterConnected_) {
        // The pages the new level allows, from the first page again, in the
        // menu as wide as it was: the page area does not move under the user.
        const QList<int> sizes = splitter_->sizes();
        pageMenu_->removeAllPanels();
        refreshMenu();
        splitter_->setSizes(sizes);
    }
}

void TForm1::showUserSettings() {
    if (isSearching()) return;
    userGate_->showSetting(QApplication::instance(), this);
}

void TForm1::showAbout() {
    formAbout_->fill(programInfo());
    formAbout_->exec();
}

void TForm1::syncTime() {
    if (isSearching() || !channel_.isOpen()) return;
    if (meterConnected_) {
        showHostMessage(kCaptionAttention,
                        "Для синхронизации необходим только канал связи. Отключитесь от счетчика!");
        return;
    }
    progMessage_->exec();
}

ProtocolSettings TForm1::broadcastSettings() const {
    // The answer time-out of the last search, one attempt. Before any search
    // the time-out is 0, which a protocol library refuses: it then keeps the
    // time-out and attempts of its own settings store.
    return {search_->protocolSettings().Time, 1, nullptr};
}

void TForm1::loadConfig() {
    platform::IniFile ini;
    configReadProblem_.clear();
    outOfRange_.clear();
    loadConfigFile(ini, configPlace_, &configReadProblem_);
    loadConnectionSettings(ini, settings_, &outOfRange_);
    program_ = loadProgramSettings(ini, &outOfRange_);
    formCfgProg_->setSplashOff(program_.splashOff);
    action("FullScreen")->setChecked(isMaximized() || program_.mainStyle == 3);
    action("ViewBar1")->setChecked(program_.bar1);
    action("ViewBar2")->setChecked(program_.bar2);
    atStart_ = {settings_, program_};
    atStart_.connection.bindAddParameters();
    setByUser_.clear();
}

void TForm1::noteSetByUser(const std::vector<SettingKey>& keys) {
    setByUser_.insert(setByUser_.end(), keys.begin(), keys.end());
}

bool TForm1::saveConfig(std::string* error) {
    std::string problem;
    platform::IniFile ini;
    bool refused = false;
    // The file as it is now: another copy of the program may have saved its
    // own changes meanwhile, and those stay.
    const bool read = loadConfigFile(ini, configPlace_, &problem, &refused);
    if (refused) {
        // Someone else's file has taken the place of the user's since the start.
        if (error) *error = configRefusedAtExitText(problem);
        return false;
    }
    bool replacingUnreadable = false;
    // A file we could not read holds what the user had, not what we know:
    // it is replaced only when the user says so.
    if (!read || !configReadProblem_.empty()) {
        if (showHostMessage(kCaptionAttention, replaceUnreadConfigQuestion(configPath()),
                            VarkellIconQuestion, VarkellButtonsYesNo,
                            VarkellAnswerNo) != VarkellAnswerYes) {
            if (error) error->clear();
            return true;  // left as it is, as the user chose
        }
        if (!read) ini = platform::IniFile();
        replacingUnreadable = true;
    }
    program_.splashOff = formCfgProg_->splashOff();
    geometry_.save(*this, program_);
    program_.bar1 = action("ViewBar1")->isChecked();
    program_.bar2 = action("ViewBar2")->isChecked();
    if (replacingUnreadable)
        saveSettings(ini, settings_, program_);
    else
        saveSessionChanges(ini, atStart_, {settings_, program_}, setByUser_);
    return replacingUnreadable ? ini.saveReplacingUnreadable(configPath(), error)
                               : ini.save(configPath(), error);
}

void TForm1::freeLibraries() {
    if (pageHost_) pageHost_->unhostPlugin();
    dlls_.DeviceHandle.close();
    dlls_.ProtocolHandle.close();
    dlls_.CommHandle.close();
    dlls_.VisualPath.clear();
    dlls_.DevicePath.clear();
    dlls_.ProtocolPath.clear();
    dlls_.CommPath.clear();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (isSearching()) {
        // The search still runs inside this call stack; close once it ends.
        closeRequested_ = true;
        event->ignore();
        return;
    }
    // The template editor's user may keep unsaved work it could not save:
    // then the program keeps running, and nothing of the close is done.
    if (!closeTariffEditor()) {
        event->ignore();
        return;
    }
    // Only a run with a logged-in user saves its settings: after a refused
    // login nothing of this run may reach the settings file.
    std::string error;
    // Without a settings file the user was told at start that nothing is kept.
    if (cells_.startupFinished && !loginRefused_ && !configPath().empty() && !saveConfig(&error)) {
        // A read-only program folder must not lose the settings silently.
        showHostMessage(kCaptionError, configNotSavedText(configPath(), error), VarkellIconError);
    }
    if (channel_.isOpen()) closePort();
    freeLibraries();
    event->accept();
}

void TForm1::openPort() {
    if (isSearching() || channel_.isOpen()) return;
    if (!channel_.open(settings_)) return;
    portPanel_->setText(QString::fromStdString(portStatusText(settings_.port)));
    showLineState();
    fitStatusBar();
    action("OpenPort")->setEnabled(false);
    for (const char* name : {"ClosePort", "SyncTime", "ConnectMeter"}) action(name)->setEnabled(true);
}

void TForm1::closePort() {
    if (isSearching()) return;
    if (meterConnected_) disconnectMeter();
    if (!channel_.close()) return;
    portPanel_->setText(QStringLiteral("Порт:"));
    // Whatever ran on the line has ended with it.
    cells_.progressPercent = 0;
    showProgress();
    showLineState();
    fitStatusBar();
    action("OpenPort")->setEnabled(true);
    action("SyncTime")->setEnabled(false);
    action("ClosePort")->setEnabled(false);
}

void TForm1::setSearchRunning(bool running) {
    if (running) {
        heldActions_.clear();
        for (const char* name : kHeldDuringSearch) {
            QAction* act = action(name);
            heldActions_.emplace_back(act, act->isEnabled());
            act->setEnabled(false);
        }
        return;
    }
    for (auto& [act, enabled] : heldActions_) act->setEnabled(enabled);
    heldActions_.clear();
}

void TForm1::connectMeter() {
    if (!cells_.startupFinished || isSearching() || meterConnected_) return;
    // No search while the template editor keeps work its user chose to keep.
    if (!closeTariffEditor()) return;
    if (!channel_.isOpen()) {
        // The question offers the step the user asked for: Enter takes it.
        if (showHostMessage(kCaptionAttention, "Не открыт канал связи! Открыть?", VarkellIconQuestion,
                            VarkellButtonsOkCancel, VarkellAnswerOk) != VarkellAnswerOk)
            return;
        openPort();
        if (!channel_.isOpen()) return;
    }
    bool askFirst = false;
    for (const DeviceRow& row : rows_) askFirst = askFirst || (row.checked && row.connectDialog);
    SearchRequest request;
    if (askFirst) {
        if (form2_->exec() != QDialog::Accepted) return;
        request.addressText = form2_->address();
        request.passwordText = form2_->password();
    }
    form2_->forgetPassword();
    request.waitTime = settings_.exchange.waitTime;
    request.numPovtor = settings_.exchange.numPovtor;

    setSearchRunning(true);
    std::size_t taken = 0;
    const SearchOutcome outcome = search_->run(rows_, request, &taken);
    request.passwordText.assign(request.passwordText.size(), '\0');
    setSearchRunning(false);
    if (outcome == SearchOutcome::Connected) meterTaken(taken);
    if (closeRequested_) {
        closeRequested_ = false;
        close();
    }
}

void TForm1::meterTaken(std::size_t row) {
    meterConnected_ = true;
    action("DisconnectMeter")->setEnabled(true);
    action("ReportMeter")->setEnabled(pageHost_->hasReport());
    action("GetHelpFiles")->setEnabled(pageHost_->hasHelpFile());
    action("ConnectMeter")->setEnabled(false);
    devicePanel_->setText(platform::fromCp1251(rows_[row].caption));
    showLineState();
    fitStatusBar();
    processMessages();
}

void TForm1::disconnectMeter() {
    if (isSearching()) return;
    search_->disconnect();
    meterConnected_ = false;
    devicePanel_->clear();
    pageTitle_->clear();
    openPage_.clear();
    hidePages();
    pageMenu_->removeAllPanels();
    timePanel_->setText(QStringLiteral("В/Д:"));
    showProgress();
    showLineState();
    fitStatusBar();
    action("ConnectMeter")->setEnabled(true);
    for (const char* name : {"ReportMeter", "GetHelpFiles", "DisconnectMeter"})
        action(name)->setEnabled(false);
    action("TarifProgram")->setChecked(false);
}

void TForm1::toggleTarifProgram() {
    QAction* act = action("TarifProgram");
    if (isSearching()) return;
    if (meterConnected_) {
        act->setChecked(!act->isChecked());
        showHostMessage(kCaptionAttention, "Только при отключенном устройстве!");
        return;
    }
    if (!act->isChecked()) {
        closeTariffEditor();
        return;
    }
    const std::string path = platform::joinPath(programFolder_, "Visual", kTariffEditorFile);
    if (!QFileInfo::exists(QString::fromStdString(path))) {
        act->setChecked(false);
        showHostMessage(kCaptionError, "Библиотека редактора тарифных шаблонов " + path +
                                           " не найдена!", VarkellIconError);
        return;
    }
    if (!pageHost_->hostPlugin(kTariffEditorFile)) {
        act->setChecked(false);
        showHostMessage(kCaptionError, "Библиотека редактора тарифных шаблонов " + path +
                                           " не загружена!", VarkellIconError);
    }
}

bool TForm1::closeTariffEditor() {
    QAction* act = action("TarifProgram");
    if (meterConnected_ || !dlls_.VisualHandle.isLoaded()) {
        act->setChecked(false);
        return true;
    }
    if (!pageHost_->releasePlugin()) {
        // Still shown, with its work: the check mark says so.
        act->setChecked(true);
        return false;
    }
    pageTitle_->clear();
    openPage_.clear();
    hidePages();
    pageMenu_->removeAllPanels();
    cells_.progressPercent = 0;
    showProgress();
    act->setChecked(false);
    return true;
}

void TForm1::reportMeter() {
    if (!pageHost_->hasReport()) return;
    pageArea_->setEnabled(false);
    pageMenu_->setEnabled(false);
    pageHost_->fillReport();
    pageArea_->setEnabled(true);
    pageMenu_->setEnabled(true);
}

void TForm1::deviceHelp() {
    // The plug-in names its topic in Windows-1251; the file names are UTF-8.
    const auto name = pageHost_->helpFile();
    if (!name || name->empty()) {
        showHostMessage(kCaptionAttention, "Устройство не имеет описания.");
        return;
    }
    openHelpPage(platform::cp1251ToUtf8(*name) + ".html", "Устройство не имеет описания.");
}

void TForm1::openHelpPage(const std::string& fileName, const std::string& missingText) {
    // Through the desktop, or in our own help window where it cannot show it.
    const QString folder = QString::fromStdString(platform::joinPath(programFolder_, "help", ""));
    if (!visual::openHelpPage(this, folder, QString::fromStdString(fileName)))
        showHostMessage(kCaptionAttention, missingText);
}

void TForm1::showChannelDialog(int page) {
    if (isSearching()) return;
    if (!formConfig_->edit(static_cast<TFormConfig::Page>(page), settings_)) return;
    noteSetByUser(formConfig_->keysSetByUser());
    if (channel_.isOpen()) closePort();
}

void TForm1::showProgramSettings() {
    if (isSearching()) return;
    const bool splashOff = program_.splashOff;
    formCfgProg_->exec();
    program_.splashOff = formCfgProg_->splashOff();
    if (program_.splashOff != splashOff) noteSetByUser({{"Programm", "Splash"}});
}

void TForm1::tick() {
    showProgress();
    cells_.tickFlag = true;
    if ((cells_.menuChangedFlag & kMenuRebuild) != 0 && pageHost_->isBound()) refreshMenu();
    if (!meterConnected_) {
        timePanel_->setText(QStringLiteral("Время:"));
        datePanel_->setText(QStringLiteral("Дата:"));
    } else if (cells_.meterDateTime != 0.0) {
        const QDateTime clock = fromDays(cells_.meterDateTime);
        timePanel_->setText(QStringLiteral("Время: ") + systemTimeText(clock.time()));
        datePanel_->setText(QStringLiteral("Дата: ") + systemDateText(clock.date()));
    }
    fitStatusBar();  // the clock's texts are longer than the panels' names
    cells_.menuChangedFlag = 0;
    pageEnteredByRebuild_ = false;
}

void TForm1::refreshMenu() {
    // A plug-in that lets messages run while it packs its menu must not be
    // asked for a second menu in the middle of the first.
    if (refreshing_ || !pageHost_->isBound()) return;
    refreshing_ = true;
    // New lists replace the old ones: one the user was moving through with
    // the arrow keys keeps the keyboard.
    const bool menuHadFocus = pageMenu_->isAncestorOf(QApplication::focusWidget());
    const auto keepFocus = qScopeGuard([this, menuHadFocus] {
        if (menuHadFocus) pageMenu_->focusCurrentList();
    });
    const int panelsBefore = pageMenu_->panelCount();
    const std::vector<PageMenuGroup> groups = pageHost_->loadMenu();
    std::vector<QIcon> icons;
    for (const auto& bytes : pageHost_->images().images()) {
        QPixmap pixmap;
        pixmap.loadFromData(bytes.data(), static_cast<uint>(bytes.size()));
        icons.emplace_back(pixmap);
    }
    pageMenu_->removeAllPanels();
    pageMenu_->addPanels(groups, icons);
    if (panelsBefore == 0) fitPageMenu();
    refreshing_ = false;
    if (groups.empty()) return;
    // Every menu load asks for one more rebuild at the next tick. When this
    // rebuild is that one and the page was entered since the last tick, it
    // is not entered again: a page whose entry reads the meter reads once.
    if (panelsBefore != 0 && pageEnteredByRebuild_ && pageMenu_->selectItem(openPage_)) return;
    // A plug-in may go back to its first page while it packs its menu (the NR
    // plug-in does at every menu load), so a rebuild that keeps the menu opens
    // the page the title names again, and the title never names another page
    // than the one shown. A page the new menu no longer offers gives way to
    // the first one.
    if (panelsBefore == 0 || openPage_.empty() || !pageMenu_->clickItem(openPage_)) {
        const std::string first = pageMenu_->firstItemCaption();
        if (!first.empty()) pageMenu_->clickItem(first);
    }
    pageEnteredByRebuild_ = !openPage_.empty();
}

void TForm1::openMenuPage(const std::string& caption) {
    pageEnteredByRebuild_ = false;  // a click of the user's; a rebuild says otherwise
    openPage_ = caption;
    pageTitle_->setText(QStringLiteral("    ") + platform::fromCp1251(caption));
    pageHost_->openPage(caption);
}

std::pair<int32_t, int32_t> TForm1::pageAreaSize() const {
    return {pageArea_->height(), pageArea_->width()};
}

void TForm1::showPages() {
    splitter_->show();
    pageMenu_->show();
    panel1_->show();
    // The splitter's width while it was hidden may be stale: lay it out now.
    if (QLayout* layout = central_->layout()) layout->activate();
    fitPageMenu();
    pageArea_->update();
}

void TForm1::hidePages() {
    pageMenu_->hide();
    panel1_->hide();
    splitter_->hide();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pageArea_ && event->type() == QEvent::Resize && pageHost_ && pageHost_->isBound())
        pageHost_->resize(pageArea_->height(), pageArea_->width());
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Maximised or restored by the window manager as much as by F12.
    if (event->type() != QEvent::WindowStateChange) return;
    if (QAction* fullScreen = action("FullScreen")) fullScreen->setChecked(isMaximized());
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    fitStatusBar();
    // A menu of its own width follows the window (a third of it at most),
    // so a smaller window never leaves the pages the room a larger one gave
    // the menu. A width the user chose stays.
    if (splitter_ != nullptr && splitter_->isVisible() && userMenuWidth_ == 0) fitPageMenu();
}

void TForm1::processMessages() { QCoreApplication::processEvents(); }

void TForm1::runKeepingMessages(const std::function<void()>& call) {
    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create(call));
    // Queued to this thread: a call that ends before the loop runs still
    // ends it.
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    loop.exec();
    worker->wait();
}

void TForm1::waitForTick() {
    cells_.tickFlag = false;
    QEventLoop loop;
    connect(hiTimer_, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer::singleShot(kLongestTickWaitMs, &loop, &QEventLoop::quit);
    if (!cells_.tickFlag) loop.exec();
}

}  // namespace varkell::host
