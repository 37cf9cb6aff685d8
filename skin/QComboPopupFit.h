#pragma once

#include <QObject>

class QComboBox;

// A combo box whose list opens wide enough for its longest item, however narrow the box itself is.
class QComboPopupFit : public QObject
{
    Q_OBJECT
public:
    // The fit belongs to the combo box and follows its items.
    static QComboPopupFit* Follow(QComboBox* combo);
    // The width the list needs for the combo's longest item.
    static int LongestItemWidth(const QComboBox* combo);

private:
    explicit QComboPopupFit(QComboBox* combo);
    void fit();

    QComboBox* m_combo;
};
