#pragma once

#include <QObject>
#include <QTimer>

class QTableView;

// Table columns laid out for a narrower font than this platform's: a column whose header or cell
// texts do not fit grows to them; its given width stays its minimum, and the table keeps its place.
class QColumnFit : public QObject
{
    Q_OBJECT
public:
    // Widens each shown column to its header's text and to its cells' texts, and makes shown row
    // numbers as high as they need; never narrows a column or lowers a row.
    static void WidenToContents(QTableView* table);
    // Columns the window gives no width of their own start at the header's least width instead of
    // its default, so that they take their texts' width; call before giving the others theirs.
    static void StartNarrow(QTableView* table);
    // The width a column needs for its header's text and its cells' texts.
    static int NeededWidth(const QTableView* table, int column);
    // Keeps the table's columns widened: once after each burst of changes to its model or headers
    // (on the next turn of the event loop) and when it is shown. The fit belongs to the table.
    static QColumnFit* Follow(QTableView* table);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit QColumnFit(QTableView* table);
    void watchModel();
    void schedule();

    QTableView* m_table;
    QTimer m_pending;
};
