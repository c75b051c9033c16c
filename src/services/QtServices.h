/*
 * Implements messages, clipboard and clock on Qt and declares the factories for the dialogs and
 * the printer. Both factories should get the same SharedPrinter, or a choice made in the print
 * dialog will not reach the printing.
 */
#pragma once

#include "QtPrinter.h"
#include "Services.h"

#include <QString>
#include <memory>

namespace velmora
{

class QtMessages : public Messages
{
public:
    void message(const QString& text, Icon icon) override;
    bool question(const QString& text) override;
    int choose(const QString& text, const QStringList& buttons) override;
    void beep() override;
};

class QtClipboard : public Clipboard
{
public:
    void setText(const QString& text) override;
    QString text() const override;
};

class SystemClock : public Clock
{
public:
    // Local time, read afresh at each call: around midnight today() and a later now() can fall on
    // different days.
    QDate today() const override { return QDate::currentDate(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    std::unique_ptr<Timer> makeTimer() override;
};

// The dialogs' print dialog and the printer work on the one QPrinter they are given.
std::unique_ptr<Dialogs>
makeQtDialogs(std::shared_ptr<SharedPrinter> printer = std::make_shared<SharedPrinter>());
std::unique_ptr<Printer> makeQtPrinter(std::shared_ptr<SharedPrinter> printer);

} // namespace velmora
