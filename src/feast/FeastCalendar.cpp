/*
 * Keeps the names and dates of the 19 Feasts as English text and works out from it how a Feast is
 * written, on which day it falls and which one comes next. The shared state is one table that
 * feastTables builds; the other functions read it directly or, like defaultFeastIndex, through
 * feastDate. Indexes must lie between 1 and 19, so a caller counting list rows from 0 has to add 1
 * first.
 */
#include "FeastCalendar.h"

#include <QCoreApplication>
#include <QStringList>
#include <array>

namespace velmora
{

// The lambda fills the static on the first call, and C++ makes other threads wait until it is
// ready. Callers get a reference to that one object, not a copy.
const FeastTables& feastTables()
{
    static const FeastTables tables = [] {
        static const char* const names[kFeastCount] = {
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "Splendor"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "Glory"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "Beauty"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "Grandeur"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "Light"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "Mercy"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "Words"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "Perfection"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "Names"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "Might"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "Will"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "Knowledge"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "Power"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "Speech"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "Questions"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "Honour"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "Sovereignty"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "Dominion"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "Loftiness")};
        // Entry i here belongs to entry i of names. feastDate parses these texts, so each must
        // stay an English month, one space and a day number; the macro marks them for translation
        // and leaves them unchanged.
        static const char* const dates[kFeastCount] = {
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "March 21"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "April 9"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "April 28"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "May 17"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "June 5"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "June 24"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "July 13"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "August 1"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "August 20"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "September 8"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "September 27"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "October 16"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "November 4"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "November 23"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "December 12"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "December 31"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "January 19"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "February 7"),
            QT_TRANSLATE_NOOP("velmora::FeastCalendar", "March 2")};
        FeastTables built;
        for (int i = 0; i < kFeastCount; ++i) {
            // The C arrays count from 0 and the tables from 1: names[0], Splendor, lands in
            // gFeastNames[1].
            built.gFeastNames[size_t(i) + 1] = QString::fromLatin1(names[i]);
            built.gFeastDates[size_t(i) + 1] = QString::fromLatin1(dates[i]);
        }
        return built;
    }();
    return tables;
}

QString feastItemText(int index)
{
    const FeastTables& feasts = feastTables();
    return feasts.gFeastNames[size_t(index)] + QStringLiteral(" (") +
           feasts.gFeastDates[size_t(index)] + QStringLiteral(")");
}

QString shownFeastItemText(int index)
{
    const FeastTables& feasts = feastTables();
    // The tables keep the English texts, from which the dates are read.
    const auto shown = [](const QString& english) {
        // The English text is the lookup key, under the same context as in the tables' macros.
        // Rewording an entry there loses its translation, and translate then returns the English
        // text.
        return QCoreApplication::translate("velmora::FeastCalendar", qPrintable(english));
    };
    return QCoreApplication::translate("velmora::FeastCalendar", "%1 (%2)")
        .arg(shown(feasts.gFeastNames[size_t(index)]), shown(feasts.gFeastDates[size_t(index)]));
}

// Splits the table's text at the space and looks up the month: "April 9" gives m = 3, so month 4,
// day 9. An unreadable text, an unknown month or a day that the month lacks in that year gives
// nullopt.
std::optional<QDate> feastDate(int index, int year)
{
    // English month names whatever the locale: the table's dates are written in English.
    static const std::array<QString, 12> months = {
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    const QStringList parts = feastTables().gFeastDates[size_t(index)].split(QLatin1Char(' '));
    if (parts.size() != 2)
        return std::nullopt;
    bool ok = false;
    const int day = parts[1].toInt(&ok);
    if (!ok)
        return std::nullopt;
    for (int m = 0; m < 12; ++m) {
        if (months[size_t(m)] == parts[0]) {
            const QDate date(year, m + 1, day);
            if (date.isValid())
                return date;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Counts the days from today to the Feasts of the year. Their dates lie at least 19 days apart, so
// the window of 0 to 18 holds at most one. On March 25 the distance is -4 to March 21, 15 to April
// 9 and 34 to April 28, so 2 is chosen.
int defaultFeastIndex(const QDate& today)
{
    int chosen = 0;
    for (int i = 1; i <= kFeastCount; ++i) {
        const std::optional<QDate> date = feastDate(i, today.year());
        if (!date)
            continue;
        const qint64 d = today.daysTo(*date);
        if (d >= 0 && d <= 18)
            chosen = i; // the higher index wins
    }
    // From February 7 to March 2 is more than 19 days, so the window can be empty: on February 8
    // the next Feast is 22 days off, or 23 in a leap year. That Feast is number 19, hence the
    // fallback.
    return chosen == 0 ? kFeastCount : chosen;
}

} // namespace velmora
