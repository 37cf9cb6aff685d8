#pragma once

#include "QDlgSkin.h"

class PixmapButtonEx;
class QMouseEvent;
class QResizeEvent;

// The title strip along the top of the main window: the product title, minimise, size switch
// and exit. Dragging it moves the main window; a left double click switches its size.
class QTitleBar : public QDlgSkin
{
    Q_OBJECT
public:
    explicit QTitleBar(QDlgSkin* parent);

    // "%1 %2": short name and version.
    static QString TitleText(const QString& shortName, const QString& version);
    // A button's skin rectangle moved right by dx (the bar's width minus its skin width).
    static QRect ShiftedButtonRect(const QString& skinRect, int dx);

    // Switches the main window between maximised and normal size.
    void fnSwitchWndSize() override;

    PixmapButtonEx* ExitButton() const { return m_pBtnExit; }
    PixmapButtonEx* SwitchButton() const { return m_pBtnSwitch; }
    PixmapButtonEx* MinimizeButton() const { return m_pBtnMinimize; }

public slots:
    void on_close_maindlg();
    void on_minim_window();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PixmapButtonEx* CreateButton(const QString& skinRect, const QString& toolTip);

    PixmapButtonEx* m_pBtnExit;
    PixmapButtonEx* m_pBtnSwitch;
    PixmapButtonEx* m_pBtnMinimize;
};
