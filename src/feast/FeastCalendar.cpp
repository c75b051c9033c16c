#include "FeastCalendar.h"

#include "Globals.h"

#include <QStringList>
#include <array>

namespace velmora
{

QString feastItemText(int index)
{
    return gFeastNames[size_t(index)] + QStringLiteral(" (") + gFeastDates[size_t(index)] +
           QStringLiteral(")");
}

std::optional<QDate> feastDate(int index, int year)
{
    // English month names whatever the locale: the table's dates are written in English.
    static const std::array<QString, 12> months = {
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    const QStringList parts = gFeastDates[size_t(index)].split(QLatin1Char(' '));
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
