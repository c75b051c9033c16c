/*
 * Asks for a printed page and moves the main cursor there. The box offers the pages between the
 * book's limits but also takes typed text, whose leading number is checked against the same limits
 * before the find. While the dialog is open, Form_Deactivate answers a loss of activation with a
 * beep and brings the dialog back. The watcher behind it is suspended around the dialog's own
 * message and before the move, which would otherwise set it off.
 */
#include "frmGoto.h"

#include "Accessibility.h"
#include "ActivationWatcher.h"
#include "BookDetails.h"
#include "DataControl.h"
#include "FormSetup.h"
#include "MainForm.h"
#include "Services.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace velmora
{

// Reads blanks, a sign, digits and one decimal point, and stops at the first character that does
// not fit. "  12.5abc" gives 12.5, "-3x" gives -3, ".5" gives 0.5 and "1e3" gives 1. A sign or
// point without digits gives 0. Only ASCII digits count, as isDigit alone also accepts those of
// other scripts.
double leadingNumber(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const int start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    const int digitsStart = i;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    int digits = i - digitsStart;
    if (i < n && text[i] == QLatin1Char('.')) {
        const int dot = i++;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128)
            ++i;
        // For "7.25" the point is at 1 and the scan ends at 4, so 4 - 1 - 1 = 2 digits are added
        // to the one before it.
        digits += i - dot - 1;
    }
    if (digits == 0)
        return 0;
    return text.mid(start, i - start).toDouble();
}

frmGoto::frmGoto(MainForm& main)
    : QDialog(main.window()), m_main(main), m_firstPage(main.book().firstPage),
      m_lastPage(main.book().lastPage)
{
    setupForm(this, QStringLiteral("frmGoto"), tr("Go to page..."), FormBorder::FixedDialogCloseBox,
              2580, 1230);
    setAttribute(Qt::WA_DeleteOnClose);

    cmbPage = new QComboBox(this);
    cmbPage->setObjectName(QStringLiteral("cmbPage"));
    cmbPage->setEditable(true);
    setAccessibleCaption(cmbPage, tr("Page number"));
    cmbPage->setInsertPolicy(QComboBox::NoInsert);
    // No completion: a typed 1 must stay 1 (and get the range message), not become 10.
    cmbPage->setCompleter(nullptr);
    placeTwips(cmbPage, 630, 210, 1275, 315);

    const char* captions[] = {QT_TR_NOOP("&Go!"), QT_TR_NOOP("&Cancel")};
    const int lefts[] = {210, 1365};
    for (int i = 0; i < 2; ++i) {
        auto* button = makeButton(this, controlName(QStringLiteral("cmdGoto"), i), tr(captions[i]),
                                  lefts[i], 735, 1065, 435);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdGoto_Click(i); });
        cmdGoto[size_t(i)] = button;
    }
    cmdGoto[0]->setDefault(true);
    m_watcher = new ActivationWatcher(this, [this] { Form_Deactivate(); });
    Form_Load();
}

void frmGoto::Form_Load()
{
    CenterForm(this);
    for (qint64 page = m_firstPage; page <= m_lastPage; ++page)
        cmbPage->addItem(QString::number(page));
    cmbPage->setCurrentIndex(0);
    // The page shown is selected, so that typing a number replaces it.
    cmbPage->lineEdit()->selectAll();
}

void frmGoto::Form_Deactivate()
{
    messages().beep();
    show();
    raise();
    activateWindow();
}

// Index 0 goes to the page; any other closes the dialog without moving.
void frmGoto::cmdGoto_Click(int index)
{
    if (index != 0) {
        close();
        return;
    }
    const double v = leadingNumber(cmbPage->currentText());
    // Both limits are allowed. The value keeps its fraction, so 12.5 passes between 1 and 20 and
    // reaches findPage as it is.
    if (v < double(m_firstPage) || v > double(m_lastPage)) {
        m_watcher->setSuspended(true);
        messages().information(tr("Please enter or choose a number between %1 and %2")
                                   .arg(QString::number(m_firstPage), QString::number(m_lastPage)));
        m_watcher->setSuspended(false);
        cmbPage->setFocus();
        cmbPage->lineEdit()->selectAll();
        return;
    }
    // Composing the page may focus the main window's page box before this dialog closes.
    m_watcher->setSuspended(true);
    {
        // The inner block ends the busy cursor before the dialog closes.
        BusyCursor busy;
        m_main.datMain().findPage(v);
    }
    close();
}

// Escape arrives here and takes the same way as the Cancel button.
void frmGoto::reject()
{
    cmdGoto_Click(1);
}

// Accepted as it comes: QDialog's own close would call reject(), which closes again.
void frmGoto::closeEvent(QCloseEvent* event)
{
    event->accept();
}

} // namespace velmora
