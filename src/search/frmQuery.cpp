/*
 * Turns up to seven text rows and their AND/OR connectors into a record source, and on OK puts it
 * on the main window's data control. While the reader types, recount sends the same query to a
 * counter and showCount writes the answer beside the rows. The texts live in the shared reader
 * state between openings: closing saves them and loading reads them back, which is how a
 * replacement window after a lost activation shows the same words. A run must suspend the
 * activation watcher first, or its own messages and windows would count as the reader leaving.
 */
#include "frmQuery.h"

#include "Accessibility.h"
#include "ActivationWatcher.h"
#include "DataControl.h"
#include "FormSetup.h"
#include "MainForm.h"
#include "QueryCounter.h"
#include "ReaderState.h"
#include "Services.h"
#include "Twips.h"
#include "frmHeaders.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <optional>

namespace velmora
{

frmQuery::frmQuery(MainForm& main, QueryLinks links)
    : QDialog(main.window()), m_main(main), m_links(std::move(links))
{
    setupForm(this, QStringLiteral("frmQuery"), tr("Query to view only certain paragraphs"),
              FormBorder::FixedDialog, 7080, 4455);
    setAttribute(Qt::WA_DeleteOnClose);

    famQuery = new QGroupBox(tr("Enter text(s) to search for"), this);
    famQuery->setObjectName(QStringLiteral("famQuery"));
    famQuery->setAccessibleName(famQuery->title());
    placeTwips(famQuery, 0, 0, 7035, 4410);

    const int tops[] = {675, 1050, 1470, 1890, 2310, 2730, 3150};
    for (int k = 0; k < 7; ++k) {
        auto* box = new QLineEdit(famQuery);
        box->setObjectName(controlName(QStringLiteral("txtQuery"), k));
        setAccessibleCaption(box, famQuery->title(), tr("text %1").arg(k + 1));
        placeTwips(box, 1155, tops[k], 4695, 285);
        box->installEventFilter(this);
        txtQuery[size_t(k)] = box;
        auto* rowCount = new QLabel(famQuery);
        rowCount->setObjectName(controlName(QStringLiteral("lblRowCount"), k));
        rowCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        placeTwips(rowCount, 5900, tops[k], 1000, 285);
        lblRowCount[size_t(k)] = rowCount;
        connect(box, &QLineEdit::textChanged, this, &frmQuery::recount);
        // Row 1 has no connector, so the combo before box k is cboAndOr[k - 1]; BuildQuerySql
        // relies on that shift.
        if (k == 0)
            continue;
        auto* combo = new QComboBox(famQuery);
        combo->setObjectName(controlName(QStringLiteral("cboAndOr"), k - 1));
        setAccessibleCaption(combo, famQuery->title(), tr("connector before text %1").arg(k + 1));
        combo->addItems({tr("AND"), tr("OR")});
        placeTwips(combo, 210, tops[k], 855, 315);
        cboAndOr[size_t(k - 1)] = combo;
        // Connected after addItems: the first item moves the index from -1 to 0, and a recount
        // then would reach labels not yet created.
        connect(combo, &QComboBox::currentIndexChanged, this, &frmQuery::recount);
    }

    chkHeader = new QCheckBox(tr("View results in a header index (Like a list)"), famQuery);
    chkHeader->setObjectName(QStringLiteral("chkHeader"));
    chkHeader->setAccessibleName(chkHeader->text());
    placeTwips(chkHeader, 1155, 315, 3375, 225);

    const char* captions[] = {QT_TR_NOOP("&OK"), QT_TR_NOOP("Clear &Form"), QT_TR_NOOP("&Cancel")};
    const int lefts[] = {2415, 3570, 4725};
    for (int i = 0; i < 3; ++i) {
        auto* button = makeButton(famQuery, controlName(QStringLiteral("cmdQuery"), i),
                                  tr(captions[i]), lefts[i], 3870, 1095, 375);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdQuery_Click(i); });
        cmdQuery[size_t(i)] = button;
    }
    cmdQuery[0]->setDefault(true);
    // Tab reads the check box at the top, then the rows (connector, then its box), then the
    // buttons; the first box keeps the focus when the dialog opens.
    QList<QWidget*> order{chkHeader, txtQuery[0]};
    for (int k = 1; k < 7; ++k)
        order << cboAndOr[size_t(k - 1)] << txtQuery[size_t(k)];
    order << cmdQuery[0] << cmdQuery[1] << cmdQuery[2];
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    txtQuery[0]->setFocus();

    lblCount = new QLabel(famQuery);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    placeTwips(lblCount, 1155, 3500, 4695, 285);
    // Without a table there is no counter; the window still works, with the count labels left
    // blank.
    if (auto table = main.datMain().table()) {
        m_counter = new QueryCounter(std::move(table), this);
        connect(m_counter, &QueryCounter::counted, this, &frmQuery::showCount);
    }

    m_watcher = new ActivationWatcher(this, [this] { Form_Deactivate(); });
    // Last, because setting the texts starts recount, which uses the labels and the counter.
    Form_Load();
}

