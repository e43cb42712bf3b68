/*
 * Derives the on-screen decimal, time and date separators from a QLocale, taking each separator
 * from the locale's short format.
 */
#include "LocaleFormat.h"

#include <QLocale>
#include <QString>

namespace {
// The first character between two fields of a date or time format ("HH.mm" -> ".").
std::string FieldSeparator(const QString& format, const char* fallback) {
    // Quoted text is literal and skipped. Only a non-space, non-letter after a field letter
    // counts, so "HH.mm" gives "." and leading punctuation is ignored.
    bool inQuote = false;
    bool seenField = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) {
            inQuote = !inQuote;
            continue;
        }
        if (inQuote)
            continue;
        if (c.isLetter()) {
            seenField = true;
            continue;
        }
        if (seenField && !c.isSpace())
            return QString(c).toStdString();
    }
    return fallback;
}
} // namespace

TFormatSettings UserFormatFromLocale(const QLocale& locale) {
    TFormatSettings fs;
    const QString decimal = locale.decimalPoint();
    // An empty decimal point keeps TFormatSettings' own default.
    if (!decimal.isEmpty())
        fs.DecimalSeparator = decimal.toStdString();
    fs.TimeSeparator = FieldSeparator(locale.timeFormat(QLocale::ShortFormat), ":");
    fs.DateSeparator = FieldSeparator(locale.dateFormat(QLocale::ShortFormat), "/");
    return fs;
}
