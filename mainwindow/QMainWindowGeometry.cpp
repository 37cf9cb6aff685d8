/*
 * Works out where the main window's bars and live grid go, by plain arithmetic on a window size
 * and a Skin. FromSettings hands the configured texts to FromTexts, which parses them into
 * numbers. Compute then places the rectangles, keeping nothing between calls, so it can be
 * repeated at each resize.
 */
#include "QMainWindowGeometry.h"

#include "QCommon.h"
#include "QSystemInfo.h"
#include "Singleton.h"

QMainWindowGeometry::Skin QMainWindowGeometry::Skin::FromTexts(const QString& windowSize, const QString& videoRect,
                                                               const QString& titleSize, const QString& bottomSize,
                                                               const QString& leftSize, const QString& rightSize)
{
    Skin skin;
    skin.windowSize = QCommon::StringToSize(windowSize);
    skin.videoRect = QCommon::StringToRect(videoRect);
    skin.titleHeight = QCommon::StringToSize(titleSize).height();
    skin.bottomHeight = QCommon::StringToSize(bottomSize).height();
    skin.leftWidth = QCommon::StringToSize(leftSize).width();
    skin.rightWidth = QCommon::StringToSize(rightSize).width();
    return skin;
}

QMainWindowGeometry::Skin QMainWindowGeometry::Skin::FromSettings()
{
    const _skinmainconfig_tag& main = Singleton<QSystemInfo>::instance()->sysConfig.skinMain;
    return FromTexts(main.strMainWindowSize, main.strVideoDialogPosition, main.TitleBar_MainSettings_MainWindow_Size,
                     main.bottom_MainSettings_MainWindow_Size, main.LeftBar_MainSettings_MainWindow_Size,
                     main.right_MainSettings_MainWindow_Size);
}

QMainWindowGeometry QMainWindowGeometry::Compute(const QSize& window, const Skin& skin)
{
    const int w = window.width();
    const int h = window.height();
    QMainWindowGeometry g;
    g.titleBar = QRect(0, 0, w, skin.titleHeight);
    g.bottomBar = QRect(0, h - skin.bottomHeight, w, skin.bottomHeight);
    // In a window 700 high with a title of 30 and a bottom bar of 40, this bar is 630 high and
    // ends at 660, where the bottom bar starts.
    g.leftBar = QRect(0, skin.titleHeight, skin.leftWidth, h - skin.titleHeight - skin.bottomHeight);
    // The right bar reaches the bottom edge; the bottom bar covers its lower end.
    g.rightBar = QRect(w - skin.rightWidth, skin.titleHeight, skin.rightWidth, h - skin.titleHeight);
    // The grid keeps its left and top edges and grows with the window.
    g.liveGrid = skin.videoRect;
    // Only the difference from the skin's own window size is added: a grid 600 wide in an 800-wide
    // skin becomes 800 in a window of 1000.
    g.liveGrid.setWidth(skin.videoRect.width() + w - skin.windowSize.width());
    g.liveGrid.setHeight(skin.videoRect.height() + h - skin.windowSize.height());
    return g;
}