void frmQuery::Form_Load()
{
    CenterForm(this);
    // Only the texts are stored, so a reopened window starts with its connectors at AND.
    for (QComboBox* combo : cboAndOr)
        combo->setCurrentIndex(0);
    for (int k = 0; k < 7; ++k)
        txtQuery[size_t(k)]->setText(m_main.state().gQueryTerms[size_t(k)]);
    // When the saved texts are all empty no textChanged is raised, so the labels are brought up to
    // date here.
    recount();
}

void frmQuery::Form_Unload()
{
    for (int k = 0; k < 7; ++k)
        m_main.state().gQueryTerms[size_t(k)] = txtQuery[size_t(k)]->text();
}

void frmQuery::closeEvent(QCloseEvent* event)
{
    // Cancel, a finished run and a lost activation all pass here through close(), so each of them
    // keeps the texts.
    Form_Unload();
    event->accept();
}

void frmQuery::reject()
{
    cmdQuery_Click(2);
}

// Another window of ours took the activation: come back fresh, with the texts kept.
void frmQuery::Form_Deactivate()
{
    // Copied out because close() marks this window for deletion; the timer hangs on the main
    // window and so does not die with this one.
    std::function<void()> reopen = m_links.reopen;
    close();
    QTimer::singleShot(0, m_main.window(), [reopen] { reopen(); });
}

void frmQuery::recount()
{
    m_termOfRow.fill(-1);
    if (txtQuery[0]->text().isEmpty()) {
        if (m_counter)
            m_counter->cancel();
        lblCount->clear();
        lblCount->setAccessibleName(QString());
        for (QLabel* label : lblRowCount)
            label->clear();
        return;
    }
    // Numbers the filled rows in the order BuildQuerySql appends them. With texts in rows 1 and 3
    // the map becomes 0, -1, 1, -1 and so on, and the two counts can find their rows again.
    int term = 0;
    for (int k = 0; k < 7; ++k) {
        if (!txtQuery[size_t(k)]->text().isEmpty())
            m_termOfRow[size_t(k)] = term++;
        else
            lblRowCount[size_t(k)]->clear();
    }
    if (m_counter)
        m_counter->request(BuildQuerySql());
}

void frmQuery::showCount(int request, const QueryCount& count)
{
    // An answer to an earlier request is dropped: m_termOfRow describes only the newest one.
    if (request != m_counter->latest())
        return;
    const QString line = count.rows == 1 ? tr("1 paragraph") : tr("%1 paragraphs").arg(count.rows);
    lblCount->setText(line);
    lblCount->setAccessibleName(line);
    for (int k = 0; k < 7; ++k) {
        // With the map 0, -1, 1 and term counts 12 and 40, row 1 shows 12, row 2 is cleared and
        // row 3 shows 40.
        const int term = m_termOfRow[size_t(k)];
        if (term >= 0 && size_t(term) < count.perTerm.size())
            lblRowCount[size_t(k)]->setText(QString::number(count.perTerm[size_t(term)]));
        else
            lblRowCount[size_t(k)]->clear();
    }
}

