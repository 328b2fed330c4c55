/*
 * Turns the device's clock-correction rows into display texts and finds a row by its code; both
 * walk the rows only up to the first zero period, the count or a null pointer, whichever comes
 * first.
 */
#include "visual-common/values/correction_lists.h"

#include <cmath>

namespace varkell::visual {

QString fixedText(double value, int precision, int decimals, const QLocale& locale) {
    const QChar separator = locale.decimalPoint().at(0);
    // More whole digits than the precision holds: the value goes in exponent form.
    if (std::abs(value) >= std::pow(10.0, precision)) {
        // With precision 7, 12345678 reaches 10^7 and becomes "1.234568E+07" (with the locale's
        // separator), since fixed form would need more whole digits than the precision holds.
        return QString::number(value, 'E', precision - 1).replace(QLatin1Char('.'), separator);
    }
    const double rounded = QString::number(value, 'g', precision).toDouble();
    return QString::number(rounded, 'f', decimals).replace(QLatin1Char('.'), separator);
}

CorrectionLists correctionLists(const ClockCorrectionEntry* rows, std::size_t count,
                                const QLocale& locale) {
    CorrectionLists lists;
    for (std::size_t row = 0; rows != nullptr && row < count && rows[row].Frequency != 0.0; ++row) {
        lists.periods << fixedText(rows[row].Frequency, 7, 2, locale);
        lists.corrections << fixedText(rows[row].Correction, 3, 1, locale);
    }
    return lists;
}

std::optional<std::size_t> findCorrectionRow(const ClockCorrectionEntry* rows, std::size_t count,
                                             uint8_t code) {
    for (std::size_t row = 0; rows != nullptr && row < count && rows[row].Frequency != 0.0; ++row) {
        // With duplicate codes the first listed row wins.
        if (rows[row].Code == code) return row;
    }
    return std::nullopt;
}

}  // namespace varkell::visual
