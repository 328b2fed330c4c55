#pragma once
// The channel dialog "Настройки": port, line kind, timings and dialling.

#include <QDialog>
#include <vector>

#include "host/channel_kinds.h"
#include "host/config_file.h"
#include "host/connection_settings.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace varkell::host {

class TFormConfig : public QDialog {
    Q_OBJECT
public:
    enum Page { PortPage = 0, KindPage = 1, TimingPage = 2, DiallingPage = 3 };

    explicit TFormConfig(QWidget* parent = nullptr);

    // The COM names offered in the port box ("COM1", "COM3", ...).
    void setPortNames(const QStringList& names);
    // The kind radio group keeps its own state; the main window sets it at
    // start-up. Shows the kind's description without applying its preset.
    void setKind(int kind);
    int kind() const;

    // Fills the controls from the settings and shows the dialog on `page`.
    // On "ОК" the settings take the controls' values and true is returned;
    // input that cannot be taken is reported and the dialog stays open.
    bool edit(Page page, ConnectionSettings& settings);

    // The config.ini keys (section, key) of the settings the user set in the
    // last edit that ended with "ОК": a control they changed or chose again,
    // or a kind preset they applied. Empty after "Отмена".
    const std::vector<SettingKey>& keysSetByUser() const { return setByUser_; }

    // The port controls as values (for presets), and back.
    PortControlValues portControls() const;
    void setPortControls(const PortControlValues& values);

private:
    void buildPortPage();
    void buildKindPage();
    void buildTimingPage();
    void buildDiallingPage();
    void fillFrom(const ConnectionSettings& settings);
    bool takeInto(ConnectionSettings& settings);
    void showKindDescription(int kind);
    void onKindClicked(int kind);
    void markSet(const char* section, const char* key);
    void trackUserChoices();

    QTabWidget* pages_ = nullptr;
    QComboBox* portBox_ = nullptr;      // ComboBox1
    QComboBox* baudBox_ = nullptr;      // ComboBox2
    QComboBox* dataBitsBox_ = nullptr;  // ComboBox3
    QComboBox* stopBitsBox_ = nullptr;  // ComboBox4
    QComboBox* parityBox_ = nullptr;    // ComboBox5
    QComboBox* echoBox_ = nullptr;      // ComboBox10
    QButtonGroup* rtsGroup_ = nullptr;  // RadioGroup2
    QButtonGroup* kindGroup_ = nullptr; // RadioGroup1
    QLabel* kindDescription_ = nullptr; // Label7
    QLineEdit* waitTimeEdit_ = nullptr; // TEdit1
    QComboBox* repeatsBox_ = nullptr;   // ComboBox9
    QComboBox* numberBox_ = nullptr;    // ComboBox6
    QComboBox* diallingBox_ = nullptr;  // ComboBox7
    QComboBox* redialsBox_ = nullptr;   // ComboBox8
    QLineEdit* nextCallEdit_ = nullptr; // DEdit2
    QLineEdit* noCallEdit_ = nullptr;   // DEdit1
    QCheckBox* lineFreeBox_ = nullptr;  // CheckBox1
    std::vector<int> numberSlots_;      // slot of each item of ComboBox6
    ConnectionSettings* editing_ = nullptr;
    std::vector<SettingKey> setByUser_;
};

}  // namespace varkell::host