bool frmQuery::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        for (int k = 0; k < 7; ++k) {
            if (watched == txtQuery[size_t(k)])
                txtQuery_GotFocus(k);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmQuery::txtQuery_GotFocus(int index)
{
    // After the mouse press that gave the focus has placed the caret.
    QTimer::singleShot(0, txtQuery[size_t(index)], &QLineEdit::selectAll);
}

void frmQuery::cmdQuery_Click(int index)
{
    switch (index) {
    case 0:
        RunQuery();
        break;
    case 1:
        // Box 1 is cleared first, so the recounts set off by the rest take the short way out and
        // ask for nothing.
        for (QLineEdit* box : txtQuery)
            box->clear();
        for (QComboBox* combo : cboAndOr)
            combo->setCurrentIndex(1);
        break;
    default:
        close();
        m_main.window()->show();
        m_main.window()->activateWindow();
        m_main.window()->setFocus();
        break;
    }
}

RecordSource frmQuery::BuildQuerySql() const
{
    auto pattern = [](const QString& text) { return QLatin1Char('*') + text + QLatin1Char('*'); };
    // The first term joins to nothing and is added unchecked, so callers make sure box 1 is
    // filled.
    QList<QueryTerm> terms{{QueryTerm::Join::None, pattern(txtQuery[0]->text())}};
    for (int k = 1; k < 7; ++k) {
        const QString text = txtQuery[size_t(k)]->text();
        if (text.isEmpty())
            continue;
        // A skipped row takes its connector with it: with light in box 1, box 2 empty and OR
        // before lamp in box 3, the terms are *light* and OR *lamp*.
        const bool isAnd = cboAndOr[size_t(k - 1)]->currentIndex() == 0;
        terms.append({isAnd ? QueryTerm::Join::And : QueryTerm::Join::Or, pattern(text)});
    }
    return RecordSource::bodyQuery(terms);
}

void frmQuery::RunQuery()
{
    if (txtQuery[0]->text().isEmpty()) {
        messages().information(
            tr("Please enter some text to look for in at least the first text box."));
        txtQuery[0]->setFocus();
        return;
    }
    // What the run itself activates (the page box, the headers window, its messages) is not
    // the reader leaving the dialog.
    m_watcher->setSuspended(true);
    // Set before the headers window is built, since its fill reads the flag to start at the
    // query's first row.
    m_main.state().gQueryActive = true;
    std::optional<BusyCursor> busy(std::in_place);
    DataControl& dat = m_main.datMain();
    const QString table = RecordSource::table().toString();

    const velmora::RecordSource previous = dat.recordSource();
    dat.setRecordSource(BuildQuerySql());
    if (!dat.Refresh()) {
        // The cursor still reads the old set, so the record source goes on saying so.
        dat.setRecordSource(previous);
        // A refusal to leave a row with an unwritable note leaves no error of the file behind.
        QString reason;
        if (dat.commitNote(&reason))
            reason = dat.lastError();
        busy.reset();
        messages().plain(tr("Error in Displaying Query: \n\n%1").arg(reason));
        // The dialog stays open for another try, so leaving it counts again.
        m_watcher->setSuspended(false);
        return;
    }
    m_main.txtFind()->setText(txtQuery[0]->text());
    const bool headers = chkHeader->isChecked();
    frmHeaders* list = nullptr;
    if (headers) {
        list = m_links.showHeaders();
    } else {
        dat.MoveLast();
        if (dat.RecordSource() != table)
            ShowQueryCount();
    }
    // The source is the table again when the headers window could not read the query's rows, for
    // example because nothing matched; the page is then drawn anew.
    if (dat.RecordSource() == table) {
        m_main.txtFind()->setText(txtQuery[0]->text());
        m_main.window()->show();
        m_main.window()->repaint();
        m_main.DisplayPage();
    }
    dat.MoveFirst();
    close();
    busy.reset();
    // The headers window takes the activation last, once this dialog is gone.
    if (list) {
        list->raise();
        list->activateWindow();
    }
}

// Called while the cursor still holds the query's set; with the table back, the number would be
// that of the whole book.
void frmQuery::ShowQueryCount()
{
    const int count = m_main.datMain().RecordCount();
    messages().information(tr("Query Results:") + kCrLf + kCrLf +
                           tr("There were %1 paragraph/sections found.").arg(count) + kCrLf +
                           kCrLf +
                           tr("To see a nice list of their headers choose the VIEW "
                              "menu then the HEADERS INDEX option."));
}

} // namespace velmora
