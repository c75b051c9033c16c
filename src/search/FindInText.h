#pragma once

#include "DataControl.h"
#include "FindWalk.h"

#include <QObject>
#include <optional>

namespace velmora
{

class MainForm;

// The main window's "Text to look for" frame: steps through every occurrence of the find text
// in the paragraphs of the current record set, one after the other, each one once.
class FindInText : public QObject
{
    Q_OBJECT
public:
    explicit FindInText(MainForm& main, QObject* parent = nullptr);

    void cmdFind_Click(int index);
    void txtFind_KeyDown(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The occurrence last found and the selection it left, so that the next step goes on from
    // it for as long as the reader has not moved the caret or the page.
    struct LastFind {
        FindHit hit;
        qint64 id = 0;
        QString text;
        bool wholeWord = false;
        RowBookmark pageFirst;
        int selStart = 0;
        int selLength = 0;
    };
    // Where the walk stands: the last find, or else the caret on the page shown.
    FindHit place(const QString& text, bool wholeWord, bool forward) const;
    // Selects the occurrence where it is shown: on this page when allowed and shown there,
    // else on the page that begins with its paragraph. False when the cursor could not move.
    bool showHit(const FindHit& hit, bool onThisPage);
    bool selectOnPage(const FindHit& hit);
    void noMore();

    MainForm& m_main;
    // Kept apart from m_main: the filter still sees events while the main window is destroyed.
    QObject* m_findBox;
    std::optional<LastFind> m_last;
};

} // namespace velmora
