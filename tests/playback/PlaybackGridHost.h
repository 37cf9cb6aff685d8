#pragma once

// A container with a grid of four playback panes, laid out and shown, whose panes a test selects
// the way the operator does: a press on the pane's surface.

#include "QPaneWall.h"
#include "QSinglePlayMnger.h"
#include "QVideoWnd.h"
#include "QWndManager.h"

#include <QPainter>
#include <QTest>
#include <QWidget>

class PlaybackGridHost : public QWidget
{
public:
    PlaybackGridHost()
        : wall(new QPaneWall(this, 4))
    {
        resize(640, 480);
        show();
    }
    ~PlaybackGridHost() override { delete wall; }

    void select(int pane)
    {
        QWidget* surface = wall->manager()->pane(pane)->videoWnd();
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(10, 10));
    }

    QPaneWall* wall;

protected:
    void resizeEvent(QResizeEvent*) override { wall->_SetGeometry(rect()); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        wall->DealPaintEvent(painter);
    }
};
