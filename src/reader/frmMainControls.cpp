// The window's controls, built in code from their places in twips: the page and note pane, the
// four bottom frames, and the reading order for Tab.
#include "Accessibility.h"
#include "DataControlBar.h"
#include "FormSetup.h"
#include "LongRunWrap.h"
#include "NoteLimit.h"
#include "NotesFile.h"
#include "PageMarks.h"
#include "TextBox.h"
#include "Twips.h"
#include "frmMain.h"

#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace velmora
{

namespace
{
// A colour as seen through another laid over it with the given opacity (of 255).
QColor shade(const QColor& base, const QColor& over, int alpha)
{
    auto mix = [alpha](int b, int o) { return (b * (255 - alpha) + o * alpha + 127) / 255; };
    return QColor(mix(base.red(), over.red()), mix(base.green(), over.green()),
                  mix(base.blue(), over.blue()));
}

// A one-pixel border around box with rounded corners, of which only the corners are smoothed:
// a smoothed outline is worked out along the whole frame, at some 0.3 ms a frame.
void drawBorder(QPainter& painter, const QRect& box, const QColor& line, const QColor& corner,
                qreal radius)
{
    constexpr int kCorner = 3; // room for a corner of a radius up to 2
    painter.fillRect(box.adjusted(kCorner, 0, -kCorner, 1 - box.height()), line);
    painter.fillRect(box.adjusted(kCorner, box.height() - 1, -kCorner, 0), line);
    painter.fillRect(box.adjusted(0, kCorner, 1 - box.width(), -kCorner), line);
    painter.fillRect(box.adjusted(box.width() - 1, kCorner, 0, -kCorner), line);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(corner, 1));
    const QRectF outline = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
    const int inset = kCorner - 1;
    for (const QPoint& at :
         {box.topLeft(), box.topRight() - QPoint(inset, 0), box.bottomLeft() - QPoint(0, inset),
          box.bottomRight() - QPoint(inset, inset)}) {
        painter.save();
        painter.setClipRect(QRect(at, QSize(kCorner, kCorner)), Qt::IntersectClip);
        painter.drawRoundedRect(outline, radius, radius);
        painter.restore();
    }
    painter.restore();
}

// A bottom frame whose caption sits in its top line, where the places of the controls inside
// expect it, instead of above it. Drawn here: a style sheet would give every control inside a
// style of its own, which the start paid for in time and memory.
class CaptionFrame : public QGroupBox
{
public:
    CaptionFrame(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        constexpr int kLine = 6;   // the top line's distance from the top
        constexpr int kIndent = 6; // the caption's from the left
        constexpr int kPad = 4;    // room either side of the caption
        QPainter painter(this);
        const QFontMetrics metrics(font());
        const QRect caption(kIndent, 0, metrics.horizontalAdvance(title()) + 2 * kPad,
                            metrics.height());
        painter.setClipRegion(QRegion(rect()).subtracted(caption));
        const QColor mid = palette().color(QPalette::Mid);
        drawBorder(painter, rect().adjusted(0, kLine, 0, 0), mid, mid, 2);
        painter.setClipping(false);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::WindowText));
        painter.drawText(caption.adjusted(kPad, 0, -kPad, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         title());
    }
};

// The frame around the page and the note: the look of an untitled group box, a faint rounded
// border over a slightly darker face, drawn here in opaque shades of the window colour. The
// style stretches a translucent image over the whole frame instead; Qt shares a fill that tall
// and translucent out among a pool of threads, which the first page waited some 4 ms to start.
class PaneFrame : public QGroupBox
{
public:
    PaneFrame(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        constexpr int kTop = 3; // where an untitled group box begins its border
        const QColor border(117, 117, 117, 50);
        const QRect box = rect().adjusted(1, kTop + 1, 0, 0);
        const QColor window = palette().color(QPalette::Window);
        QPainter painter(this);
        // The face, and a line of a darker shade just inside the border.
        painter.fillRect(box.adjusted(1, 1, -1, -1), shade(window, Qt::black, 7));
        painter.fillRect(box.adjusted(2, 2, -2, -2), shade(window, Qt::black, 3));
        // Only the rounded corners are drawn translucent.
        drawBorder(painter, box, shade(window, border, border.alpha()), border, 1.25);
    }
};

