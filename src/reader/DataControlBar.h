#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;

namespace velmora
{

class DataControl;

// The visible part of a data control: first, previous, next and last arrows around a caption.
class DataControlBar : public QWidget
{
    Q_OBJECT
public:
    DataControlBar(DataControl& control, QWidget* parent = nullptr);
    void setCaption(const QString& caption);
    QString caption() const;
    // Asked before the previous (arrow 1) or next (arrow 2) arrow moves the cursor; a hook that
    // returns true has done what the arrow does instead.
    void setBeforeStep(std::function<bool(int arrow)> hook) { m_beforeStep = std::move(hook); }

Q_SIGNALS:
    // Around the move of an arrow (true before, false after): paging, not a jump.
    void stepping(bool on);

private:
    QToolButton* cmdFirst;
    QToolButton* cmdPrevious;
    QToolButton* cmdNext;
    QToolButton* cmdLast;
    void arrowClicked(int arrow);
    DataControl& m_control;
    QLabel* m_caption;
    std::function<bool(int arrow)> m_beforeStep;
};

} // namespace velmora
