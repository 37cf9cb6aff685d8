#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

class QTableView;
class QWidget;

// A resizable window that widens itself, within the screen's available area and keeping its centre,
// until every column of the tables it shows is in sight; it never narrows. The tables' columns
// follow their texts (QColumnFit), so the window follows them. The fit belongs to the window.
class QWindowColumnFit : public QObject
{
    Q_OBJECT
public:
    static QWindowColumnFit* Follow(QWidget* window, const QList<QTableView*>& tables);

    // The pixels the shown table's columns lack in its view (a stretched last column counted at the
    // width its texts need); 0 when they all fit.
    static int MissingWidth(const QTableView* table);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWindowColumnFit(QWidget* window, const QList<QTableView*>& tables);
    void widen();

    QWidget* m_window;
    QList<QTableView*> m_tables;
    QTimer m_pending;
};
