/*
 * Builds the widgets of one pane, places them in its rectangle and turns button clicks into
 * actions. Actions from the buttons and from the video surface leave through SendActionSignal,
 * which names this object as sender, so a receiver reads the current index from it. The widgets
 * belong to the container and may be destroyed before the pane, hence the guarded pointers and the
 * checks before use.
 */
#include "QSinglePlayMnger.h"

#include "ButtonEx.h"
#include "ImgManager.h"
#include "QVideoWnd.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QRect>

namespace {
ButtonEx* MakeButton(QWidget* container, const QString& imageName, const QString& tooltip)
{
    auto* button = new ButtonEx(container, QString());
    button->resize(12, 12);
    ImgManager::ImageMap* images = ImgManager::instance();
    // A key that is not in the map yields a null pointer, which the button accepts by painting
    // itself as a plain one.
    button->load(images->value(imageName + QLatin1String("_normal")),
                 images->value(imageName + QLatin1String("_over")),
                 images->value(imageName + QLatin1String("_down")));
    button->setToolTip(tooltip);
    return button;
}
}

QSinglePlayMnger::QSinglePlayMnger(QWidget* container, int index)
    : QObject(nullptr)
    , m_nIndex(index)
{
    m_pBtnFullScreen = MakeButton(container, QStringLiteral("FullScreen"), QObject::tr("Change Display Model"));
    m_pBtnClose = MakeButton(container, QStringLiteral("Close"), QObject::tr("Close Video"));
    connect(m_pBtnFullScreen, &QPushButton::clicked, this, &QSinglePlayMnger::on_btnChangeModel);
    connect(m_pBtnClose, &QPushButton::clicked, this, &QSinglePlayMnger::on_btnClose);

    m_pTitle = new QLabel(container);
    QFont font = m_pTitle->font();
    font.setPointSize(10);
    m_pTitle->setFont(font);
    QPalette palette = m_pTitle->palette();
    palette.setColor(QPalette::All, QPalette::WindowText, Qt::white);
    m_pTitle->setPalette(palette);

    m_pVideoWnd = new QVideoWnd(container, this);

    m_widgets = {m_pBtnFullScreen.data(), m_pBtnClose.data(), m_pTitle.data(), m_pVideoWnd.data()};
    // Runs last because it uses the title and the surface without checking them.
    SetIndex(index);
}

// Only the number changes. Title, sit flag, selection and mode toggle stay with the pane object
// when it moves to another place in the grid.
void QSinglePlayMnger::SetIndex(int index)
{
    m_nIndex = index;
    const QString number = QString::number(index + 1);
    m_pVideoWnd->setAccessibleName(QStringLiteral("Video pane ") + number);
    m_pTitle->setAccessibleName(QStringLiteral("Pane title ") + number);
}

QSinglePlayMnger::~QSinglePlayMnger()
{
    // A widget the container has already destroyed reads as null here, and deleting null does
    // nothing.
    for (const QPointer<QWidget>& widget : qAsConst(m_widgets))
        delete widget.data();
}

QVideoWnd* QSinglePlayMnger::videoWnd() const
{
    return m_pVideoWnd;
}

ButtonEx* QSinglePlayMnger::fullScreenButton() const
{
    return m_pBtnFullScreen;
}

ButtonEx* QSinglePlayMnger::closeButton() const
{
    return m_pBtnClose;
}

QLabel* QSinglePlayMnger::titleLabel() const
{
    return m_pTitle;
}

void QSinglePlayMnger::_Show()
{
    // isHidden looks at the widget's own flag, not at whether it is on screen, so this also works
    // before the container is shown.
    for (const QPointer<QWidget>& widget : qAsConst(m_widgets))
        if (widget && widget->isHidden())
            widget->show();
}

void QSinglePlayMnger::_Hide()
{
    for (const QPointer<QWidget>& widget : qAsConst(m_widgets))
        if (widget && !widget->isHidden())
            widget->hide();
}

