/*
 * Runs a frameless window whose look comes from images borrowed from a shared cache.
 * InitSkinSetting has to come first: it sets the sizes and images from which the create methods
 * cut control pixmaps and resizeEvent builds the background that paintEvent draws. The show and
 * switch methods move the window between a remembered normal position and the maximised geometry;
 * the switches go through one animation object shared by the windows. A set of live windows lets
 * the cache be emptied without leaving pointers into it.
 */
#include "QDlgSkin.h"

#include "PixmapButtonEx.h"
#include "QPixmapCmbox.h"
#include "QSkinGeometry.h"
#include "QCommon.h"
#include "Singleton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QSet>

namespace {
constexpr int kSwitchDurationMs = 160;

// Set once the shared animation exists; a window that never switched need not create it to leave.
bool g_bAnimationCreated = false;

// Every skinned window alive, so that emptying the image cache can drop their borrowed images.
QSet<QDlgSkin*>& liveWindows()
{
    static QSet<QDlgSkin*> windows;
    return windows;
}
}

QDlgSkin::QDlgSkin(QWidget* parent)
    : QDialog(parent)
    , m_szSkin(-1, -1)
    , m_szMin(-1, -1)
    , m_pMoveTarget(this)
{
    setWindowFlags(Qt::FramelessWindowHint);
    liveWindows().insert(this);
}

QDlgSkin::~QDlgSkin()
{
    liveWindows().remove(this);
    // The shared animation is stopped only when it drives this window; one running for another
    // window goes on.
    if (g_bAnimationCreated) {
        QPropertyAnimation* animation = Singleton<QPropertyAnimation>::instance();
        if (animation->targetObject() == this) {
            animation->stop();
            animation->setTargetObject(nullptr);
        }
    }
    releaseImages();
}

// Each pointer is cleared once its use is given back, so a second call, such as the destructor's
// after InitSkinSetting, does not give the same use back twice.
void QDlgSkin::releaseImages()
{
    for (QPixmap** image : {&m_pNormalImg, &m_pOverImg, &m_pDownImg, &m_pDisableImg}) {
        QSkinImageCache::Release(*image);
        *image = nullptr;
    }
}

// The pointers go before the cache is cleared; otherwise a window destroyed later would release
// images that the cache no longer holds. The background goes too, since it can share its pixels
// with the normal image.
void QDlgSkin::ReleaseImageCache()
{
    for (QDlgSkin* window : liveWindows()) {
        window->m_pNormalImg = window->m_pOverImg = window->m_pDownImg = window->m_pDisableImg = nullptr;
        window->m_pixBackground = QPixmap();
    }
    QSkinImageCache::Clear();
}

void QDlgSkin::InitSkinSetting(const QString& normal, const QString& over, const QString& down,
                               const QString& disable, const QString& size, const QString& minSize)
{
    // An empty size keeps the skin size already set, and the minimum is worked out afterwards
    // because it may copy that size.
    if (!size.isEmpty())
        m_szSkin = QCommon::StringToSize(size);
    m_szMin = minSize.isEmpty() ? m_szSkin : QCommon::StringToSize(minSize);
    releaseImages();
    LoadBmpImage(normal, m_pNormalImg);
    LoadBmpImage(over, m_pOverImg);
    LoadBmpImage(down, m_pDownImg);
    LoadBmpImage(disable, m_pDisableImg);
}

bool QDlgSkin::LoadBmpImage(const QString& path, QPixmap*& image)
{
    return QSkinImageCache::Acquire(path, image);
}

void QDlgSkin::setWndMoveable(QDlgSkin* target, bool moveable)
{
    m_pMoveTarget = target;
    m_bMoveable = moveable;
}

// The percentages apply to half the width and half the height: 5 and 7 on an 800 by 600 window
// give radii of 20 and 21 pixels. The mask does not follow the window, so it has to be set again
// after a resize.
void QDlgSkin::setRoundMask(int xRnd, int yRnd)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width(), height()), xRnd, yRnd, Qt::RelativeSize);
    const QPolygon polygon = path.toFillPolygon(QTransform()).toPolygon();
    setMask(QRegion(polygon, Qt::OddEvenFill));
}

void QDlgSkin::placeTitleButtons(QWidget* closeButton, const QString& closeRect, QWidget* switchButton,
                                 const QString& switchRect)
{
    // With a skin 800 wide and a window 1000 wide the shift is 200, so a button laid out at x 760
    // goes to 960.
    const int shift = width() - m_szSkin.width();
    closeButton->setGeometry(QCommon::StringToRect(closeRect).translated(shift, 0));
    switchButton->setGeometry(QCommon::StringToRect(switchRect).translated(shift, 0));
}

// The maximised window takes smaller percentages, as the same ones would give larger corners on a
// larger window.
void QDlgSkin::applyStateRoundMask()
{
    if (m_bMaximized)
        setRoundMask(4, 5);
    else
        setRoundMask(5, 7);
}

