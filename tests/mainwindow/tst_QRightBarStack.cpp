/*
 * Checks QRightBarStack::Respond(), which takes the panel records, the requesting widget and a
 * floating flag, updates the records and returns an optional rectangle per panel. The widgets
 * serve as identities here: they are not shown, and the rectangles are not applied to them.
 * Because the records are carried from one request to the next, a table row can describe a whole
 * history and compare what its last request leaves behind.
 */
#include "QRightBarStack.h"

#include <QWidget>
#include <QtTest>

namespace {

using Requests = QList<QPair<int, bool>>;

// Three panels: 30/200, 20/100 and 25/50 high, collapsed/expanded.
QVector<QToolInfor> column(QWidget (&panels)[3])
{
    return {{&panels[0], QSize(162, 30), QSize(162, 200)},
            {&panels[1], QSize(162, 20), QSize(162, 100)},
            {&panels[2], QSize(162, 25), QSize(162, 50)}};
}

// "y:height" per panel, "-" for one left alone; then the expanded and floating flags.
QString layout(const QVector<std::optional<QRect>>& geometries, const QVector<QToolInfor>& records)
{
    QStringList parts;
    for (int i = 0; i < geometries.size(); ++i) {
        const QString place = geometries[i] ? QStringLiteral("%1:%2").arg(geometries[i]->y()).arg(geometries[i]->height())
                                            : QStringLiteral("-");
        parts.append(place + (records[i].bExpanded ? QStringLiteral("E") : QString())
                     + (records[i].bDockView ? QStringLiteral("F") : QString()));
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

class tst_QRightBarStack : public QObject
{
    Q_OBJECT

private slots:
    // Each row is a series of requests (panel index, floating) from the all-collapsed column; the
    // layout after the last one is compared.
    void respond_data()
    {
        QTest::addColumn<Requests>("requests");
        QTest::addColumn<QString>("result");

        using R = Requests;
        // Tops add up from 1: 1 + 200 = 201, then 201 + 20 = 221.
        QTest::newRow("expand the first") << R{{0, false}} << "1:200E 201:20 221:25";
        QTest::newRow("expand the middle") << R{{1, false}} << "1:30 31:100E 131:25";
        QTest::newRow("expand, collapse again") << R{{1, false}, {1, false}} << "1:30 31:20 51:25";
        QTest::newRow("expanding one closes the other") << R{{0, false}, {2, false}} << "1:30 31:20 51:50E";
        // Panel 1 gets its full size at 31, where it stood, and panel 2 moves to the same 31
        // because a floating panel takes no room.
        QTest::newRow("floating: full size, column closes up")
            << R{{1, true}} << "1:30 31:100EF 31:25";
        // Panel 1 gets no rectangle and keeps its expanded flag although panel 0 opens: expanding
        // one panel closes docked ones, not floating ones.
        QTest::newRow("a floating panel is never moved") << R{{1, true}, {0, false}} << "1:200E -EF 201:25";
        QTest::newRow("docking again: collapsed, floating flipped its flag")
            << R{{1, true}, {0, false}, {1, false}} << "1:30 31:20 51:25";
        // The results fit a flag that flips on each request by the panel, floating included: true,
        // false, true.
        QTest::newRow("expanded, floated, docked again: expanded")
            << R{{1, false}, {1, true}, {1, false}} << "1:30 31:100E 131:25";
        QTest::newRow("unknown requester collapses every docked panel")
            << R{{0, false}, {-1, false}} << "1:30 31:20 51:25";
    }
    void respond()
    {
        QFETCH(Requests, requests);
        QFETCH(QString, result);
        QWidget panels[3];
        QWidget stranger;
        QVector<QToolInfor> records = column(panels);
        QVector<std::optional<QRect>> geometries;
        for (const auto& [index, floating] : requests)
            geometries = QRightBarStack::Respond(records, index < 0 ? &stranger : &panels[index], floating);
        QCOMPARE(layout(geometries, records), result);
        // An empty optional marks a panel left alone, which has no x to read.
        for (const std::optional<QRect>& geometry : geometries) {
            if (geometry)
                QCOMPARE(geometry->x(), 0);
        }
    }
};

QTEST_MAIN(tst_QRightBarStack)
#include "tst_QRightBarStack.moc"
