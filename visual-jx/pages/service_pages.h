#pragma once
// The service pages: protection, raw memory cells, the load relay, the
// battery resource, the display items and the seal reset of the journal page.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>

#include "visual-jx/pages/jx_page.h"

namespace varkell::jx_visual {

class ProtectionPage final : public JxPage {
public:
    explicit ProtectionPage(VisualJx& plugin);

private:
    void readJumper();
    void writeProtection(uint8_t unlock);
    QLabel* label22_;
};

class RawMemoryPage final : public JxPage {
public:
    explicit RawMemoryPage(VisualJx& plugin);

private:
    enum class Memory { Eeprom, Ram };
    void readCell(Memory memory);
    void writeCell(Memory memory);
    QLineEdit* edit11_;
    QLineEdit* edit12_;
    QLineEdit* edit13_;
    QLineEdit* edit14_;
};

class LoadPage final : public JxPage {
public:
    explicit LoadPage(VisualJx& plugin);

private:
    void switchLoad(uint8_t mode);
    QLabel* stateLabel_;
};

class BatteryPage final : public JxPage {
public:
    explicit BatteryPage(VisualJx& plugin);
    void prepare() override;

private:
    void readResource();
    void writeResource();
    QProgressBar* gauge1_;
    QGroupBox* groupBox51_;
    QComboBox* comboBox15_;
};

class DisplayItemsPage final : public JxPage {
public:
    explicit DisplayItemsPage(VisualJx& plugin);
    void prepare() override;

private:
    void showItem();
    QListWidget* listBox1_;
};

// The meter journal's page; its list comes with the journal pages, the
// seal reset is here.
class MeterJournalPage final : public JxPage {
public:
    explicit MeterJournalPage(VisualJx& plugin);

private:
    void resetSeal();
};

// A page whose controls come with other parts of the plug-in.
class PlainPage final : public JxPage {
public:
    PlainPage(PageId id, VisualJx& plugin);
};

}  // namespace varkell::jx_visual
