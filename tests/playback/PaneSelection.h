#pragma once

#include "QPaneWall.h"
#include "QSinglePlayMnger.h"
#include "QVideoWnd.h"
#include "QWndManager.h"

#include <QTest>

// Selects a pane the way the operator does: a press and release on its surface.
inline void SelectPane(QPaneWall* wall, int pane)
{
    QWidget* surface = wall->manager()->pane(pane)->videoWnd();
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(10, 10));
}
