#pragma once
// "Конфигурация": the meter's configuration switches, set on entry from the
// plug-in's copy of the meter description. Each write keeps the copy's
// configuration byte in step with what the meter accepted, and puts its
// control back from that byte when the meter refused.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <initializer_list>

#include "visual-common/controls/radio_group.h"
#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class PageAction;

class ConfigurationPage final : public NrPage {
public:
    explicit ConfigurationPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

private:
    // A configuration byte and the value a write sends for it; `show` puts the
    // control back from the byte when the write fails.
    struct Mirror {
        uint8_t FullMeterConfig::*byte;
        uint8_t value;
        std::function<void(uint8_t byte)> show;
    };
    // CheckDeviceResult of a configuration write: the bytes follow the
    // written values, or the controls follow the bytes.
    bool settle(const PageAction& action, uint8_t result, std::initializer_list<Mirror> mirrors);

    void readCurrentTariff();    // Button37
    void writeCurrentTariff();   // WriteButton42
    void writeDisplayTime();     // WriteButton39
    void writeInterval();        // WriteButton41
    void writeSummerTime();      // WriteButton34
    void writeWeekends();        // WriteButton38
    void writeInterface();       // WriteButton43
    void writeExternalTariffs(); // WriteButton36
    // WriteLimite: relay-off permission of limit kind 0 (energy), 1 (energy
    // sum) or 2 (power).
    void writeLimitPermission(uint8_t kind, QCheckBox* flag, uint8_t FullMeterConfig::*byte);
    void readRelay(uint8_t relay);   // Button72, Button78
    void writeRelay(uint8_t relay);  // WriteButton48, WriteButton49
    void writePasswordLock(uint8_t on);  // WriteButton70, WriteButton71
    enum class ButtonPlace { Under, Beside };
    // The control with the button that writes it, under or beside it.
    QWidget* withButton(QWidget* control, const char* name, const QString& text, std::function<void()> handler,
                        ButtonPlace place = ButtonPlace::Under);

    visual::RadioGroup* radioGroup2_;   // current tariff
    visual::RadioGroup* radioGroup5_;   // display time
    visual::RadioGroup* radioGroup3_;   // averaging interval
    visual::RadioGroup* radioGroup6_;   // interface speed
    visual::RadioGroup* radioGroup11_;  // alarm relay
    visual::RadioGroup* radioGroup10_;  // additional alarm relay
    QGroupBox* groupBox47_;
    QGroupBox* groupBox52_;
    QGroupBox* groupBox54_;
    QGroupBox* groupBox85_;
    QGroupBox* groupBox87_;
    QGroupBox* groupBox91_;
    QGroupBox* groupBox77_;
    QGroupBox* groupBox86_;
    QGroupBox* groupBox78_;
    QGroupBox* groupBox65_;
    QGroupBox* groupBox22_;  // wrong-password lock; shown by "Служебные команды"
    QCheckBox* checkBox3_;
    QCheckBox* checkBox5_;
    QCheckBox* checkBox1_;
    QCheckBox* checkBox4_;
    QCheckBox* checkBox25_;
    QCheckBox* checkBox26_;
    QCheckBox* checkBox27_;
    QPushButton* writeButton42_;
    QPushButton* writeButton124_;
    QPushButton* writeButton126_;
    QPushButton* writeButton128_;
    QLabel* label56_;
    QLabel* label65_;
};

// "  T1, T2, ..., T<tariffs>": the tariffs in use as the page names them.
QString tariffsInUseText(int tariffs);

}  // namespace varkell::nr_visual
