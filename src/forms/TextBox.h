#pragma once

#include "DataControl.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <QPlainTextEdit>
class QWidget;

namespace velmora
{

// Selection of a multi-line box in the box's own character positions (a line break is one).
int SelStart(const QPlainTextEdit* box);
int SelLength(const QPlainTextEdit* box);
void selectText(QPlainTextEdit* box, int start, int length);
QString selectedText(const QPlainTextEdit* box);
// The box's text with CR LF line breaks, as the program writes text out.
QString textWithCrLf(const QPlainTextEdit* box);

// The text without the blanks (spaces only) at both ends.
QString trimBlanks(const QString& text);

// A multi-line box as the note bound to a data control; its document's modified flag is the
// changed mark.
class BoxNote : public BoundNote
{
public:
    explicit BoxNote(QPlainTextEdit* box) : m_box(box) {}
    QString text() const override;
    void show(const QString& text) override;
    bool isModified() const override;
    void setModified(bool modified) override;

private:
    QPointer<QPlainTextEdit> m_box;
};

// Colours are stored as 0x00BBGGRR.
QColor colorFromBgr(quint32 value);
quint32 bgrFromColor(const QColor& color);
void setBoxColors(QWidget* box, quint32 foreColor, quint32 backColor);

} // namespace velmora
