#pragma once

#include "QPaneWall.h"

#include <QPainter>
#include <QWidget>

// A container that owns a pane grid the way the program's windows do: laid out from its resize
// handler, painted from its paint handler, the grid deleted in its destructor.
class GridHost : public QWidget
{
public:
    explicit GridHost(int count = 4, QWidget* parent = nullptr)
        : QWidget(parent)
        , wall(new QPaneWall(this, count))
    {
    }
    ~GridHost() override { delete wall; }

    QPaneWall* wall;

protected:
    void resizeEvent(QResizeEvent*) override { wall->_SetGeometry(rect()); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        wall->DealPaintEvent(painter);
    }
};
