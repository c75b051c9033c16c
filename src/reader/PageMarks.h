#pragma once

#include "Highlights.h"

#include <QColor>
#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QTextEdit>
#include <QWidget>

namespace velmora
{

// The colour a highlight is drawn in on a page of these colours (0x00BBGGRR): its hue, with a
// lightness far enough from the text's that the text stays readable, and apart from the page's
// background so that the highlight shows.
QColor pageHighlight(HighlightColour colour, quint32 foreColor, quint32 backColor);
// Qt's colour from the program's 0x00BBGGRR.
QColor fromBgr(quint32 bgr);

// A paragraph's body holds CR LF where the page box holds one line break: offsets in the one
// turned into offsets in the other.
int bodyToBox(const QString& body, int bodyOffset);
int boxToBody(const QString& body, int boxOffset);

// One paragraph of the page as the marks see it: where it begins and ends in the box's text,
// and its row.
struct MarkedParagraph {
    int start = 0;
    int end = 0;
    qint64 id = 0;
    QString body;
    bool hasNote = false;
};

// What the page box shows of the highlights of its paragraphs.
QList<QTextEdit::ExtraSelection> highlightSelections(QPlainTextEdit* box,
                                                     const QList<MarkedParagraph>& paragraphs,
                                                     const HighlightStore& store, quint32 foreColor,
                                                     quint32 backColor);

// The page box: a plain text box whose text can leave a margin at its left, outside the text's
// own, for the note marks.
class PageBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit PageBox(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}
    using QAbstractScrollArea::setViewportMargins;
};

// The margin at the left of the page box's text: a note sign beside the first line of each
// paragraph that has a note. Its width is fixed once, so that neither a mark coming or going nor
// the page's font moves the text under the reader. Its accessible description says which
// paragraphs carry one, and each change of it is told, so that a screen reader says it.
class NoteMarks : public QWidget
{
    Q_OBJECT
public:
    // A box other than a PageBox has no room for a margin; the marks then draw in its text's own.
    explicit NoteMarks(QPlainTextEdit* box);
    // The margin's width in pixels.
    static int marginWidth();
    void setParagraphs(const QList<MarkedParagraph>& paragraphs);
    // The paragraphs (1 for the page's first) that carry a mark.
    QList<int> marked() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    // The sign: a sheet of paper with a folded corner and two lines of writing.
    void drawSign(QPainter& painter, const QRect& line) const;
    QPlainTextEdit* m_box;
    QWidget* m_viewport;
    bool m_pageBox;
    QList<MarkedParagraph> m_paragraphs;
};

} // namespace velmora
