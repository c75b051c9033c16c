/*
 * Turns text into Windows-1252 bytes and writes records as quoted lines in one encoding per file.
 * The encoder that converts each character also answers whether a text fits, so the check and the
 * conversion agree. writeQuotedRecords tests every record first, then builds all the bytes in
 * memory and hands them over in a single write.
 */
#include "TextFile.h"

#include "SafeFile.h"

#include <algorithm>

#include <QCoreApplication>

namespace velmora
{

namespace
{
// The characters of 0x80 to 0x9F; 0 where the code page has none.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char encode(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    // The index in the table gives the byte: U+20AC is entry 0 and becomes 0x80, U+2122 is entry
    // 25 and becomes 0x99.
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] != 0 && kHigh[i] == c)
            return char(0x80 + i);
    }
    return '?';
}
} // namespace

QByteArray toWindows1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (char32_t c : text.toUcs4())
        bytes.append(encode(c));
    return bytes;
}

bool fitsWindows1252(const QString& text)
{
    for (char32_t c : text.toUcs4())
        if (encode(c) == '?' && c != U'?')
            return false;
    return true;
}

bool writeQuotedRecords(const QString& path, const QStringList& records, QString* error,
                        bool* wroteUtf8)
{
    // An empty list passes the test, giving an empty file without a byte-order mark.
    const bool utf8 = !std::all_of(records.begin(), records.end(), fitsWindows1252);
    QByteArray bytes = utf8 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (const QString& record : records)
        bytes += '"' + (utf8 ? record.toUtf8() : toWindows1252(record)) + "\"\r\n";
    // Set before the write, so it tells the chosen encoding even when the write fails.
    if (wroteUtf8)
        *wroteUtf8 = utf8;
    return writeFileAtomically(path, bytes, error);
}

QString utf8Notice(const QString& path)
{
    return QCoreApplication::translate(
               "velmora::TextFile",
               "The text holds characters that Windows-1252 cannot represent, so %1 "
               "was written in UTF-8 with a byte-order mark, which word processors "
               "recognise.")
        .arg(path);
}

} // namespace velmora
