#pragma once

#include <QComboBox>

// A combo box whose current text, when wider than its field, shows its start and its end around an
// ellipsis, with the whole text as the box's tooltip. Its items and current text stay whole.
class QElidingComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit QElidingComboBox(QWidget* parent = nullptr);

    // The text the field shows: the current text, or its start and end when it does not fit.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateToolTip();
};
