/*
 * Clicks the sections of a QCheckBoxHeader on a real table and checks which columns have a box,
 * what checkAllRows reports and where the box is painted. HeaderTable builds the table and turns a
 * column number into a click on the header's viewport; emitted() turns the recorded signals into
 * (column, checked) pairs that can be compared as one list.
 */
#include "QCheckBoxHeader.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>


// A four-column table with the check-box header, shown so that sections can be clicked.
struct HeaderTable
{
    // Must stay above header: members are initialised in declaration order, and the header takes
    // this table as its parent, which also deletes it.
    QTableWidget table{3, 4};
    QCheckBoxHeader* header = new QCheckBoxHeader(Qt::Horizontal, &table);
    HeaderTable()
    {
        table.setHorizontalHeader(header);
        table.resize(500, 200);
        // Four sections of 100 pixels fit in the 500-pixel table, so a click needs no scrolling.
        for (int column = 0; column < 4; ++column)
            header->resizeSection(column, 100);
        table.show();
    }
    void click(int column)
    {
        // Aims at the middle of the section, 350 for column 3, and not at the box near the left
        // edge: a click on the title must toggle too.
        const int x = header->sectionViewportPosition(column) + 50;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
};

using Emitted = QList<QPair<int, bool>>;

static Emitted emitted(const QSignalSpy& spy)
{
    Emitted list;
    for (const QList<QVariant>& arguments : spy)
        list.append({arguments.at(0).toInt(), arguments.at(1).toBool()});
    return list;
}

class tst_QCheckBoxHeader : public QObject
{
    Q_OBJECT
private slots:
    void clicks_data();
    void clicks();
    void setCheckStateFollowsTheRows();
    void boxIsDrawnAtTheSectionsLeft();
};

void tst_QCheckBoxHeader::clicks_data()
{
    QTest::addColumn<QVector<int>>("columns");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<Emitted>("expected");
    QTest::newRow("column 0 by default, twice") << QVector<int>{} << QList<int>{0, 0}
                                                << Emitted{{0, true}, {0, false}};
    QTest::newRow("a column without a box") << QVector<int>{} << QList<int>{1, 2} << Emitted{};
    // Click by click: 3 turns on, 1 has no box, 0 turns on, 3 turns off again, 2 has no box. Three
    // signals remain, in click order.
    QTest::newRow("columns 0 and 3") << QVector<int>{0, 3} << QList<int>{3, 1, 0, 3, 2}
                                     << Emitted{{3, true}, {0, true}, {3, false}};
    QTest::newRow("column 2 only") << QVector<int>{2} << QList<int>{0, 2} << Emitted{{2, true}};
}

void tst_QCheckBoxHeader::clicks()
{
    QFETCH(QVector<int>, columns);
    QFETCH(QList<int>, clicks);
    QFETCH(Emitted, expected);
    HeaderTable fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.table));
    fixture.header->setCheckBoxIndex(columns);
    QSignalSpy spy(fixture.header, &QCheckBoxHeader::checkAllRows);
    for (int column : clicks)
        fixture.click(column);
    QCOMPARE(emitted(spy), expected);
    for (int column = 0; column < 4; ++column)
        QCOMPARE(fixture.header->hasCheckBox(column), columns.isEmpty() ? column == 0 : columns.contains(column));
}

void tst_QCheckBoxHeader::setCheckStateFollowsTheRows()
{
    HeaderTable fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.table));
    fixture.header->setCheckBoxIndex({0, 3});
    QSignalSpy spy(fixture.header, &QCheckBoxHeader::checkAllRows);

    fixture.header->setCheckState(2, true); // no box there
    QVERIFY(!fixture.header->hasCheckBox(2));
    QVERIFY(!fixture.header->isChecked(2));

    fixture.header->setCheckState(3, true);
    QVERIFY(fixture.header->isChecked(3));
    // Setting a state from code is silent, so matching the box to the rows does not itself ask for
    // all rows to be checked.
    QCOMPARE(spy.count(), 0);
    fixture.click(3); // a box set on is turned off by the next click
    fixture.header->setCheckState(0, false);
    fixture.click(0); // and one set off is turned on
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(emitted(spy), (Emitted{{3, false}, {0, true}}));

    // A new set of columns starts every box unchecked again.
    fixture.header->setCheckBoxIndex({3});
    QVERIFY(!fixture.header->isChecked(3));
    // An empty set does not take the boxes away: column 3 keeps the one it was just given.
    fixture.header->setCheckBoxIndex({});
    QVERIFY(fixture.header->hasCheckBox(3));
}

void tst_QCheckBoxHeader::boxIsDrawnAtTheSectionsLeft()
{
    HeaderTable fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.table));
    fixture.header->setCheckBoxIndex({1});
    const QImage off = fixture.header->grab().toImage();
    fixture.header->setCheckState(1, true);
    const QImage on = fixture.header->grab().toImage();

    // Only the box of section 1 changes, near its left edge.
    const int left = fixture.header->sectionViewportPosition(1);
    // Starts null, and uniting a null rectangle with a pixel gives that pixel, so it ends as the
    // bounds of the differences.
    QRect changed;
    for (int y = 0; y < off.height(); ++y)
        for (int x = 0; x < off.width(); ++x)
            if (off.pixel(x, y) != on.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    QVERIFY(!changed.isNull());
    QVERIFY2(changed.left() >= left && changed.right() < left + 30,
             qPrintable(QStringLiteral("changed x %1..%2, section at %3").arg(changed.left()).arg(changed.right()).arg(left)));
}

QTEST_MAIN(tst_QCheckBoxHeader)
#include "tst_QCheckBoxHeader.moc"
