#pragma once
// A page of the NR530 plug-in's form: a widget that can prepare itself when
// the menu opens it.

#include <QWidget>

namespace varkell::nr530_visual {

class ConverterServices;

class ConverterPage : public QWidget {
public:
    ConverterPage(ConverterServices& services, const char* objectName, QWidget* parent)
        : QWidget(parent), services_(services) {
        setObjectName(QString::fromLatin1(objectName));
    }
    virtual void prepare() {}

protected:
    ConverterServices& services_;
};

}  // namespace varkell::nr530_visual
