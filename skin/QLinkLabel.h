#pragma once

#include <QColor>
#include <QTextEdit>

// A read-only, frameless, transparent text view: white text that turns red and underlined while the
// pointer is over it (when there is text).
class QLinkLabel : public QTextEdit
{
    Q_OBJECT
public:
    explicit QLinkLabel(QWidget* parent = nullptr);

    // Sets the text colour back to the normal colour, then the text.
    void setText(const QString& text);
    // The colour of the text in every colour group of the widget's palette.
    void setTextColor(const QColor& colour);

    QColor normalTextColor() const { return m_clrNormal; }
    QColor hoverTextColor() const { return m_clrHover; }
    // The colours used from the next setText or pointer move on.
    void setNormalTextColor(const QColor& colour) { m_clrNormal = colour; }
    void setHoverTextColor(const QColor& colour) { m_clrHover = colour; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setUnderline(bool on);

    QColor m_clrNormal;
    QColor m_clrHover;
};
