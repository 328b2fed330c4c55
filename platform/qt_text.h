#pragma once
// Windows-1251 text in the user interface. Qt 6 has no Windows-1251 codec we
// can count on, so every conversion goes through the platform's own table.

#include <QByteArray>
#include <QString>

#include <string_view>

namespace varkell::platform {

QString fromCp1251(const char* cp1251);  // null gives an empty string
QString fromCp1251(std::string_view cp1251);
// Characters without a Windows-1251 byte become '?'.
QByteArray toCp1251(const QString& text);
// The characters of `text` that have no Windows-1251 form, each once, in
// order; empty when the whole text has one. A text that goes to a device
// is refused with them rather than sent with '?'.
QString charactersWithoutCp1251Form(const QString& text);

}  // namespace varkell::platform
