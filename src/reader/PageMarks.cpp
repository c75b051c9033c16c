/*
 * Turns stored highlights and notes into what the reader sees on a page. Highlights become extra
 * selections: offsets in a paragraph's body are converted to positions in the box, then coloured
 * to suit the page. Notes become signs in a strip that follows the viewport and repaints when the
 * box does. Both rely on the paragraphs' start positions matching the text now in the box, so
 * positions past its end are cut off or skipped.
 */
#include "PageMarks.h"

#include "Twips.h"

#include <QAccessible>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <cmath>

namespace velmora
{

// The lowest byte is red and the top byte is ignored: 0x000080FF gives red 255, green 128, blue 0.
QColor fromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Only the hue and saturation of the highlight's colour survive, with saturation raised to at
// least 0.6; the lightness is chosen from text and page. Black text on white (0 and 1.0) gives
// 0.62, white text on black gives 0.38.
QColor pageHighlight(HighlightColour colour, quint32 foreColor, quint32 backColor)
{
    const QColor base = fromBgr(colourRgb(colour));
    const double text = fromBgr(foreColor).lightnessF();
    const double page = fromBgr(backColor).lightnessF();
    // Light text wants a dark highlight and dark text a light one, each within a band that
    // keeps the text readable; within the band, the end farther from the page's background.
    double lightness = 0;
    if (text > 0.5)
        lightness = page <= 0.25 ? 0.38 : 0.18;
    else
        lightness = page >= 0.77 ? 0.62 : 0.88;
    return QColor::fromHslF(base.hslHueF(), std::max(0.6, double(base.hslSaturationF())),
                            lightness);
}

// Each CR LF pair before the offset takes one off. In "ab", CR LF, "cd", body offset 4 becomes 3;
// offset 3, between CR and LF, also becomes 3, just after the break. Offsets outside the body are
// clamped to its ends.
int bodyToBox(const QString& body, int bodyOffset)
{
    const int end = std::clamp(bodyOffset, 0, int(body.size()));
    int box = end;
    for (int i = 0; i + 1 < end; ++i) {
        if (body.at(i) == QLatin1Char('\r') && body.at(i + 1) == QLatin1Char('\n'))
            --box;
    }
    return box;
}

// Steps over a CR LF pair as one character, so the result never falls between the two: in "ab", CR
// LF, "cd", box offset 3 gives 4. An offset past the end gives the body's length, a negative one
// gives 0.
int boxToBody(const QString& body, int boxOffset)
{
    int box = 0;
    int i = 0;
    while (i < body.size() && box < boxOffset) {
        if (body.at(i) == QLatin1Char('\r') && i + 1 < body.size() &&
            body.at(i + 1) == QLatin1Char('\n'))
            ++i;
        ++i;
        ++box;
    }
    return i;
}

QList<QTextEdit::ExtraSelection> highlightSelections(QPlainTextEdit* box,
                                                     const QList<MarkedParagraph>& paragraphs,
                                                     const HighlightStore& store, quint32 foreColor,
                                                     quint32 backColor)
{
    QList<QTextEdit::ExtraSelection> out;
    // characterCount() includes the closing paragraph separator, so this is the last position a
    // cursor can take.
    const int last = box->document()->characterCount() - 1;
    for (const MarkedParagraph& p : paragraphs) {
        for (const Highlight& h : store.ofParagraph(p.id)) {
            // Both ends are held to the paragraph's own end, so a highlight cannot run into the
            // next one. With a start of 10, an end of 15 and the body "ab", CR LF, "cd", body
            // offsets 1 to 6 become 11 to 15.
            const int from = std::min(p.start + bodyToBox(p.body, h.start), p.end);
            const int to = std::min(p.start + bodyToBox(p.body, h.end()), p.end);
            if (to <= from || from >= last)
                continue;
            QTextEdit::ExtraSelection selection;
            selection.cursor = QTextCursor(box->document());
            selection.cursor.setPosition(from);
            selection.cursor.setPosition(std::min(to, last), QTextCursor::KeepAnchor);
            selection.format.setBackground(pageHighlight(h.colour, foreColor, backColor));
            selection.format.setForeground(fromBgr(foreColor));
            // Keeps the highlight's stored colour with the selection, since the background drawn
            // is only derived from it.
            selection.format.setProperty(QTextFormat::UserProperty, int(h.colour));
            out.append(selection);
        }
    }
    return out;
}

int NoteMarks::marginWidth()
{
    // The floor of 8 pixels leaves room for the smallest sign drawSign makes, 6 pixels, with one
    // pixel at each side.
    return std::max(8, twips(180));
}

NoteMarks::NoteMarks(QPlainTextEdit* box)
    : QWidget(box), m_box(box), m_viewport(box->viewport()),
      m_pageBox(qobject_cast<PageBox*>(box) != nullptr)
{
    setObjectName(QStringLiteral("lblNoteMarks"));
    setAccessibleName(tr("Note marks"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The margin is the page's: its colour, and the viewport's room beside it.
    setAutoFillBackground(false);
    // Moves the viewport to the right before place() reads its geometry.
    if (auto* page = qobject_cast<PageBox*>(box))
        page->setViewportMargins(marginWidth(), 0, 0, 0);
    m_viewport->installEventFilter(this);
    // The box sends this when its text scrolls or needs repainting, so the signs move along with
    // their lines.
    connect(box, &QPlainTextEdit::updateRequest, this, [this] { update(); });
    place();
}

void NoteMarks::setParagraphs(const QList<MarkedParagraph>& paragraphs)
{
    m_paragraphs = paragraphs;
    const QList<int> numbers = marked();
    QStringList names;
    for (int n : numbers)
        names << QString::number(n);
    const QString description =
        numbers.isEmpty() ? tr("No paragraph on this page has a note")
                          : tr("Notes on paragraph %1 of this page").arg(names.join(tr(", ")));
    setAccessibleDescription(description);
    setToolTip(description);
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
    // New marks alone cause no update request from the box, so the repaint is asked for here.
    update();
}

QList<int> NoteMarks::marked() const
{
    QList<int> out;
    for (int i = 0; i < m_paragraphs.size(); ++i) {
        if (m_paragraphs[i].hasNote)
            out << i + 1;
    }
    return out;
}

bool NoteMarks::eventFilter(QObject* watched, QEvent* event)
{
    // Only the viewport is watched, by the pointer kept: its events may come while the box is
    // being destroyed, when the box is no longer a scroll area to ask. Its place within the box
    // is all the margin follows.
    const QEvent::Type type = event->type();
    if (watched == m_viewport && (type == QEvent::Resize || type == QEvent::Move))
        place();
    return QWidget::eventFilter(watched, event);
}

void NoteMarks::place()
{
    // The strip shares the viewport's top and height, which lets paintEvent use the viewport's
    // line positions unchanged. In a box without a margin it lies over the text's own margin: a
    // document margin of 4 gives a width of 3.
    const QRect text = m_viewport->geometry();
    if (m_pageBox)
        setGeometry(text.left() - marginWidth(), text.top(), marginWidth(), text.height());
    else
        setGeometry(text.left(), text.top(),
                    std::max(3, int(m_box->document()->documentMargin()) - 1), text.height());
    // The viewport is a sibling within the box and would otherwise be able to cover the strip.
    raise();
}

void NoteMarks::drawSign(QPainter& painter, const QRect& line) const
{
    // The sign fits the narrower of strip and line, but is at least 6 pixels high. A strip of 12
    // and a line of 20 give 10, so the sheet is 7.5 by 10, centred 2.25 from the left and 5 below
    // the line's top.
    const int size = std::max(6, std::min(width() - 2, line.height() - 2));
    const QRectF sheet(
        QPointF((width() - size * 0.75) / 2, line.top() + (line.height() - size) / 2.0),
        QSizeF(size * 0.75, size));
    const double fold = sheet.width() * 0.35;
    QPolygonF outline;
    outline << sheet.topLeft() << QPointF(sheet.right() - fold, sheet.top())
            << QPointF(sheet.right(), sheet.top() + fold) << sheet.bottomRight()
            << sheet.bottomLeft();
    const QColor ink = m_box->palette().color(QPalette::Text);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 1));
    painter.setBrush(m_box->palette().color(QPalette::Base));
    painter.drawPolygon(outline);
    painter.drawLine(QPointF(sheet.right() - fold, sheet.top()),
                     QPointF(sheet.right() - fold, sheet.top() + fold));
    painter.drawLine(QPointF(sheet.right() - fold, sheet.top() + fold),
                     QPointF(sheet.right(), sheet.top() + fold));
    // Both writing lines lie below the fold, which reaches about 0.26 of the sheet's height.
    for (const double at : {0.5, 0.72})
        painter.drawLine(QPointF(sheet.left() + 2, sheet.top() + sheet.height() * at),
                         QPointF(sheet.right() - 2, sheet.top() + sheet.height() * at));
}

void NoteMarks::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The widget does not fill its own background, so the margin is painted here; in another box
    // the text's margin shows through.
    if (qobject_cast<PageBox*>(m_box))
        painter.fillRect(rect(), m_box->palette().color(QPalette::Base));
    const int last = m_box->document()->characterCount() - 1;
    for (const MarkedParagraph& p : m_paragraphs) {
        if (!p.hasNote || p.start > last)
            continue;
        QTextCursor at(m_box->document());
        at.setPosition(p.start);
        // The rectangle is that of the paragraph's first line, in viewport coordinates.
        const QRect line = m_box->cursorRect(at);
        if (line.bottom() < 0 || line.top() > height())
            continue;
        if (qobject_cast<PageBox*>(m_box))
            drawSign(painter, line);
        else
            painter.fillRect(QRect(0, line.top() + 1, width(), line.height() - 2),
                             m_box->palette().color(QPalette::Text));
    }
}

} // namespace velmora
