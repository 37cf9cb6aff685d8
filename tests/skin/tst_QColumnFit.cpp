#include "QCheckBoxHeader.h"
#include "QColumnFit.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

class tst_QColumnFit : public QObject
{
    Q_OBJECT

private:
    QStandardItemModel model{0, 3};
    QTableView table;

    int textWidth(const QString& text) const { return table.fontMetrics().horizontalAdvance(text); }
    void addRow(const QStringList& texts)
    {
        QList<QStandardItem*> row;
        for (const QString& text : texts)
            row << new QStandardItem(text);
        model.appendRow(row);
    }

private slots:
    void init()
    {
        model.clear();
        model.setColumnCount(3);
        model.setHorizontalHeaderLabels({"SN", "Time", "Information"});
        table.setHorizontalHeader(new QHeaderView(Qt::Horizontal, &table));
        table.setModel(&model);
        table.resize(600, 300);
        for (int column = 0; column < 3; ++column)
            table.setColumnWidth(column, 60);
    }

    // Cells and headers wider than their column widen it; a column that holds its texts keeps the
    // width it was given, and nothing narrows.
    void columnsGrowToTheirTexts()
    {
        QColumnFit::Follow(&table);
        addRow({"1", "2026-12-19 23:59:59", "x"});
        model.setHeaderData(2, Qt::Horizontal, QStringLiteral("Information about the alarm"));
        QTRY_VERIFY(table.columnWidth(1) > textWidth(QStringLiteral("2026-12-19 23:59:59")));
        QVERIFY(table.columnWidth(2) > textWidth(QStringLiteral("Information about the alarm")));
        QCOMPARE(table.columnWidth(0), 60);

        model.removeRows(0, 1);
        addRow({"2", "09:00", "y"});
        QTest::qWait(20);
        QVERIFY(table.columnWidth(1) > textWidth(QStringLiteral("2026-12-19 23:59:59")));
    }

    // Rows filled while the table was hidden are fitted when it is shown, and a model set after the
    // fit is followed from then on.
    void fitsWhenShownAndFollowsALaterModel()
    {
        QTableView later;
        QColumnFit::Follow(&later);
        QStandardItemModel other(0, 2);
        later.setModel(&other);
        later.setColumnWidth(1, 40);
        later.show();
        QList<QStandardItem*> row{new QStandardItem("1"), new QStandardItem("Warehouse loading bay north 12AB")};
        other.appendRow(row);
        QTRY_VERIFY(later.columnWidth(1) > later.fontMetrics().horizontalAdvance(row[1]->text()));
    }

    // Shown row numbers get rows as high as they need; hidden ones leave the rows alone.
    void shownRowNumbersGetTheirHeight()
    {
        addRow({"1", "a", "b"});
        table.verticalHeader()->setMinimumSectionSize(4);
        table.verticalHeader()->resizeSection(0, 6);
        table.verticalHeader()->hide();
        QColumnFit::WidenToContents(&table);
        QCOMPARE(table.rowHeight(0), 6);
        table.verticalHeader()->show();
        QColumnFit::WidenToContents(&table);
        QVERIFY(table.rowHeight(0) >= table.verticalHeader()->sectionSizeHint(0));
        QVERIFY(table.rowHeight(0) > 6);
    }

    // A header's check box takes room beside the centred title: the column makes room for both.
    void checkBoxColumnMakesRoomForItsBox()
    {
        auto* header = new QCheckBoxHeader(Qt::Horizontal, &table);
        table.setHorizontalHeader(header);
        header->setCheckBoxIndex({1});
        model.setHeaderData(0, Qt::Horizontal, QStringLiteral("Motion Detect"));
        model.setHeaderData(1, Qt::Horizontal, QStringLiteral("Motion Detect"));
        QColumnFit::WidenToContents(&table);
        QVERIFY(table.columnWidth(1) >= table.columnWidth(0) + 2 * 13);
    }
};

QTEST_MAIN(tst_QColumnFit)
#include "tst_QColumnFit.moc"
