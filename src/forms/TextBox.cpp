/*
 * Small helpers around a QPlainTextEdit's cursor, text, palette and modified flag. Positions count
 * a line break as one character, but selectedText and textWithCrLf return two, so offsets into
 * their results drift from box positions after the first break. BoxNote holds its box through a
 * guarded pointer; show loads a note and clears the modified flag, which later edits set again.
 */
#include "TextBox.h"

#include "LongRunWrap.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace velmora
{

int SelStart(const QPlainTextEdit* box)
{
    return box->textCursor().selectionStart();
}

int SelLength(const QPlainTextEdit* box)
{
    const QTextCursor cursor = box->textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void selectText(QPlainTextEdit* box, int start, int length)
{
    // characterCount includes the final paragraph mark, so the last valid position is one less.
    // With "abc" it is 4 and end is 3: start 2, length 5 selects just the "c".
    QTextCursor cursor(box->document());
    const int end = box->document()->characterCount() - 1;
    cursor.setPosition(qBound(0, start, end));
    cursor.setPosition(qBound(0, start + length, end), QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
}

QString selectedText(const QPlainTextEdit* box)
{
    // QTextCursor separates paragraphs with U+2029, not with a newline.
    QString text = box->textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return text;
}

QString textWithCrLf(const QPlainTextEdit* box)
{
    QString text = box->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

QString trimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == QLatin1Char(' '))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

QColor colorFromBgr(quint32 value)
{
    // Red is the lowest byte: 0x8080FF gives 255, 128, 128. The top byte is ignored.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

quint32 bgrFromColor(const QColor& color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

void setBoxColors(QWidget* box, quint32 foreColor, quint32 backColor)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, colorFromBgr(foreColor));
    palette.setColor(QPalette::Base, colorFromBgr(backColor));
    box->setPalette(palette);
}

QString BoxNote::text() const
{
    // Once the box is destroyed the note reads as empty and unmodified.
    return m_box ? m_box->toPlainText() : QString();
}

void BoxNote::show(const QString& text)
{
    if (!m_box)
        return;
    setPlainTextWrapped(m_box, text);
    m_box->document()->setModified(false);
}

bool BoxNote::isModified() const
{
    return m_box && m_box->document()->isModified();
}

void BoxNote::setModified(bool modified)
{
    if (m_box)
        m_box->document()->setModified(modified);
}

} // namespace velmora