template <class Frame> QGroupBox* frame(QWidget* parent, const char* name, const QString& title)
{
    auto* box = new Frame(title, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// The small controls of the window use the classic 8-point dialog face; a metric twin of Arial
// stands in where it is missing, so that captions fit the places the twips give them.
QFont controlFont()
{
    const QString face = dialogFace();
    if (isInstalled(face))
        return QFont(face, 8);
    // None of them: whatever stands in, settled on as style sheets keep only a single family.
    return QFont(QFontInfo(QFont(face, 8)).family(), 8);
}
} // namespace

void frmMain::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    setMinimumSize(twips(1000), twips(1000));
    client->setFont(controlFont());

    buildPagePane(client);
    buildFindFrame(client);
    buildMoveFrame(client);
    buildQueryAndGoToFrames(client);
    finishControls(client);
}

void frmMain::buildPagePane(QWidget* client)
{
    famLumira = frame<PaneFrame>(client, "famLumira", {});
    placeTwips(famLumira, 210, 315, 3165, 1680);
    famLumira->setFlat(false);

    m_txtMain = new PageBox(famLumira); // room at its left for the note marks
    m_txtMain->setObjectName(QStringLiteral("txtMain"));
    setAccessibleCaption(m_txtMain, tr("Page"));
    m_txtMain->setReadOnly(true);
    m_txtMain->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_txtMain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    wrapLongRunsAnywhere(m_txtMain);
    // Its font is the reader's, given by Form_Load before the window shows: one set here would
    // only load a font the page never uses.
    m_txtMain->viewport()->installEventFilter(this);
    placeTwips(m_txtMain, 210, 240, 2850, 645);

    cmdBar = button(famLumira, QStringLiteral("cmdBar"), tr("Enter note here"));
    cmdBar->setAccessibleName(tr("Note pane splitter"));
    cmdBar->setFocusPolicy(Qt::NoFocus);
    cmdBar->setCursor(Qt::SizeVerCursor);
    cmdBar->setMouseTracking(true);
    placeTwips(cmdBar, 210, 1050, 2850, 195);
    cmdBar->installEventFilter(this);

    m_txtNote = new QPlainTextEdit(famLumira);
    m_txtNote->setObjectName(QStringLiteral("txtNote"));
    setAccessibleCaption(m_txtNote, tr("Your note"));
    // Tab leaves the note for the next control, as everywhere else in the window.
    m_txtNote->setTabChangesFocus(true);
    m_txtNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on, as in every other box; Ctrl+Tab types a tab (EditingKeys).
    m_txtNote->setTabChangesFocus(true);
    wrapLongRunsAnywhere(m_txtNote);
    limitNoteLength(m_txtNote, kMaxNoteLength);
    m_txtNote->setPlainText(tr("Enter Your Note Here\n"));
    placeTwips(m_txtNote, 210, 945, 2850, 645);
    m_txtNote->installEventFilter(this);
    m_txtNote->viewport()->installEventFilter(this);
    m_txtNote->viewport()->setMouseTracking(true);
    m_txtMain->viewport()->installEventFilter(this);
}

void frmMain::buildFindFrame(QWidget* client)
{
    famTextToLookFor = frame<CaptionFrame>(client, "famTextToLookFor", tr("Text to look for"));
    placeTwips(famTextToLookFor, 0, 2205, 3510, 1095);
    m_txtFind = new QLineEdit(famTextToLookFor);
    m_txtFind->setObjectName(QStringLiteral("txtFind"));
    m_txtFind->setAccessibleName(tr("Text to look for"));
    placeTwips(m_txtFind, 120, 240, 2175, 285);
    const QString optCaptions[] = {tr("Whole Word"), tr("Any Part")};
    for (int i = 0; i < 2; ++i) {
        m_optFind[size_t(i)] = new QRadioButton(optCaptions[i], famTextToLookFor);
        m_optFind[size_t(i)]->setObjectName(controlName(QStringLiteral("optFind"), i));
        m_optFind[size_t(i)]->setAccessibleName(optCaptions[i]);
        placeTwips(m_optFind[size_t(i)], 2280, i == 0 ? 160 : 360, 1200, 195);
    }
    m_optFind[1]->setChecked(true);
    const QString findCaptions[] = {tr("&Next"), tr("&Previous"), tr("&First"), tr("&Last")};
    const int findLeft[] = {960, 120, 1800, 2640};
    for (int i = 0; i < 4; ++i) {
        cmdFind[size_t(i)] =
            button(famTextToLookFor, controlName(QStringLiteral("cmdFind"), i), findCaptions[i]);
        cmdFind[size_t(i)]->setAccessibleName(plainCaption(findCaptions[i]));
        placeTwips(cmdFind[size_t(i)], findLeft[i], 600, 800, 375);
        connect(cmdFind[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdFind_Click(i); });
    }
}

