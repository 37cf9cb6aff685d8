#pragma once

// The rectangle table of the default skin: for every skin file its window size, the values of its
// keys and the controls that its images show. The INI files and the images are both made from it.

#include <QColor>
#include <QList>
#include <QMap>
#include <QRect>
#include <QSize>
#include <QString>

enum class SkinStyle
{
    TitleBar,  // the main window's title strip
    SideBar,   // left and right bars: a plain strip
    BottomBar, // the bar under the live grid
    Panel,     // a right-bar panel: title band over a body
    Dialog,    // a skinned window with a title strip
    Notice,    // the pop-up notifier
    PlayBar    // the play control bar of the playback window
};

enum class SkinControlKind
{
    IconButton,   // a flat pictogram button
    CloseButton,  // as IconButton, red when pointed at
    TextButton,   // a framed button whose text the window draws
    Combo,        // a field with a drop arrow
    Inset,        // a sunken area under a child widget (the device tree)
    Mark,         // a pictogram that is not a control (the title bar's logo)
    Label         // no picture: the window draws the label itself
};

struct SkinControl
{
    QString section;  // empty for pictures that are not skin keys
    QString key;
    QRect rect;
    SkinControlKind kind;
    QString glyph;
};

struct SkinWindow
{
    QString fileName;
    QSize size;
    SkinStyle style;
    int titleHeight = 0;            // title strip or band height
    QMap<QString, QString> values;  // "section/key" -> value, for sizes and colours
    QList<SkinControl> controls;    // rectangles, written to the file and drawn into its images
};

// One button of the play bar, cut from the sprite picture in its four states.
struct SkinSpriteButton
{
    QString name;   // key prefix in play.ini
    QString glyph;
    int row;        // row of its four state cells in the sprite
};

class SkinLayout
{
public:
    static QList<SkinWindow> Windows();
    static QList<SkinSpriteButton> PlayButtons();
    static QSize PlayCellSize();

    // "left,top,right,bottom" with right and bottom exclusive, as the skin files write a rectangle.
    static QString RectText(const QRect& rect);
};
