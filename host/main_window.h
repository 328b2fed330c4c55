#pragma once
// The main window: menus and tool bars, the page menu on the left, the page
// area on the right, the status bar, and the 100 ms tick that shows the
// progress and the meter clock and rebuilds the page menu when asked.

#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "host/channel.h"
#include "host/config_file.h"
#include "host/connection_settings.h"
#include "host/device_catalog.h"
#include "host/dll_connect.h"
#include "host/host_cells.h"
#include "host/main_window_geometry.h"
#include "host/meter_search.h"
#include "host/page_host.h"
#include "host/user_gate.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QSplitter;
class QTimer;
class QUrl;
class QToolBar;

namespace varkell::host {

class BroadcastTimeSync;
class PageMenu;
class TForm2;
class TFormAbout;
class TProgMessage;
class TFormCFGProg;
class TFormConfig;

class TForm1 : public QMainWindow, public PageHostView, public SearchHooks {
    Q_OBJECT
public:
    // `programFolder` ends with '/'; every library path is built from it.
    explicit TForm1(std::string programFolder, QWidget* parent = nullptr);
    ~TForm1() override;

    // The login and the user settings go through this gate (users.so unless
    // a test puts its own in before startUp()).
    void setUserGate(std::unique_ptr<UserGate> gate) { userGate_ = std::move(gate); }

    // The start-up sequence: port list, settings, device-library scan, the
    // splash, the login, the kind radio group; then searches may run. False
    // when the login was refused: the program ends without saving anything.
    bool startUp();
    bool loginRefused() const { return loginRefused_; }

    HostCells& cells() { return cells_; }
    ConnectionSettings& settings() { return settings_; }
    const std::vector<DeviceRow>& deviceRows() const { return rows_; }
    std::vector<DeviceRow>& deviceRows() { return rows_; }
    TFormConfig* formConfig() const { return formConfig_; }
    TForm2* connectDialog() const { return form2_; }
    TFormCFGProg* programSettingsDialog() const { return formCfgProg_; }
    TFormAbout* aboutDialog() const { return formAbout_; }
    TProgMessage* timeSyncDialog() const { return progMessage_; }
    PageMenu* pageMenu() const { return pageMenu_; }
    PageHost& pageHost() { return *pageHost_; }
    const TDllConnect& libraries() const { return dlls_; }
    bool isPortOpen() const { return channel_.isOpen(); }
    bool isMeterConnected() const { return meterConnected_; }
    bool isSearching() const { return cells_.searchState == SearchState::Searching; }
    std::string configPath() const;

    // The actions, for the tool bars and for tests.
    QAction* action(const char* objectName) const;

    // Menu actions.
    void openPort();
    void closePort();
    void connectMeter();
    void disconnectMeter();
    void toggleTarifProgram();
    // Ends the template editor when it is shown. False when it stays: its
    // user kept unsaved work that could not be saved.
    bool closeTariffEditor();
    void reportMeter();
    void deviceHelp();
    void showChannelDialog(int page);
    void showProgramSettings();
    void changeUser();
    void showUserSettings();
    void showAbout();
    void syncTime();
    // The settings a broadcast passes to the protocol library.
    ProtocolSettings broadcastSettings() const;

    // One 100 ms tick.
    void tick();
    // RefreshInspectorBar: the page menu from a fresh menu load.
    void refreshMenu() override;

    // The tool bars' context menu.
    QMenu* createPopupMenu() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildActions();
    void buildMenus();
    void buildToolBars();
    void buildCentralArea();
    void buildStatusBar();
    void loadConfig();
    void noteSetByUser(const std::vector<SettingKey>& keys);
    // False with `error` filled when config.ini could not be read or written.
    bool saveConfig(std::string* error);
    void freeLibraries();
    void openMenuPage(const std::string& caption);
    void meterTaken(std::size_t row);
    void setSearchRunning(bool running);
    void hidePages();
    // Status bar: the panels of what is there (port, meter), the progress.
    void showLineState();
    void showProgress();
    void fitStatusBar();
    // The page menu as wide as its captions need, or as the user made it.
    void fitPageMenu();
    void showSplash();
    void takeUserLevel(uint8_t level);
    // A page of the help folder through the desktop; missingText when it
    // is not there.
    void openHelpPage(const std::string& fileName, const std::string& missingText);

    // PageHostView
    std::pair<int32_t, int32_t> pageAreaSize() const override;
    void showPages() override;
    // SearchHooks
    void processMessages() override;
    void waitForTick() override;
    void runKeepingMessages(const std::function<void()>& call) override;

    std::string programFolder_;
    ConfigPlace configPlace_;  // where config.ini lives for this user
    HostCells cells_;
    TDllConnect dlls_;
    ConnectionSettings settings_;
    ProgramSettings program_;
    MainWindowGeometry geometry_;
    std::vector<DeviceRow> rows_;

    QWidget* central_ = nullptr;
    QSplitter* splitter_ = nullptr;       // Splitter1
    PageMenu* pageMenu_ = nullptr;        // InspectorBar1
    QWidget* panel1_ = nullptr;           // Panel1
    QLabel* pageTitle_ = nullptr;         // Label3
    QWidget* pageArea_ = nullptr;         // PanelVIsual
    QProgressBar* progress_ = nullptr;    // ProgressBar1
    QLabel* portPanel_ = nullptr;         // status panel 1
    QLabel* timePanel_ = nullptr;         // status panel 2
    QLabel* datePanel_ = nullptr;         // status panel 3
    QLabel* devicePanel_ = nullptr;       // status panel 4
    QToolBar* toolBar1_ = nullptr;
    QToolBar* toolBar2_ = nullptr;
    QTimer* hiTimer_ = nullptr;           // HiTimer
    TFormConfig* formConfig_ = nullptr;
    TFormCFGProg* formCfgProg_ = nullptr;
    TForm2* form2_ = nullptr;
    TFormAbout* formAbout_ = nullptr;
    TProgMessage* progMessage_ = nullptr;
    std::unique_ptr<UserGate> userGate_;
    std::unique_ptr<BroadcastTimeSync> timeSync_;

    Channel channel_;
    std::unique_ptr<PageHost> pageHost_;
    std::unique_ptr<MeterSearch> search_;
    bool meterConnected_ = false;
    int userMenuWidth_ = 0;  // 0 until the user moves the splitter, and after "По умолчанию"
    bool refreshing_ = false;
    std::string openPage_;  // caption (cp1251) of the page the title names
    // A menu rebuild entered openPage_ since the last tick.
    bool pageEnteredByRebuild_ = false;
    bool closeRequested_ = false;
    bool loginRefused_ = false;
    // Why config.ini could not be read at start (empty when it could, or
    // was missing): such a file is never replaced without asking.
    std::string configReadProblem_;
    OutOfRangeKeys outOfRange_;  // told at start
    // The settings as loaded at start, and the keys the user set since: at
    // exit only what this run changed or set is written.
    SessionSettings atStart_;
    std::vector<SettingKey> setByUser_;
    std::vector<std::pair<QAction*, bool>> heldActions_;
};

}  // namespace varkell::host