void frmMain::buildMoveFrame(QWidget* client)
{
    famMove = frame<CaptionFrame>(client, "famMove", tr("Moving between pages"));
    placeTwips(famMove, 3570, 2205, 3045, 1095);
    datMainBar = new DataControlBar(*m_datMain, famMove);
    datMainBar->setObjectName(QStringLiteral("datMain"));
    datMainBar->setCaption(tr("Click to move around"));
    // The arrows step on only once the page box shows all it holds that way.
    datMainBar->setBeforeStep([this](int arrow) { return scrollPageBox(arrow == 2); });
    placeTwips(datMainBar, 120, 250, 2790, 300);
    hsbMain = new QScrollBar(Qt::Horizontal, famMove);
    hsbMain->setObjectName(QStringLiteral("hsbMain"));
    setAccessibleCaption(hsbMain, famMove->title(), tr("printed page"));
    hsbMain->setRange(3, 94);
    hsbMain->setSingleStep(1);
    hsbMain->setPageStep(5);
    // A reader without a mouse reaches the bar by Tab and moves it with the arrow keys.
    hsbMain->setFocusPolicy(Qt::StrongFocus);
    placeTwips(hsbMain, 120, 735, 2790, 255);
    // Without tracking, a drag only moves the floating button; the release changes the value.
    hsbMain->setTracking(false);
    connect(hsbMain, &QScrollBar::sliderMoved, this, &frmMain::hsbMain_Scroll);
    connect(hsbMain, &QScrollBar::valueChanged, this, &frmMain::hsbMain_Change);
    // A thumb released where it started changes nothing; the floating button goes all the same.
    connect(hsbMain, &QScrollBar::sliderReleased, this, [this] { cmdLocate->setVisible(false); });
}

void frmMain::buildQueryAndGoToFrames(QWidget* client)
{
    famQuery = frame<CaptionFrame>(client, "famQuery", tr("Query"));
    placeTwips(famQuery, 6720, 2205, 1110, 1095);
    const QString queryCaptions[] = {tr("&Query"), tr("&UnQuery")};
    for (int i = 0; i < 2; ++i) {
        cmdQuery[size_t(i)] =
            button(famQuery, controlName(QStringLiteral("cmdQuery"), i), queryCaptions[i]);
        cmdQuery[size_t(i)]->setAccessibleName(plainCaption(queryCaptions[i]));
        placeTwips(cmdQuery[size_t(i)], i == 0 ? 130 : 135, i == 0 ? 255 : 660, 855, 330);
        connect(cmdQuery[size_t(i)], &QPushButton::clicked, this,
                [this, i] { run(Command::Query, i); });
    }

    famGoTo = frame<CaptionFrame>(client, "famGoTo", tr("To Section..."));
    placeTwips(famGoTo, 7920, 2205, 1215, 1095);
    cmbGoto = new QComboBox(famGoTo);
    cmbGoto->setObjectName(QStringLiteral("cmbGoto"));
    cmbGoto->setAccessibleName(tr("To Section"));
    cmbGoto->setEditable(false);
    placeTwips(cmbGoto, 105, 255, 990, 315);
    connect(cmbGoto, &QComboBox::activated, this, &frmMain::cmbGoto_Click);
    cmdGoTo = button(famGoTo, QStringLiteral("cmdGoTo"), tr("&Headers"));
    cmdGoTo->setAccessibleName(tr("Headers"));
    placeTwips(cmdGoTo, 90, 645, 975, 330);
    connect(cmdGoTo, &QPushButton::clicked, this, [this] { run(Command::ShowHeaders); });
}

void frmMain::finishControls(QWidget* client)
{
    cmdLocate = button(client, QStringLiteral("cmdLocate"), tr("LOCATE"));
    cmdLocate->setFocusPolicy(Qt::NoFocus);
    cmdLocate->setAccessibleName(tr("Page the scroll bar goes to"));
    placeTwips(cmdLocate, 5460, 1680, 1380, 330);
    cmdLocate->setVisible(false);

    // Tab follows the reading order: the boxes, then the bottom frames left to right.
    QList<QWidget*> order{m_txtMain,  m_txtNote,  m_txtFind,  m_optFind[0], m_optFind[1],
                          cmdFind[1], cmdFind[0], cmdFind[2], cmdFind[3]};
    for (const char* arrow : {"cmdFirst", "cmdPrevious", "cmdNext", "cmdLast"})
        order.append(datMainBar->findChild<QWidget*>(QLatin1String(arrow)));
    order << hsbMain << cmdQuery[0] << cmdQuery[1] << cmbGoto << cmdGoTo;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Every control that can take the focus: the access keys of the buttons, the note box's
    // events, the paging keys.
    for (QWidget* control : client->findChildren<QWidget*>()) {
        if (control->focusPolicy() != Qt::NoFocus || qobject_cast<QPushButton*>(control))
            control->installEventFilter(this);
    }
}

} // namespace velmora
