#include "NoteText.h"

#include <QStringList>

namespace velmora
{

namespace
{
// The characters QChar::isSpace() takes for blanks, for SQLite's trim() to strip the same.
QString sqlBlanks()
{
    static const QString blanks = [] {
        QStringList codes;
        for (char32_t c = 0; c <= 0x3000; ++c) {
            if (QChar::isSpace(c))
                codes << QString::number(c);
        }
        return QStringLiteral("char(%1)").arg(codes.join(QStringLiteral(", ")));
    }();
    return blanks;
}
} // namespace

bool isBlankNote(QStringView note)
{
    for (QChar c : note) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

bool hasNote(const std::optional<QString>& note)
{
    return note && !isBlankNote(*note);
}

QString sqlHasNote(const QString& column)
{
    return QStringLiteral("(%1 IS NOT NULL AND trim(%1, %2) <> '')").arg(column, sqlBlanks());
}

QString sqlNoteOrEmpty(const QString& column)
{
    return QStringLiteral("(CASE WHEN %1 THEN %2 ELSE '' END)").arg(sqlHasNote(column), column);
}

} // namespace velmora
