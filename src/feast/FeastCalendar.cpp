#include "FeastCalendar.h"

#include <QStringList>
#include <array>

namespace velmora
{

const FeastTables& feastTables()
{
    static const FeastTables tables = [] {
        static const char* const names[kFeastCount] = {
            "Splendor",   "Glory",  "Beauty",      "Grandeur", "Light",     "Mercy", "Words",
            "Perfection", "Names",  "Might",       "Will",     "Knowledge", "Power", "Speech",
            "Questions",  "Honour", "Sovereignty", "Dominion", "Loftiness"};
        static const char* const dates[kFeastCount] = {
            "March 21",     "April 9",    "April 28",   "May 17",      "June 5",
            "June 24",      "July 13",    "August 1",   "August 20",   "September 8",
            "September 27", "October 16", "November 4", "November 23", "December 12",
            "December 31",  "January 19", "February 7", "March 2"};
        FeastTables built;
        for (int i = 0; i < kFeastCount; ++i) {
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
    return chosen == 0 ? kFeastCount : chosen;
}

} // namespace velmora
