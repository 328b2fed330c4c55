#pragma once
// Settings pages whose entry only shows or hides boxes: "Защита",
// "Ресурс батареи" and "Служебные команды". Their controls and handlers
// come with the service pages.

#include <QGroupBox>
#include <QLabel>

#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class ProtectionPage final : public NrPage {
public:
    explicit ProtectionPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

private:
    QLabel* label25_;
};

class BatteryPage final : public NrPage {
public:
    explicit BatteryPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

private:
    QGroupBox* groupBox51_;
};

class ServiceCommandsPage final : public NrPage {
public:
    explicit ServiceCommandsPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;
};

}  // namespace varkell::nr_visual
