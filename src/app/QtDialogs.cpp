#include "QtServices.h"

namespace velmora {

namespace {
// Stands in until the real dialogs and printer land: every dialog reports Cancel.
class NoDialogs : public Dialogs {
public:
    std::optional<int> showPrinter(QWidget*) override { return std::nullopt; }
    std::optional<QString> showSave(QWidget*, const QString&) override { return std::nullopt; }
    std::optional<quint32> showColor(QWidget*, quint32) override { return std::nullopt; }
    std::optional<FontChoice> showFont(QWidget*, const FontChoice&) override
    {
        return std::nullopt;
    }
};
class NoPrinter : public Printer {
public:
    bool printWidget(QWidget*, int) override { return false; }
};
} // namespace

std::unique_ptr<Dialogs> makeQtDialogs()
{
    return std::make_unique<NoDialogs>();
}

std::unique_ptr<Printer> makeQtPrinter()
{
    return std::make_unique<NoPrinter>();
}

} // namespace velmora