QLabel* QDlgSkin::CreateLabel(const QRect& rect, const QString& text, const QColor& textColour,
                              const QColor& backColour)
{
    auto* label = new QLabel(text, this);
    label->setGeometry(rect);
    // Starts from the application's palette, so colours given to this window do not reach the
    // label; an invalid colour leaves its role as it is there.
    QPalette palette = QApplication::palette();
    if (textColour.isValid())
        palette.setColor(QPalette::All, QPalette::WindowText, textColour);
    if (backColour.isValid()) {
        palette.setColor(QPalette::All, QPalette::Window, backColour);
        // A label does not paint its Window colour unless it fills its own background.
        label->setAutoFillBackground(true);
    }
    label->setPalette(palette);
    return label;
}

QLabel* QDlgSkin::CreateTitleLabel(const QRect& rect, const QString& text, const QColor& textColour,
                                   const QColor& backColour)
{
    setWindowTitle(text);
    QLabel* label = CreateLabel(rect, text, textColour, backColour);
    label->setFont(QApplication::font()); // not the smaller font a form may give its dialog
    return label;
}

// The copy has its own pixels, so controls keep their look after the window's images are released.
// A missing image or an empty rectangle gives a null pixmap.
QPixmap QDlgSkin::cutFromImage(const QPixmap* image, const QRect& rect) const
{
    if (!image || image->isNull() || rect.isEmpty())
        return QPixmap();
    return image->copy(rect);
}

// The rectangle is both the button's place in the window and the area cut from the images, so it
// is in skin coordinates.
PixmapButtonEx* QDlgSkin::CreateSkinBtn(const QRect& rect, const QString& toolTip, const QString& text,
                                        const QColor& textColour)
{
    auto* button = new PixmapButtonEx(this);
    button->setGeometry(rect);
    button->load(cutFromImage(m_pNormalImg, rect), cutFromImage(m_pOverImg, rect),
                 cutFromImage(m_pDownImg, rect), cutFromImage(m_pDisableImg, rect));
    if (!toolTip.isEmpty())
        button->setToolTip(toolTip);
    if (!text.isEmpty())
        button->setText(text);
    if (textColour.isValid())
        button->setTextColor(textColour);
    return button;
}

PixmapButtonEx* QDlgSkin::CreateSkinBtn(const QPixmap& sprite, const QRect& rect, const QRect (&parts)[4],
                                        const QString& toolTip)
{
    auto* button = new PixmapButtonEx(this);
    button->setGeometry(rect);
    button->load(cutFromImage(&sprite, parts[0]), cutFromImage(&sprite, parts[1]),
                 cutFromImage(&sprite, parts[2]), cutFromImage(&sprite, parts[3]));
    if (!toolTip.isEmpty())
        button->setToolTip(toolTip);
    return button;
}

QPixmapCmbox* QDlgSkin::CreateSkinCombox(const QRect& rect)
{
    auto* box = new QPixmapCmbox(this);
    box->setGeometry(rect);
    box->load(cutFromImage(m_pNormalImg, rect), cutFromImage(m_pOverImg, rect),
              cutFromImage(m_pDownImg, rect), cutFromImage(m_pDisableImg, rect));
    return box;
}

QSize QDlgSkin::GetWndRealSize()
{
    return QSkinGeometry::RealSize(m_szSkin, m_szMin, QSkinGeometry::PrimaryAvailableArea());
}

void QDlgSkin::GetCenterPosition(QPoint& pos)
{
    pos = QSkinGeometry::CenterPosition(GetWndRealSize(), QSkinGeometry::PrimaryAvailableArea());
}

// The centred corner is stored as the normal position, to which a later switch back returns. The
// state is set before the geometry because a visible window gets its resize event inside
// setGeometry.
void QDlgSkin::_ShowCenter()
{
    GetCenterPosition(m_ptNormal);
    m_bMaximized = false;
    setGeometry(QRect(m_ptNormal, GetWndRealSize()));
    if (isHidden())
        show();
}

void QDlgSkin::_ShowMaximized()
{
    m_bMaximized = true;
    setGeometry(QSkinGeometry::MaximizedGeometry(GetWndRealSize(), QSkinGeometry::PrimaryAvailableArea()));
    if (isHidden())
        show();
}

// A window in the normal state is centred again even if it was dragged elsewhere; a maximised one
// keeps its geometry.
void QDlgSkin::_Show()
{
    if (!m_bMaximized)
        _ShowCenter();
    else if (isHidden())
        show();
}

void QDlgSkin::_SwitchMaximizedAnim()
{
    if (isHidden())
        show();
    m_bMaximized = true;
    // The position (0, 0) counts as no normal position, so the centre is remembered instead; a
    // window at (240, 150) will come back to that spot.
    if (pos() != QPoint(0, 0))
        m_ptNormal = pos();
    else
        GetCenterPosition(m_ptNormal);
    const QSize realSize = GetWndRealSize();
    runGeometryAnimation(QRect(m_ptNormal, realSize),
                         QSkinGeometry::MaximizedGeometry(realSize, QSkinGeometry::PrimaryAvailableArea()));
}

