#pragma once

#include "PaneAction.h"
#include "PaneWallGlobal.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

class ButtonEx;
class QFontMetrics;
class QLabel;
class QRect;
class QVideoWnd;
class QWidget;

// One video pane: a title strip with the full-screen and close buttons, and the video surface
// below it. Its widgets are children of the grid's container; the pane reports what happens on
// them to its grid manager through sgnChildActive.
class PANEWALL_EXPORT QSinglePlayMnger : public QObject
{
    Q_OBJECT
public:
    QSinglePlayMnger(QWidget* container, int index);
    // Deletes the pane's widgets unless the container has already done so.
    ~QSinglePlayMnger() override;

    void _Show();
    void _Hide();
    // Parks every hidden widget as a 1 x 1 rectangle at the container's origin.
    void _ShowMinimized();
    // Places the strip, buttons and surface inside the pane rectangle.
    void _SetGeometry(const QRect& pane);

    void SendActionSignal(_ActiveType type, const QVariant& userData = QVariant());

    int GetIndex() const { return m_nIndex; }
    // Also renames the pane's widgets for assistive tools ("Video pane 1" for index 0, ...).
    void SetIndex(int index);
    bool GetSitFlag() const { return m_bSit; }
    void SetSitFlag(bool on) { m_bSit = on; }
    bool IsSelected() const { return m_bSelected; }
    void SetSelected(bool selected) { m_bSelected = selected; }
    bool GetModeToggle() const { return m_bModeToggle; }

    // Flips the mode toggle and reports ActiveRestore when it is now true, else ActiveMaximize.
    void ToggleMode();

    void SetTitle(const QString& title);
    QString GetTitle() const;
    // The title as a label of that width shows it: whole when it fits; else without its trailing
    // blanks, then a title "[ name] rates" shortens the name, keeping the rates whole, and any other
    // title is cut at its end with "...".
    static QString FittedTitle(const QString& title, const QFontMetrics& metrics, int width);

    QVideoWnd* videoWnd() const;
    ButtonEx* fullScreenButton() const;
    ButtonEx* closeButton() const;
    QLabel* titleLabel() const;

signals:
    void sgnChildActive(QSinglePlayMnger* child, _ActiveType type, QVariant userData = QVariant());

private slots:
    void on_btnChangeModel();
    void on_btnClose();

private:
    // The title in the label: whole when it fits, else elided with the whole title as tooltip.
    void ShowTitle();

    int m_nIndex;
    bool m_bSit = false;
    bool m_bSelected = false;
    bool m_bModeToggle = true;
    QPointer<ButtonEx> m_pBtnFullScreen;
    QPointer<ButtonEx> m_pBtnClose;
    QPointer<QLabel> m_pTitle;
    QString m_strTitle; // the whole title; the label shows as much as its width holds
    QPointer<QVideoWnd> m_pVideoWnd;
    // Full-screen button, close button, title, surface.
    QList<QPointer<QWidget>> m_widgets;
};
