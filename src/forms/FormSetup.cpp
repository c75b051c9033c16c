#include "FormSetup.h"

#include "Accessibility.h"
#include "MinimiseGuard.h"
#include "Twips.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <array>
#include <utility>

namespace velmora
{

namespace
{
// A sizable window can be minimised on its own; the window manager would take the owner down
// with a window it belongs to, so it is shown as a window of its own.
class OwnWindow : public QObject
{
public:
    explicit OwnWindow(QWidget* window) : QObject(window) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && window->windowHandle())
            window->windowHandle()->setTransientParent(nullptr);
        return false;
    }
};

Qt::WindowFlags flagsFor(FormBorder border)
{
    switch (border) {
    case FormBorder::FixedDialog:
        return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    case FormBorder::FixedDialogCloseBox:
        return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
               Qt::WindowCloseButtonHint;
    case FormBorder::Sizable:
        break;
    }
    return Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
}
} // namespace

void setupForm(QWidget* form, const QString& name, const QString& caption, FormBorder border,
               int widthTwips, int heightTwips)
{
    form->setObjectName(name);
    form->setWindowFlags(flagsFor(border));
    form->setWindowTitle(caption);
    const QSize client(twips(widthTwips), twips(heightTwips));
    installAccessibility();
    if (border == FormBorder::Sizable) {
        form->resize(client);
        if (form->parentWidget())
            new OwnWindow(form);
    } else {
        form->setFixedSize(client);
        refuseMinimise(form);
    }
}

void CenterForm(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // A window that can be sized is made to fit the screen's free area first.
    const QRect free = screen->availableGeometry();
    const QSize frame = window->frameGeometry().size() - window->size();
    if (window->minimumSize() != window->maximumSize())
        window->resize(window->size().boundedTo(free.size() - frame));
    const QSize size = window->frameGeometry().size();
    window->move(area.x() + (area.width() - size.width()) / 2,
                 area.y() + (area.height() - size.height()) / 2);
    // Centred on the whole screen, it keeps clear of a panel along an edge.
    const QRect placed = window->frameGeometry();
    window->move(
        std::clamp(placed.x(), free.left(), std::max(free.left(), free.right() + 1 - size.width())),
        std::clamp(placed.y(), free.top(),
                   std::max(free.top(), free.bottom() + 1 - size.height())));
}

bool isInstalled(const QString& face)
{
    // Read once: QFontDatabase::hasFamily first asks fontconfig for an alias of the face, which
    // takes close to a millisecond each time, and longer for a missing one.
    static const QStringList families = QFontDatabase::families();
    return families.contains(face, Qt::CaseInsensitive);
}

QString installedFace(const QString& family)
{
    static const std::pair<QLatin1StringView, std::array<QLatin1StringView, 2>> twins[] = {
        {QLatin1StringView("MS Sans Serif"),
         {QLatin1StringView("Liberation Sans"), QLatin1StringView("Arial")}},
        {QLatin1StringView("Times New Roman"), {QLatin1StringView("Liberation Serif")}},
        {QLatin1StringView("Arial"), {QLatin1StringView("Liberation Sans")}},
        {QLatin1StringView("Courier New"), {QLatin1StringView("Liberation Mono")}},
    };
    if (isInstalled(family))
        return family;
    for (const auto& [classic, standIns] : twins) {
        if (family.compare(classic, Qt::CaseInsensitive) != 0)
            continue;
        for (const QLatin1StringView face : standIns) {
            if (!face.isEmpty() && isInstalled(QString(face)))
                return face;
        }
    }
    return family;
}

QString dialogFace()
{
    return installedFace(QStringLiteral("MS Sans Serif"));
}

QString controlName(const QString& name, int index)
{
    return name + QLatin1Char('_') + QString::number(index);
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, int left,
                        int top, int width, int height)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAccessibleName(plainCaption(caption));
    placeTwips(button, left, top, width, height);
    return button;
}

} // namespace velmora
