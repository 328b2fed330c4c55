#pragma once
// "Адрес счетчика": the network address (JX6 and JX4 version 0), or the
// address and the subnet address (JX4 version 1).

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

#include "visual-jx/pages/jx_page.h"

namespace varkell::jx_visual {

class AddressPage final : public JxPage {
public:
    explicit AddressPage(VisualJx& plugin);
    void prepare() override;

private:
    bool subnetShown() const;
    void writeAddress();
    void writeSingleAddress();
    void writeAddressAndSubnet();

    QGroupBox* groupBox37_;
    QLineEdit* edit16_;
    QGroupBox* groupBox1_;
    QCheckBox* checkBox1_;
    QLineEdit* edit3_;
    QCheckBox* checkBox2_;
    QLineEdit* edit4_;
};

}  // namespace varkell::jx_visual
