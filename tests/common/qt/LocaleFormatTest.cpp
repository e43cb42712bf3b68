/*
 * Checks that UserFormatFromLocale takes the decimal, time and date separators from a QLocale. The
 * decimal and time separators are compared exactly for three locales. The date separator only has
 * to occur in the locale's short date.
 */
#include "LocaleFormat.h"

#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

TEST(LocaleFormatTest, SeparatorsOfSomeLocales) {
    struct TCase {
        QLocale::Language Language;
        QLocale::Territory Territory;
        const char* Decimal;
        const char* Time;
    };
    for (const TCase c : {TCase{QLocale::English, QLocale::UnitedStates, ".", ":"},
                          TCase{QLocale::German, QLocale::Germany, ",", ":"},
                          TCase{QLocale::Finnish, QLocale::Finland, ",", "."}}) {
        const QLocale locale(c.Language, c.Territory);
        const TFormatSettings fs = UserFormatFromLocale(locale);
        EXPECT_EQ(fs.DecimalSeparator, c.Decimal) << locale.name().toStdString();
        EXPECT_EQ(fs.TimeSeparator, c.Time) << locale.name().toStdString();
        // A short date format differs between locales, so only containment is tested. For example,
        // a short date of "3/9/25" must contain DateSeparator.
        const std::string date =
            locale.toString(QDate(2025, 3, 9), QLocale::ShortFormat).toStdString();
        EXPECT_NE(date.find(fs.DateSeparator), std::string::npos) << date;
    }
}

// The C locale must yield '.', ':' and '/'.
TEST(LocaleFormatTest, CLocaleGivesTheMachineSeparators) {
    const TFormatSettings fs = UserFormatFromLocale(QLocale::c());
    EXPECT_EQ(fs.DecimalSeparator, ".");
    EXPECT_EQ(fs.TimeSeparator, ":");
    EXPECT_EQ(fs.DateSeparator, "/");
}
