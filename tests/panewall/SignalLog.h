#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

// Records the eight grid signals of a QWndManager or QPaneWall, in the order they arrive, as
// short texts such as "focus", "left 2" or "order 0 3".
class SignalLog : public QObject
{
public:
    template <typename Grid>
    explicit SignalLog(Grid* grid)
    {
        connect(grid, &Grid::sgnScreenFoucsChanged, this, [this] { add("focus"); });
        connect(grid, &Grid::sgnLeftClicked, this, [this](int i) { add(QStringLiteral("left %1").arg(i)); });
        connect(grid, &Grid::sgnRightClicked, this, [this](int i) { add(QStringLiteral("right %1").arg(i)); });
        connect(grid, &Grid::sgnCloseVideo, this, [this](int i) { add(QStringLiteral("close %1").arg(i)); });
        connect(grid, &Grid::sgnAcceptDropEvent, this, [this](int i, QWidget* source, const QString& text) {
            lastDropSource = source;
            add(QStringLiteral("drop %1 %2").arg(i).arg(text));
        });
        connect(grid, &Grid::sgnRapidPosition, this, [this](int i, QPoint p) {
            add(QStringLiteral("rapid %1 %2,%3").arg(i).arg(p.x()).arg(p.y()));
        });
        connect(grid, &Grid::sgnChangeWndOrder, this,
                [this](int a, int b) { add(QStringLiteral("order %1 %2").arg(a).arg(b)); });
        connect(grid, &Grid::sgnVideoWndSizeChanged, this, [this] { add("size"); });
    }

    // Returns what was recorded and starts afresh.
    QStringList take()
    {
        QStringList out = entries;
        entries.clear();
        return out;
    }

    QStringList entries;
    QWidget* lastDropSource = nullptr;

private:
    void add(const QString& entry) { entries << entry; }
};