void QDlgSkin::_SwitchNormalAnim()
{
    if (isHidden())
        show();
    m_bMaximized = false;
    if (m_ptNormal == QPoint(0, 0))
        GetCenterPosition(m_ptNormal);
    const QSize realSize = GetWndRealSize();
    runGeometryAnimation(QSkinGeometry::MaximizedGeometry(realSize, QSkinGeometry::PrimaryAvailableArea()),
                         QRect(m_ptNormal, realSize));
}

// The animation is stopped first because Qt refuses a new target while it runs; a switch still
// under way in another window ends where it is. Each step that changes the size reaches
// resizeEvent, which rebuilds the background.
void QDlgSkin::runGeometryAnimation(const QRect& start, const QRect& end)
{
    QPropertyAnimation* animation = Singleton<QPropertyAnimation>::instance();
    g_bAnimationCreated = true;
    animation->stop();
    animation->setTargetObject(this);
    animation->setPropertyName("geometry");
    animation->setDuration(kSwitchDurationMs);
    animation->setStartValue(start);
    animation->setEndValue(end);
    animation->start();
}

// An image 600 by 400 gives (300, 200); without an image the caller's point is left unchanged.
void QDlgSkin::setExtendPicOrigin(QPoint& origin)
{
    if (!m_pNormalImg)
        return;
    origin.setX(m_pNormalImg->width() / 2);
    origin.setY(m_pNormalImg->height() / 2);
}

void QDlgSkin::fnSwitchWndSize()
{
    if (m_bMaximized)
        _SwitchNormalAnim();
    else
        _SwitchMaximizedAnim();
}

void QDlgSkin::OnSwitchSize()
{
    fnSwitchWndSize();
}

void QDlgSkin::doPaintExtendImag(const _wantExtendImgInfo& request, QPixmap& target)
{
    QNineSlice::Paint(request, target);
}

// It is the state of the window being moved that counts, not this one's, so a bar cannot drag a
// maximised main window.
bool QDlgSkin::moveTargetDraggable() const
{
    return m_bMoveable && m_pMoveTarget && !m_pMoveTarget->m_bMaximized;
}

void QDlgSkin::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !moveTargetDraggable())
        return;
    m_bDragging = true;
    // The offset keeps the grabbed spot under the cursor: a press at (500, 300) on a target at
    // (400, 250) stores (100, 50), and moving to (520, 310) puts the target at (420, 260).
    m_ptDragOffset = event->globalPosition().toPoint() - m_pMoveTarget->pos();
}

void QDlgSkin::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bDragging || !moveTargetDraggable())
        return;
    m_pMoveTarget->move(event->globalPosition().toPoint() - m_ptDragOffset);
}

void QDlgSkin::mouseReleaseEvent(QMouseEvent*)
{
    m_bDragging = false;
}

// The event stays accepted because the base is not called, so keys do not pass on to a parent and
// Enter presses no default button.
void QDlgSkin::keyPressEvent(QKeyEvent*)
{
}

void QDlgSkin::paintEvent(QPaintEvent* event)
{
    if (m_pixBackground.isNull()) {
        QDialog::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(QRect(0, 0, width(), height()), m_pixBackground);
}

void QDlgSkin::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    updateBackground(event->size());
}

// Runs only from resizeEvent, so the images and the skin size must be set before the resize that
// is to show them. Until then it returns and the background stays as it was.
void QDlgSkin::updateBackground(const QSize& size)
{
    if (!m_pNormalImg || m_pNormalImg->isNull() || m_szSkin.width() < 0 || m_szSkin.height() < 0)
        return;
    // Both sides must be within the skin to crop: for a skin of 800 by 600, 700 by 500 is cropped,
    // while 900 by 500 is stretched because of its width alone.
    if (size.width() <= m_szSkin.width() && size.height() <= m_szSkin.height()) {
        if (m_pNormalImg->size() == size) {
            m_pixBackground = *m_pNormalImg;
        } else {
            // The intersection keeps the copy inside an image smaller than the window.
            const QRect part = QRect(QPoint(0, 0), size) & m_pNormalImg->rect();
            m_pixBackground = part.isEmpty() ? QPixmap() : m_pNormalImg->copy(part);
        }
        return;
    }
    QPoint origin;
    setExtendPicOrigin(origin);
    m_pixBackground = QPixmap(size);
    // A new pixmap has undefined contents, so it is cleared before the stretched image is drawn.
    m_pixBackground.fill(Qt::transparent);
    doPaintExtendImag(_wantExtendImgInfo{size, origin, m_pNormalImg}, m_pixBackground);
}
