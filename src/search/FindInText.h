#pragma once

#include <QObject>

namespace velmora
{

class MainForm;

// The main window's "Text to look for" frame: steps through the paragraphs of the current
// record set that contain the find text, and through its occurrences on the page shown.
class FindInText : public QObject
{
    Q_OBJECT
public:
    explicit FindInText(MainForm& main, QObject* parent = nullptr);

    void cmdFind_Click(int index);
    // Selects the next occurrence of text on the page shown; false when there is none.
    bool FindNextOnPage(const QString& text);
    void txtFind_KeyDown(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainForm& m_main;
    // Kept apart from m_main: the filter still sees events while the main window is destroyed.
    QObject* m_findBox;
};

} // namespace velmora
