#pragma once

#include <QColor>
#include <QDialog>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "QNineSlice.h"
#include "QSkinImageCache.h"

class QLabel;
class QPixmapCmbox;
class PixmapButtonEx;

// Base of every skinned window: a frameless dialog drawn from four whole-window state images of the
// skin (normal, over, down, disable), the normal one cropped or stretched to the window's size. It is
// dragged by any free spot, shown centred or over the whole available area of the screen, switched
// between the two with a 160 ms geometry animation, and it creates skinned child controls at
// rectangles of its skin, cut from its state images. Keys are swallowed: Escape does not close it.
class QDlgSkin : public QDialog
{
    Q_OBJECT
public:
    explicit QDlgSkin(QWidget* parent = nullptr);
    ~QDlgSkin() override;

    // The four image paths and the size texts "width,height"; an empty minimum copies the skin size.
    void InitSkinSetting(const QString& normal, const QString& over, const QString& down,
                         const QString& disable, const QString& size, const QString& minSize);
    // One use of the cached image of the path (see QSkinImageCache::Acquire).
    static bool LoadBmpImage(const QString& path, QPixmap*& image);

    // A drag on this window moves target (bars of the main window pass the main window).
    void setWndMoveable(QDlgSkin* target, bool moveable);
    // Masks the window to a rounded rectangle of its current size (roundness in percent).
    void setRoundMask(int xRnd, int yRnd);
    // For a window that switches size: the close and size-switch buttons keep their distance from the
    // right edge (their skin rectangles are laid out for the skin's width)...
    void placeTitleButtons(QWidget* closeButton, const QString& closeRect, QWidget* switchButton,
                           const QString& switchRect);
    // ...and the corners keep the roundness of the state the window is in.
    void applyStateRoundMask();

    QLabel* CreateLabel(const QRect& rect, const QString& text, const QColor& textColour = QColor(),
                        const QColor& backColour = QColor());
    // The label of the window's own title bar, in the program's font; the window gives the desktop the
    // same title, so that a window list tells the skinned windows apart.
    QLabel* CreateTitleLabel(const QRect& rect, const QString& text, const QColor& textColour = QColor(),
                             const QColor& backColour = QColor());
    // A button whose state pixmaps are the rectangle cut from the window's four images.
    PixmapButtonEx* CreateSkinBtn(const QRect& rect, const QString& toolTip = QString(),
                                  const QString& text = QString(), const QColor& textColour = QColor());
    // A button whose normal, over, down and disable pixmaps are the four parts of the sprite.
    PixmapButtonEx* CreateSkinBtn(const QPixmap& sprite, const QRect& rect, const QRect (&parts)[4],
                                  const QString& toolTip = QString());
    QPixmapCmbox* CreateSkinCombox(const QRect& rect);

    // The size the window takes on the screen's available area, and the corner that centres it.
    QSize GetWndRealSize();
    void GetCenterPosition(QPoint& pos);

    void _Show();
    void _ShowCenter();
    void _ShowMaximized();
    void _SwitchMaximizedAnim();
    void _SwitchNormalAnim();

    // The stretch origin; the base takes the centre of the normal image.
    virtual void setExtendPicOrigin(QPoint& origin);
    // Switches between the maximised and the normal state, animated.
    virtual void fnSwitchWndSize();

    void doPaintExtendImag(const _wantExtendImgInfo& request, QPixmap& target);

    bool isMaximizedState() const { return m_bMaximized; }
    QSize skinSize() const { return m_szSkin; }
    QSize minimumSkinSize() const { return m_szMin; }
    QPoint normalPosition() const { return m_ptNormal; }
    const QPixmap& backgroundPixmap() const { return m_pixBackground; }

    // Drops the state images of every live skinned window and empties the image cache (at exit).
    static void ReleaseImageCache();

protected slots:
    void OnSwitchSize();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QPixmap* m_pNormalImg = nullptr;
    QPixmap* m_pOverImg = nullptr;
    QPixmap* m_pDownImg = nullptr;
    QPixmap* m_pDisableImg = nullptr;
    QSize m_szSkin;
    QSize m_szMin;
    bool m_bMaximized = false;
    bool m_bDragging = false;
    bool m_bMoveable = false;
    QPoint m_ptDragOffset;
    QPoint m_ptNormal;
    QDlgSkin* m_pMoveTarget = nullptr;
    QPixmap m_pixBackground;

private:
    QPixmap cutFromImage(const QPixmap* image, const QRect& rect) const;
    bool moveTargetDraggable() const;
    void updateBackground(const QSize& size);
    void releaseImages();
    void runGeometryAnimation(const QRect& start, const QRect& end);
};
