#pragma once

#include <QWidget>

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

private:
    QToolButton* cmdFirst;
    QToolButton* cmdPrevious;
    QToolButton* cmdNext;
    QToolButton* cmdLast;
    void arrowClicked(int arrow);
    DataControl& m_control;
    QLabel* m_caption;
};

} // namespace velmora
