/*
 * Converts between QString and Windows-1251 by way of UTF-8 and the shared cp1251 converter. It
 * also lists the characters of a text that the strict conversion rejects.
 */
#include "platform/qt_text.h"

#include "platform/cp1251.h"

namespace varkell::platform {

QString fromCp1251(const char* cp1251) {
    return cp1251 == nullptr ? QString() : fromCp1251(std::string_view(cp1251));
}

QString fromCp1251(std::string_view cp1251) {
    const std::string utf8 = cp1251ToUtf8(cp1251);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QByteArray toCp1251(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // The lossy form turns each character without a Windows-1251 byte into '?'.
    const std::string cp1251 =
        utf8ToCp1251Lossy(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    return QByteArray(cp1251.data(), static_cast<qsizetype>(cp1251.size()));
}

QString charactersWithoutCp1251Form(const QString& text) {
    QString missing;
    // Each character is tried alone, with a surrogate pair counted as one and a lone high
    // surrogate at the end taken by itself. In "a中中", the first 中 fails and is added; the second
    // is skipped as already present.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the basic plane is two units: taken together.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        i += length - 1;
        const QByteArray utf8 = character.toUtf8();
        if (!utf8ToCp1251(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))) &&
            !missing.contains(character))
            missing += character;
    }
    return missing;
}

}  // namespace varkell::platform
