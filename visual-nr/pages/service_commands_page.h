#pragma once
// "Служебные команды": clearing, the seal test, the broadcast commands and
// link tests, the factory-number flag, and the meter code with its option
// word.

#include <QComboBox>
#include <QLabel>
#include <QListWidget>

#include <array>
#include <cstdint>

#include "visual-nr/meter_texts.h"
#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class PageAction;

class ServiceCommandsPage final : public NrPage {
public:
    explicit ServiceCommandsPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

private:
    // A command without arguments whose success only ends the progress.
    template <typename Fn>
    void runCommand(ExportName<Fn> command, const char* doneMessage);
    void changeTariff();          // Button22
    void correctTime();           // Button23
    void readFactoryNumberFlag(); // Button67
    void readMeterCode();         // Button20
    void writeMeterCode();        // WriteButton21
    QWidget* meterCodeBox();
    QWidget* commandsBox();

    QComboBox* comboBox12_;  // broadcast tariff
    QLabel* label119_;
    // ComboBox24, ComboBox4 .. ComboBox11: the lists of the meter code.
    std::array<QComboBox*, kMeterCodeLists> codeLists_{};
    QListWidget* checkListBox1_;  // options
};

// The option word from the checked items (item n stands for bit 15 - n), and back.
uint16_t optionWordOf(const std::array<bool, 16>& checked);
std::array<bool, 16> optionItemsOf(uint16_t word);

// The code bytes of the meter code in the order of the lists.
std::array<uint8_t, kMeterCodeLists> meterCodeBytes(const MeterIdentity& identity);
void setMeterCodeBytes(MeterIdentity& identity, const std::array<uint8_t, kMeterCodeLists>& bytes);

}  // namespace varkell::nr_visual
