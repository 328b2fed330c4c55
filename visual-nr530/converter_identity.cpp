/*
 * Builds the converter's identity rows from its connect block. Each fixed-size CP1251 field is
 * read within its size and converted to a QString, then paired with a Russian caption. A block of
 * another device type yields an empty list, so no rows are shown.
 */
#include "visual-nr530/converter_identity.h"

#include "platform/bounded_text.h"
#include "platform/qt_text.h"

namespace varkell::nr530_visual {

namespace {

QString field(const char* bytes, std::size_t size) {
    return platform::fromCp1251(platform::fieldText(bytes, size));
}

}  // namespace

QString converterName() { return QStringLiteral("NR530"); }

QList<QStringList> converterIdentity(const ConverterConnectBlock& converter) {
    if (converter.DeviceType != kNr530DeviceType) return {};
    return {
        {QStringLiteral("Наименование устройства"), converterName()},
        {QStringLiteral("Версия микропрограммы"), field(converter.Version, sizeof converter.Version)},
        {QStringLiteral("Серийный номер"), field(converter.SerialNumber, sizeof converter.SerialNumber)},
        {QStringLiteral("Дата и время сборки микропрограммы"),
         field(converter.BuildDateTime, sizeof converter.BuildDateTime)},
    };
}

}  // namespace varkell::nr530_visual
