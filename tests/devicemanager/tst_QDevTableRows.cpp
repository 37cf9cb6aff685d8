/*
 * Checks how device records become rows of the device table. Write adds a row when given -1 and
 * rewrites the given row otherwise; DeviceIdAt gets the id back from a row, and Renumber restores
 * the serial numbers after rows were removed. The tests use a plain QStandardItemModel with no
 * view, and read the cells as the text a table would show.
 */
#include "QDevTableRows.h"

#include "QDevInfo.h"
#include "Utf8Field.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

namespace {

// Each record has the same address and the password "secret", so the tests can look for either in
// the cells.
QDevInfo Device(quint32 id, const char* title, int loginType = 0)
{
    QDevInfo dev;
    dev.nDevId = id;
    dev.strTitle = QString::fromUtf8(title);
    dev.strDesc = QStringLiteral("desc");
    Utf8Field::copy(dev.szIp, "10.0.0.1");
    Utf8Field::copy(dev.szUser, "admin");
    Utf8Field::copy(dev.szPassword, "secret");
    Utf8Field::copy(dev.szDevType, "SVR_BS");
    dev.strModel = QStringLiteral("2th version protocol");
    dev.nPort = 8000;
    dev.nLoginType = loginType;
    return dev;
}

QString Cell(const QStandardItemModel& model, int row, int column)
{
    return model.data(model.index(row, column)).toString();
}

} // namespace

class tst_QDevTableRows : public QObject
{
    Q_OBJECT

private slots:
    void headers()
    {
        QCOMPARE(QDevTableRows::HeaderTexts(),
                 (QStringList{"SN", "Title", "Desc", "IP", "Port", "Model", "Type", "User ID"}));
    }

    void newRowsAndUpdates()
    {
        QStandardItemModel model(0, QDevTableRows::ColumnCount);
        // The second record is a card device, so that the two rows differ in whether an address is
        // shown.
        QDevTableRows::Write(model, Device(1001, "Hall"), -1);
        QDevTableRows::Write(model, Device(1005, "Card", 2), -1);
        QCOMPARE(model.rowCount(), 2);

        QStandardItem* sn = model.item(1, 0);
        QVERIFY(sn->isCheckable());
        QCOMPARE(sn->checkState(), Qt::Unchecked);
        // The serial number is the row's position counted from 1, so the row with index 1 holds 2.
        QCOMPARE(sn->data(Qt::EditRole).toInt(), 2);
        QCOMPARE(QDevTableRows::DeviceIdAt(model, 1), 1005u);
        // A row outside the table gives 0 and no device id: the model has rows 0 and 1 here, so 2
        // and -1 are both outside.
        QCOMPARE(QDevTableRows::DeviceIdAt(model, 2), 0u);
        QCOMPARE(QDevTableRows::DeviceIdAt(model, -1), 0u);

        const QStringList hall{Cell(model, 0, 1), Cell(model, 0, 2), Cell(model, 0, 3), Cell(model, 0, 4),
                               Cell(model, 0, 5), Cell(model, 0, 6), Cell(model, 0, 7)};
        QCOMPARE(hall, (QStringList{"Hall", "desc", "10.0.0.1", "8000", "2th version protocol", "SVR_BS", "admin"}));
        // The port is held as an int, not as the text "8000".
        QCOMPARE(model.data(model.index(0, 4)).userType(), QMetaType::Int);
        // A card device shows no address; no cell ever shows the password.
        QCOMPARE(Cell(model, 1, 3), QString());
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < model.columnCount(); ++column)
                QVERIFY(!Cell(model, row, column).contains(QLatin1String("secret")));
        }

        // Rewriting a row keeps its box, number and id.
        sn->setCheckState(Qt::Checked);
        // The new record has another id, 1777, and login type 0. The row must keep 1005, and it
        // now shows the address it left blank for the card device.
        QDevInfo renamed = Device(1777, "Lobby");
        QDevTableRows::Write(model, renamed, 1);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(Cell(model, 1, 1), QStringLiteral("Lobby"));
        QCOMPARE(Cell(model, 1, 3), QStringLiteral("10.0.0.1"));
        QCOMPARE(sn->checkState(), Qt::Checked);
        QCOMPARE(QDevTableRows::DeviceIdAt(model, 1), 1005u);
    }

    void renumber()
    {
        QStandardItemModel model(0, QDevTableRows::ColumnCount);
        for (quint32 id = 1001; id <= 1004; ++id)
            QDevTableRows::Write(model, Device(id, "x"), -1);
        // Removing index 1 and then index 0 takes out 1002 and 1001. The rows left, 1003 and 1004,
        // still hold the numbers 3 and 4 until Renumber makes them 1 and 2; their ids stay.
        model.removeRow(1);
        model.removeRow(0);
        QDevTableRows::Renumber(model);
        QCOMPARE(Cell(model, 0, 0), QStringLiteral("1"));
        QCOMPARE(Cell(model, 1, 0), QStringLiteral("2"));
        QCOMPARE(QDevTableRows::DeviceIdAt(model, 1), 1004u);
    }
};

QTEST_GUILESS_MAIN(tst_QDevTableRows)
#include "tst_QDevTableRows.moc"
