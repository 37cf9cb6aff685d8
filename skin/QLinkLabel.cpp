/*
 * Shows hovering by changing the palette and font of the whole widget, not the formatting of the
 * text.
 */
#include "QLinkLabel.h"

#include <QEnterEvent>
#include <QPalette>

QLinkLabel::QLinkLabel(QWidget* parent)
    : QTextEdit(parent)
    , m_clrNormal(Qt::white)
    , m_clrHover(Qt::red)
{
    setStyleSheet(QStringLiteral("background:transparent"));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Must follow setReadOnly, which sets interaction flags of its own that allow selecting with
    // the mouse.
    setTextInteractionFlags(Qt::NoTextInteraction);
    viewport()->setCursor(Qt::PointingHandCursor);
}

void QLinkLabel::setText(const QString& text)
{
    setTextColor(m_clrNormal);
    QTextEdit::setText(text);
}

// Hides QTextEdit's function of the same name, which formats the selection or the text typed next;
// the palette also recolours text already shown.
void QLinkLabel::setTextColor(const QColor& colour)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::All, QPalette::Text, colour);
    setPalette(palette);
}

void QLinkLabel::setUnderline(bool on)
{
    QFont font = this->font();
    font.setUnderline(on);
    setFont(font);
}

void QLinkLabel::enterEvent(QEnterEvent* event)
{
    if (!toPlainText().isEmpty()) {
        setTextColor(m_clrHover);
        setUnderline(true);
    }
    QTextEdit::enterEvent(event);
}

void QLinkLabel::leaveEvent(QEvent* event)
{
    // Done without a test for text, which may have been cleared while the pointer was inside.
    setTextColor(m_clrNormal);
    setUnderline(false);
    QTextEdit::leaveEvent(event);
}
