// Page display: the Reposition hub, page composition and the caption.
#include "DataControlBar.h"
#include "FormSetup.h"
#include "HitList.h"
#include "LongRunWrap.h"
#include "ReaderState.h"
#include "Services.h"
#include "TextBox.h"
#include "frmMain.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

namespace velmora
{

namespace
{
constexpr int kPageLimit = 31500;

// The blank lines after the last paragraph take no room: the page box's scroll range then ends
// where its last line of text comes into view, which is where reading on turns the page. Left in,
// they would make the range a line or two longer than what reading on shows, and a step of the
// box could stop between the two.
void hideTrailingBlankLines(QPlainTextEdit* box)
{
    QTextDocument* document = box->document();
    QTextBlock block = document->lastBlock();
    int from = -1;
    for (; block.isValid() && block.text().isEmpty() && block.previous().isValid();
         block = block.previous()) {
        block.setVisible(false);
        from = block.position();
    }
    if (from >= 0)
        document->markContentsDirty(from, document->characterCount() - from);
}
} // namespace

void frmMain::datMain_Reposition(bool noMatch)
{
    if (noMatch)
        messages().information(tr("No more text found with your attributes."));
    if (m_datMain->Eof() && m_datMain->Bof()) {
        // An empty query: back to the whole book. (An empty book has nowhere to go back to.)
        if (!m_datMain->recordSource().isTable()) {
            messages().information(tr(
                "There were no paragraphs with the text you chose. Try other text, or less text."));
            m_datMain->setRecordSource(RecordSource::table());
            m_datMain->Refresh();
        }
        return;
    }
    if (!m_state.gDisplayBusy)
        DisplayPage();
}

// The page is read from the rows ahead of the current one, without moving the cursor, so that
// showing it raises no notification of its own and the note box stays as the move left it.
void frmMain::DisplayPage()
{
    if (m_state.gDisplayBusy || !m_datMain->hasCurrentRow())
        return;
    BusyCursor busy;
    m_txtMain->clear();
    m_state.gDisplayBusy = true;

    const DataControl& dat = *m_datMain;
    const RowBookmark first = dat.Bookmark();
    // The page's rows and the one after it, which names the last page; read from the rows of
    // the first page while the rest of the book is still being read.
    const int wanted = std::max(0, m_state.gDisplay.ParagraphsPerPage);
    const std::vector<BookRow> rows = dat.rowsAhead(wanted + 1);
    const qint64 firstPage = rows.front().page;
    const int shown = std::min(wanted, int(rows.size()));
    QString text;
    m_shown.clear();
    int start = 0; // in the box, where CR LF is one character
    for (int i = 0; i < shown; ++i) {
        const BookRow& row = rows[size_t(i)];
        m_shown.append({start, row.page, row.roman ? trimBlanks(*row.roman) : QString()});
        const QString paragraph = row.body + kCrLf + kCrLf;
        start += int(paragraph.size() - paragraph.count(kCrLf));
        text += paragraph;
    }
    if (text.size() > kPageLimit)
        text = text.left(kPageLimit) + kCrLf + kCrLf + QString(17, QLatin1Char('-')) + kCrLf +
               tr("WARNING: You requested more than 32,000 characters, which is more "
                  "than can be displayed. This output has been truncated to 31500 "
                  "characters.");
    setPlainTextWrapped(m_txtMain, QString(text).replace(kCrLf, QStringLiteral("\n")));
    hideTrailingBlankLines(m_txtMain);
    // The last page is that of the row after the page, or of the set's last row at its end.
    const qint64 lastPage = rows[size_t(std::min(shown, int(rows.size()) - 1))].page;
    SetPageCaption(firstPage, QString::number(lastPage));
    m_pageFirst = first;
    m_pageLength = shown;
    if (dat.recordSource().isTable())
        m_bookPlace = first.id;
    // The thumb shows the page being read, so that the bar's next step starts from it; setting
    // it is no page move of its own.
    if (!hsbMain->isSliderDown()) {
        const QSignalBlocker quiet(hsbMain);
        hsbMain->setValue(
            int(std::clamp<qint64>(firstPage, hsbMain->minimum(), hsbMain->maximum())));
    }
    m_state.gDisplayBusy = false;
    drawPageMarks();
    recordJump(first.id);
    selectFindText();
}

// The find text on a page that a move other than a find composed: its first occurrence is
// selected, at the page's very start too. A find selects the occurrence it reached itself, and a
// text of one character is left alone here, as it would light up on nearly every page.
void frmMain::selectFindText()
{
    const QString find = m_txtFind->text();
    if (m_findRunning || find.size() < 2)
        return;
    const TextSpan hit = firstHit(m_txtMain->toPlainText(), find, m_optFind[0]->isChecked());
    if (hit.found() && hit.length > 0) {
        m_txtMain->setFocus();
        selectText(m_txtMain, hit.start, hit.length);
    }
}

void frmMain::SetPageCaption(qint64 firstPage, const QString& lastPage)
{
    const std::optional<BookRow> row = m_datMain->currentRow();
    const bool onePage = lastPage.toLongLong() == firstPage || m_state.gQueryActive;
    // In the reader's language on the window, in English in the files written (caption()).
    const auto compose = [&](const auto& text) {
        QString caption = kTitle;
        if (row && row->roman && !row->roman->isEmpty())
            caption += text(QT_TR_NOOP(" - Section: %1")).arg(*row->roman);
        if (onePage)
            caption += text(QT_TR_NOOP("  p.%1")).arg(firstPage);
        else
            caption += text(QT_TR_NOOP("  pp.%1-%2")).arg(firstPage).arg(lastPage);
        return caption;
    };
    setWindowTitle(compose([](const char* text) { return tr(text); }));
    m_fileCaption = compose([](const char* text) { return QString::fromLatin1(text); });
}

void frmMain::ApplyDisplaySettings()
{
    // A size that changed other than by the font menu or the zoom keys is the reader's choice.
    if (!m_fontStepping && m_state.gDisplay.FontSize != m_appliedFontSize)
        m_chosenFontSize = m_state.gDisplay.FontSize;
    m_appliedFontSize = m_state.gDisplay.FontSize;
    applyBoxLook();
    DisplayPage();
}

void frmMain::applyBoxLook()
{
    for (QPlainTextEdit* box : {m_txtMain, m_txtNote}) {
        QFont font = box->font();
        font.setBold(m_state.gDisplay.FontBold);
        font.setPointSize(m_state.gDisplay.FontSize);
        font.setFamily(installedFace(m_state.gDisplay.FontName));
        font.setItalic(m_state.gDisplay.FontItalic);
        box->setFont(font);
        setBoxColors(box, m_state.gDisplay.ForeColor, m_state.gDisplay.BackColor);
    }
}

} // namespace velmora
