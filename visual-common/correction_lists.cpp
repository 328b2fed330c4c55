/*
 * Turns clock-correction rows into display texts and finds a row by its code. Both functions stop
 * on a null array, at count, or at the first row whose Frequency is 0, so a found row index always
 * matches a position in the lists.
 */
#include "visual-common/correction_lists.h"

#include <QLocale>

namespace varkell::visual {

CorrectionLists correctionLists(const ClockCorrectionEntry* rows, std::size_t count) {
    CorrectionLists lists;
    const QChar separator = QLocale::system().decimalPoint().at(0);
    auto fixed = [separator](double value, int decimals) {
        // Under a comma locale, 3.5 at one decimal becomes "3,5".
        return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), separator);
    };
    for (std::size_t row = 0; rows != nullptr && row < count && rows[row].Frequency != 0.0; ++row) {
        lists.periods << fixed(rows[row].Frequency, 2);
        lists.corrections << fixed(rows[row].Correction, 1);
    }
    return lists;
}

std::optional<std::size_t> findCorrectionRow(const ClockCorrectionEntry* rows, std::size_t count,
                                             uint8_t code) {
    for (std::size_t row = 0; rows != nullptr && row < count && rows[row].Frequency != 0.0; ++row) {
        if (rows[row].Code == code) return row;
    }
    return std::nullopt;
}

}  // namespace varkell::visual
