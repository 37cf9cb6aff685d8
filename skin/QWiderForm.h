#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QRect>

class QDlgSkin;
class QWidget;

// A skinned window of fixed controls shown wider than its form (QWindowColumnFit widens it): the
// controls at its right edge move with the edge, the group that holds its table stretches to it,
// and the rounded corners follow the size. The follow belongs to the window.
class QWiderForm : public QObject
{
    Q_OBJECT
public:
    static QWiderForm* Follow(QDlgSkin* window, const QList<QWidget*>& moving, const QList<QWidget*>& stretching);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWiderForm(QDlgSkin* window, const QList<QWidget*>& moving, const QList<QWidget*>& stretching);
    void place();

    QDlgSkin* m_window;
    int m_formWidth;
    QList<QPair<QWidget*, QRect>> m_moving;
    QList<QPair<QWidget*, QRect>> m_stretching;
};
