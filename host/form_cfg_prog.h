#pragma once
// "Настройки программы": the splash switch and the list of device libraries
// whose check marks choose the libraries a meter search asks.

#include <QDialog>
#include <string>
#include <vector>

#include "host/device_catalog.h"
#include "platform/ini_file.h"

class QCheckBox;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace varkell::host {

class TFormCFGProg : public QDialog {
    Q_OBJECT
public:
    // `rows` is the host's device-library list; its check marks change live.
    // `configPath` is the config.ini that "ОК" writes the marks into.
    TFormCFGProg(std::vector<DeviceRow>& rows, std::string configPath, QWidget* parent = nullptr);

    // Rebuilds the list from the rows (after the scan at start-up).
    void refreshRows();
    bool splashOff() const;
    void setSplashOff(bool off);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitColumns();
    void markAll();
    void writeMarks();
    bool saveMarks(platform::IniFile& ini, std::string* error) const;

    std::vector<DeviceRow>& rows_;
    std::string configPath_;
    QTabWidget* pages_ = nullptr;
    QCheckBox* splashBox_ = nullptr;   // CheckBox1
    QTreeWidget* list_ = nullptr;      // RzListView1
    QPushButton* markAllButton_ = nullptr;  // Button3
    bool filling_ = false;
};

}  // namespace varkell::host
