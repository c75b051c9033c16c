/*
 * Builds search conditions and body queries as plain values and turns them into text and, for
 * conditions, back again. The factories and parse fill the same four fields: column, kind, number
 * and text. quoteLiteral doubles the quotes inside a text and parse halves them again, so a quote
 * survives the round trip. RecordSource holds the terms of a query, with an empty list meaning the
 * whole table.
 */
#include "Criterion.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace velmora
{

std::optional<Column> columnFromName(QStringView name)
{
    static const struct {
        const char* name;
        Column column;
    } columns[] = {{"ID", Column::ID},
                   {"page", Column::Page},
                   {"body", Column::Body},
                   {"note", Column::Note},
                   {"roman", Column::Roman}};
    for (const auto& c : columns) {
        // The whole name has to match, so "pages" is no column.
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.column;
    }
    return std::nullopt;
}

QString columnName(Column column)
{
    switch (column) {
    case Column::ID:
        return QStringLiteral("ID");
    case Column::Page:
        return QStringLiteral("page");
    case Column::Body:
        return QStringLiteral("body");
    case Column::Note:
        return QStringLiteral("note");
    case Column::Roman:
        return QStringLiteral("roman");
    }
    return {};
}

QString quoteLiteral(const QString& text, QChar quote)
{
    QString doubled = text;
    // Each quote becomes two before the outer pair is added: it's becomes 'it''s'.
    doubled.replace(quote, QString(2, quote));
    return quote + doubled + quote;
}

Criterion Criterion::pageEquals(double page)
{
    return Criterion(Column::Page, Kind::Equals, page, {});
}

Criterion Criterion::idEquals(qint64 id)
{
    // The number is kept as a double, which holds whole numbers exactly up to 2^53.
    return Criterion(Column::ID, Kind::Equals, double(id), {});
}

Criterion Criterion::romanEquals(const QString& label)
{
    return Criterion(Column::Roman, Kind::Equals, 0, label);
}

Criterion Criterion::bodyContains(const QString& text)
{
    // The asterisks become part of the stored pattern: light is kept as *light* with kind Like.
    return like(Column::Body, QLatin1Char('*') + text + QLatin1Char('*'));
}

Criterion Criterion::noteContains(const QString& text)
{
    return like(Column::Note, QLatin1Char('*') + text + QLatin1Char('*'));
}

Criterion Criterion::bodyWord(const QString& text)
{
    // The word is stored bare, and only the kind tells it from a pattern.
    return Criterion(Column::Body, Kind::Word, 0, text);
}

Criterion Criterion::like(Column column, const QString& pattern)
{
    return Criterion(column, Kind::Like, 0, pattern);
}

QString Criterion::toString() const
{
    switch (m_column) {
    case Column::Page:
        // The 'g' format drops needless decimals: 12.0 prints as 12 and 12.5 as 12.5, both of
        // which parse reads back.
        return QStringLiteral("page = ") + QString::number(m_number, 'g', 15);
    case Column::ID:
        return QStringLiteral("ID = ") + QString::number(m_number, 'g', 15);
    case Column::Roman:
        if (m_kind == Kind::Equals)
            return QStringLiteral("ROMAN = ") + quoteLiteral(m_text);
        // A LIKE on roman leaves the switch for the common text form below.
        break;
    default:
        break;
    }
    return columnName(m_column) +
           (m_kind == Kind::Word ? QStringLiteral(" WORD ") : QStringLiteral(" LIKE ")) +
           quoteLiteral(m_text);
}

std::optional<Criterion> Criterion::parse(const QString& text, QString* error)
{
    // Takes only a bare number with an optional sign and fraction: "page = 12" captures page and
    // 12, while a quoted number falls to the text form.
    static const QRegularExpression numberForm(
        QStringLiteral(R"(^\s*(\w+)\s*=\s*([-+]?\d+(?:\.\d+)?)\s*$)"));
    // The quoted part is made of other characters or doubled quotes, so a single quote inside
    // makes the whole text fail to match.
    static const QRegularExpression textForm(
        QStringLiteral(R"(^\s*(\w+)\s*(=|LIKE|WORD)\s*'((?:[^']|'')*)'\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    auto fail = [&](const QString& why) -> std::optional<Criterion> {
        if (error)
            *error = why;
        return std::nullopt;
    };

    if (auto m = numberForm.match(text); m.hasMatch()) {
        auto column = columnFromName(m.captured(1));
        // An unknown name gives an empty optional, which equals neither column and so reaches the
        // error below.
        if (column == Column::Page)
            return pageEquals(m.captured(2).toDouble());
        // Built directly rather than through idEquals, which takes an integer: "ID = 5.5" keeps
        // 5.5 instead of being cut to 5.
        if (column == Column::ID)
            return Criterion(Column::ID, Kind::Equals, m.captured(2).toDouble(), {});
        return fail(QCoreApplication::translate("velmora::Criterion",
                                                "only page and ID compare with a number: %1")
                        .arg(text));
    }
    if (auto m = textForm.match(text); m.hasMatch()) {
        auto column = columnFromName(m.captured(1));
        if (!column)
            return fail(QCoreApplication::translate("velmora::Criterion", "unknown column: %1")
                            .arg(m.captured(1)));
        QString value = m.captured(3);
        // The pattern lets quotes in only as pairs, so halving them restores the text exactly:
        // it''s becomes it's.
        value.replace(QStringLiteral("''"), QStringLiteral("'"));
        if (m.captured(2) == QLatin1String("="))
            return column == Column::Roman
                       ? std::optional(romanEquals(value))
                       : fail(QCoreApplication::translate("velmora::Criterion",
                                                          "only roman compares with a label: %1")
                                  .arg(text));
        if (m.captured(2).compare(QLatin1String("WORD"), Qt::CaseInsensitive) == 0)
            return column == Column::Body
                       ? std::optional(bodyWord(value))
                       : fail(QCoreApplication::translate(
                                  "velmora::Criterion", "only body is searched by whole words: %1")
                                  .arg(text));
        // Only LIKE is left by now, and it is accepted on every column.
        return like(*column, value);
    }
    return fail(QCoreApplication::translate("velmora::Criterion", "not a criterion: %1").arg(text));
}

RecordSource RecordSource::table()
{
    return RecordSource();
}

RecordSource RecordSource::bodyQuery(QList<QueryTerm> terms, QChar quote)
{
    RecordSource source;
    // Nothing stands before the first term, so its join is cleared. toString then prints no
    // leading AND, and queries that differ only there compare equal.
    if (!terms.isEmpty())
        terms.first().join = QueryTerm::Join::None;
    source.m_terms = std::move(terms);
    // The quote is used only by toString, yet the defaulted comparison includes it, so the same
    // terms with another quote are a different source.
    source.m_quote = quote;
    return source;
}

QString RecordSource::toString() const
{
    if (isTable())
        return QStringLiteral("tblMain");
    QString sql = QStringLiteral("SELECT * FROM tblMain WHERE");
    for (const QueryTerm& term : m_terms) {
        if (term.join == QueryTerm::Join::And)
            sql += QStringLiteral(" AND");
        else if (term.join == QueryTerm::Join::Or)
            sql += QStringLiteral(" OR");
        // The pattern's own quotes are doubled with the same character that wraps it.
        sql += QStringLiteral(" body LIKE ") + quoteLiteral(term.pattern, m_quote);
    }
    return sql;
}

} // namespace velmora
