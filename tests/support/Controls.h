#pragma once

#include "FormSetup.h"

#include <QMenu>
#include <QTest>
#include <QWidget>
#include <source_location>
#include <type_traits>

namespace velmora::test
{

namespace detail
{
// The objects of window named name, at any depth; another window it owns (a dialog) is its own
// and is not looked into, while its menus are.
inline void collectNamed(const QObject* parent, const QString& name, QObjectList& found)
{
    for (QObject* child : parent->children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (widget && widget->isWindow() && !qobject_cast<const QMenu*>(widget))
            continue;
        if (child->objectName() == name)
            found.append(child);
        collectNamed(child, name, found);
    }
}
} // namespace detail

// control<T>(window, "cmdFind", 2): the one T of window named "cmdFind" (element 2 of that control
// array when an index is given), or a failed test that says which, and a stand-in to carry on with.
template <class T>
T* control(QObject* window, const QString& name, int index = -1,
           std::source_location where = std::source_location::current())
{
    const QString objectName = index < 0 ? name : controlName(name, index);
    QObjectList named;
    if (window)
        detail::collectNamed(window, objectName, named);
    QList<T*> found;
    for (QObject* object : named) {
        if (auto* typed = qobject_cast<T*>(object))
            found.append(typed);
    }
    if (found.size() == 1)
        return found.first();

    const QString windowName = !window ? QStringLiteral("no window")
                               : window->objectName().isEmpty()
                                   ? QString::fromLatin1(window->metaObject()->className())
                                   : window->objectName();
    const QString what = QStringLiteral("%1 named \"%2\"")
                             .arg(QString::fromLatin1(T::staticMetaObject.className()), objectName);
    const QByteArray message =
        (found.isEmpty() ? QStringLiteral("%1 has no %2").arg(windowName, what)
                         : QStringLiteral("%1 has %2 %3, not one")
                               .arg(windowName, QString::number(found.size()), what))
            .toUtf8();
    if constexpr (std::is_default_constructible_v<T>) {
        QTest::qFail(message.constData(), where.file_name(), int(where.line()));
        // The test has failed; its remaining steps act on this, owned by the window, not on null.
        auto* standIn = new T;
        if constexpr (std::is_base_of_v<QWidget, T>)
            standIn->setParent(qobject_cast<QWidget*>(window));
        else
            standIn->setParent(window);
        return standIn;
    } else {
        qFatal("%s (%s:%u)", message.constData(), where.file_name(), unsigned(where.line()));
    }
}

} // namespace velmora::test
