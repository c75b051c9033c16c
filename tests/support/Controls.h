#pragma once

#include "FormSetup.h"

#include <QByteArray>
#include <QMenu>
#include <QObject>
#include <QString>
#include <QTest>
#include <QWidget>
#include <source_location>
#include <type_traits>

namespace velmora::test
{

namespace detail
{
// The objects named name inside window, at any depth. Another window it owns (a dialog, the
// wizard) is not looked into, so that its controls of the same name stay apart; menus are part of
// the window they belong to.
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

inline QString describeWindow(const QObject* window)
{
    if (!window)
        return QStringLiteral("no window");
    return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                          : window->objectName();
}

// Something to hand back for a control that is missing: the test has failed already, and its
// next steps then act on this instead of a null pointer. It goes with the window.
template <class T> T* standIn(QObject* window)
{
    auto* object = new T;
    if constexpr (std::is_base_of_v<QWidget, T>) {
        if (auto* parent = qobject_cast<QWidget*>(window))
            object->setParent(parent);
    } else if (window) {
        object->setParent(window);
    }
    return object; // without a window, kept until the (failed) run ends
}
} // namespace detail

// The control of window named name (index < 0), or element index of the control array name
// (object name controlName(name, index), as "cmdFind_2"), of type T. When the window has none,
// or more than one, the running test fails with a message naming the window, the name and the
// index, and a stand-in comes back so that the test ends on its checks instead of crashing;
// a type that cannot be made without arguments ends the run with that message instead.
template <class T>
T* control(QObject* window, const QString& name, int index = -1,
           std::source_location where = std::source_location::current())
{
    const QString objectName = index < 0 ? name : controlName(name, index);
    QObjectList named;
    if (window)
        detail::collectNamed(window, objectName, named);
    T* found = nullptr;
    int count = 0;
    for (QObject* object : named) {
        if (auto* typed = qobject_cast<T*>(object)) {
            found = typed;
            ++count;
        }
    }
    if (count == 1)
        return found;

    const QString what =
        QStringLiteral("%1 named \"%2\"%3")
            .arg(QString::fromLatin1(T::staticMetaObject.className()), objectName,
                 index < 0 ? QString() : QStringLiteral(" (%1, index %2)").arg(name).arg(index));
    const QByteArray message =
        (detail::describeWindow(window) +
         (count == 0 ? QStringLiteral(": no %1").arg(what)
                     : QStringLiteral(": %1 is not unique (%2 found)").arg(what).arg(count)))
            .toUtf8();
    if constexpr (std::is_default_constructible_v<T>) {
        QTest::qFail(message.constData(), where.file_name(), int(where.line()));
        return detail::standIn<T>(window);
    } else {
        qFatal("%s (%s:%u)", message.constData(), where.file_name(), unsigned(where.line()));
    }
}

} // namespace velmora::test
