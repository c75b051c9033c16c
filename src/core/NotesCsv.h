#pragma once

#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

class QIODevice;

namespace velmora
{

// RFC 4180 records (LF alone also ends one) read from a UTF-8 device, with a byte-order mark
// accepted. Lines are gathered until their quotes pair up: then they hold whole records, which
// are split and handed out one by one, so that the file is never held whole.
class CsvRecordReader
{
public:
    explicit CsvRecordReader(QIODevice& device);

    // The next record onto record; false at the end or on a fault, which error() then names.
    bool next(QStringList& record);
    // What is wrong with the file ("line 3: a quoted field is not closed"), or an empty text.
    const QString& error() const { return m_error; }

private:
    // Reads lines until they hold whole records and splits them; false when none are left.
    bool fill();
    bool split();

    QIODevice& m_device;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QList<QStringList> m_records;
    qsizetype m_next = 0;
    QString m_pending;
    int m_pendingLine = 1; // the line of the file that m_pending begins on
    int m_linesPending = 0;
    qsizetype m_quotes = 0;
    bool m_first = true;
    QString m_error;
};

} // namespace velmora
