/*
 * Puts message boxes, timers and the clipboard of Qt behind the program's own interfaces. The
 * boxes are modal: each is built on the stack over the active window, described through
 * describeMessageBox() and then run, and the button pressed becomes the return value. Timers come
 * from SystemClock::makeTimer() and call whatever onTimeout holds when they fire.
 */
#include "QtServices.h"

#include "Accessibility.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace velmora
{

namespace
{
QMessageBox::Icon toQt(Messages::Icon icon)
{
    switch (icon) {
    case Messages::Icon::Information:
        return QMessageBox::Information;
    case Messages::Icon::Exclamation:
        return QMessageBox::Warning;
    case Messages::Icon::Critical:
        return QMessageBox::Critical;
    case Messages::Icon::Question:
        return QMessageBox::Question;
    case Messages::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Message texts use CR LF; a label shows LF.
QString forLabel(QString text)
{
    // Only the pair is replaced, so "a\r\nb" becomes "a\nb" while a lone CR or LF stays.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

class QtTimer : public Timer
{
public:
    QtTimer()
    {
        m_timer.setSingleShot(true);
        // onTimeout is looked up on firing, so it may be set or replaced after the timer was made,
        // and an empty one is skipped. Capturing this is sound because m_timer is a member and its
        // connection ends with it.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (onTimeout)
                onTimeout();
        });
    }
    void start(int milliseconds) override { m_timer.start(milliseconds); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};
} // namespace

void QtMessages::message(const QString& text, Icon icon)
{
    QMessageBox box(toQt(icon), kTitle, forLabel(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    // Has to come before exec(), which returns only when the box has closed.
    describeMessageBox(&box);
    box.exec();
}

bool QtMessages::question(const QString& text)
{
    QMessageBox box(QMessageBox::Question, kTitle, forLabel(text),
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Yes);
    describeMessageBox(&box);
    return box.exec() == QMessageBox::Yes;
}

int QtMessages::choose(const QString& text, const QStringList& buttons)
{
    QMessageBox box(QMessageBox::Question, kTitle, forLabel(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    QList<QPushButton*> pressed;
    for (const QString& caption : buttons)
        pressed << box.addButton(caption, QMessageBox::AcceptRole);
    if (!pressed.isEmpty())
        box.setDefaultButton(pressed.first());
    box.exec();
    // The buttons are compared by pointer, so equal captions stay distinct: the second of two
    // gives 1. With no button clicked the pointer is null, which is not in the list, and indexOf()
    // gives -1.
    return int(pressed.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
}

void QtMessages::beep()
{
    QApplication::beep();
}

std::unique_ptr<Timer> SystemClock::makeTimer()
{
    return std::make_unique<QtTimer>();
}

void QtClipboard::setText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

QString QtClipboard::text() const
{
    return QGuiApplication::clipboard()->text();
}

} // namespace velmora