// Visible widgets are left where they are, so _Hide has to come first.
void QSinglePlayMnger::_ShowMinimized()
{
    for (const QPointer<QWidget>& widget : qAsConst(m_widgets))
        if (widget && widget->isHidden())
            widget->setGeometry(0, 0, 1, 1);
}

// QRect's right and bottom are the last pixels inside. For a pane with left 0, top 0 and right
// 199, the full-screen button covers x 169 to 180, the close button 184 to 195, both y 4 to 15,
// the title x 5 to 168, and the surface starts at y 18.
void QSinglePlayMnger::_SetGeometry(const QRect& pane)
{
    const int l = pane.left(), t = pane.top(), r = pane.right(), b = pane.bottom();
    if (m_pBtnFullScreen)
        m_pBtnFullScreen->setGeometry(QRect(QPoint(r - 30, t + 4), QPoint(r - 19, t + 15)));
    if (m_pBtnClose)
        m_pBtnClose->setGeometry(QRect(QPoint(r - 15, t + 4), QPoint(r - 4, t + 15)));
    if (m_pTitle)
        m_pTitle->setGeometry(QRect(QPoint(l + 5, t + 1), QPoint(r - 31, t + 18)));
    // Comes after the label has its new width, because the text is fitted to that width.
    ShowTitle();
    if (m_pVideoWnd)
        m_pVideoWnd->setGeometry(QRect(QPoint(l, t + 18), QPoint(r, b)));
}

void QSinglePlayMnger::SendActionSignal(_ActiveType type, const QVariant& userData)
{
    emit sgnChildActive(this, type, userData);
}

void QSinglePlayMnger::ToggleMode()
{
    // The toggle starts as true, so the first call makes it false and reports ActiveMaximize.
    m_bModeToggle = !m_bModeToggle;
    SendActionSignal(m_bModeToggle ? ActiveRestore : ActiveMaximize);
}

void QSinglePlayMnger::SetTitle(const QString& title)
{
    m_strTitle = title;
    ShowTitle();
}

QString QSinglePlayMnger::GetTitle() const
{
    return m_strTitle;
}

QString QSinglePlayMnger::FittedTitle(const QString& title, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(title) <= width)
        return title;
    // The trailing blanks, which show nothing, give way first; then the name of "[ name] rates", so
    // that the rates at the end stay whole.
    QString shown = title;
    while (shown.endsWith(QLatin1Char(' ')))
        shown.chop(1);
    if (metrics.horizontalAdvance(shown) <= width)
        return shown;
    const int close = shown.lastIndexOf(QLatin1Char(']'));
    // The rates part starts at the last bracket: "[ Gate] 25fps" splits at 6 into "[ Gate" and "]
    // 25fps", and only the first part is shortened, to the width the second leaves over.
    if (close > 0) {
        const QString rates = shown.mid(close);
        const QString name = metrics.elidedText(shown.left(close), Qt::ElideRight, width - metrics.horizontalAdvance(rates));
        // Two characters or fewer, such as "[" and the ellipsis, would show nothing of the name,
        // so the whole title is cut at its end instead.
        if (name.size() > 2)
            return name + rates;
    }
    return metrics.elidedText(shown, Qt::ElideRight, width);
}

void QSinglePlayMnger::ShowTitle()
{
    if (!m_pTitle)
        return;
    const QString shown = FittedTitle(m_strTitle, m_pTitle->fontMetrics(), m_pTitle->contentsRect().width());
    m_pTitle->setText(shown);
    // Trimmed texts are compared so that losing only outer blanks does not bring up a tooltip.
    m_pTitle->setToolTip(shown.trimmed() == m_strTitle.trimmed() ? QString() : m_strTitle);
}

void QSinglePlayMnger::on_btnChangeModel()
{
    ToggleMode();
}

void QSinglePlayMnger::on_btnClose()
{
    SendActionSignal(ActiveClose);
}
