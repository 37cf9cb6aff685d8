#pragma once

#include <QRect>
#include <QSize>
#include <QString>

// Where the main window puts its four bars and the live grid for a given window size.
struct QMainWindowGeometry
{
    // The skin values the layout is computed from (texts as read from the skin files).
    struct Skin
    {
        QSize windowSize;   // the main window's skin size
        QRect videoRect;    // the live grid at skin size
        int titleHeight = 0;
        int bottomHeight = 0;
        int leftWidth = 0;
        int rightWidth = 0;

        static Skin FromTexts(const QString& windowSize, const QString& videoRect, const QString& titleSize,
                              const QString& bottomSize, const QString& leftSize, const QString& rightSize);
        // The values of the settings singleton.
        static Skin FromSettings();
    };

    static QMainWindowGeometry Compute(const QSize& window, const Skin& skin);

    QRect titleBar;
    QRect bottomBar;
    QRect leftBar;
    QRect rightBar;
    QRect liveGrid;
};
