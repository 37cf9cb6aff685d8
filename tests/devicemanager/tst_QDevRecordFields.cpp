/*
 * Checks the passage of a device record into the dialog's edit fields and back. Show fills
 * QDevEditFields from a QDevInfo and Read writes the fields into a record, so the tests run one
 * after the other or start from fields typed by hand. They cover the type list, both login types,
 * and input that is too long or no number. A type the list lacks must survive the passage
 * unchanged.
 */
#include "QDevRecordFields.h"

#include "QDevInfo.h"

#include <QTest>

#include <cstring>

class tst_QDevRecordFields : public QObject
{
    Q_OBJECT

private slots:
    // The first seven rows are made from the list itself, so each text must lead back to its own
    // position. The comparison above them fixes the order, which other tests rely on: "NVS" is
    // index 3.
    void typeIndexFollowsTheText_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<int>("index");
        const QStringList texts = QDevRecordFields::TypeTexts();
        QCOMPARE(texts, (QStringList{"IPC", "DVR", "IPSD", "NVS", "SVR", "SVR_BS", "NVR"}));
        for (int i = 0; i < texts.size(); ++i)
            QTest::newRow(qPrintable(texts[i])) << texts[i].toLatin1() << i;
        QTest::newRow("NVD is none") << QByteArray("NVD") << -1;
        QTest::newRow("case counts") << QByteArray("ipc") << -1;
        QTest::newRow("empty") << QByteArray() << -1;
    }

    void typeIndexFollowsTheText()
    {
        QFETCH(QByteArray, type);
        QFETCH(int, index);
        QCOMPARE(QDevRecordFields::TypeIndexOf(type.constData()), index);
    }

    // Shown and read back, the fields the dialog edits come out as they went in.
    void roundTrip()
    {
        // The values are chosen to catch trimming and filtering: blanks around the title, a blank
        // inside the password, and a port that has to pass through text as "8000".
        QDevInfo dev;
        dev.nDevId = 1004;
        dev.strTitle = QStringLiteral(" Hall ");
        dev.strDesc = QStringLiteral("Ground floor");
        std::strcpy(dev.szIp, "cam.example");
        dev.nPort = 8000;
        std::strcpy(dev.szDevType, "NVS");
        std::strcpy(dev.szUser, "op@1.");
        std::strcpy(dev.szPassword, "pa ss~");
        dev.nChannelNum = 16;

        QDevEditFields fields;
        QDevRecordFields::Show(dev, fields);
        QCOMPARE(fields.port, QStringLiteral("8000"));
        QCOMPARE(fields.typeIndex, 3);
        QCOMPARE(fields.passwordConfirm, fields.password);
        QCOMPARE(fields.channel, QStringLiteral("16"));
        // Set by hand between Show and Read, so the model found in the record afterwards must have
        // come from the fields.
        fields.model = QStringLiteral("2th version protocol");

        QDevInfo back;
        QDevRecordFields::Read(fields, back);
        QCOMPARE(back.strTitle, dev.strTitle);
        QCOMPARE(back.strDesc, dev.strDesc);
        QCOMPARE(QByteArray(back.szIp), QByteArray("cam.example"));
        QCOMPARE(back.nPort, quint16(8000));
        QCOMPARE(QByteArray(back.szDevType), QByteArray("NVS"));
        QCOMPARE(QByteArray(back.szUser), QByteArray("op@1."));
        QCOMPARE(QByteArray(back.szPassword), QByteArray("pa ss~"));
        QCOMPARE(back.strModel, QStringLiteral("2th version protocol"));
        // The test sets no manufacturer anywhere, yet the record read back has this one.
        QCOMPARE(back.strManufacturer, QStringLiteral("Manufacturer1"));
        QCOMPARE(back.nLoginType, 0);
        // A TCP device's channel count is the device's to report, not read from the field.
        QCOMPARE(back.nChannelNum, 0);
    }

    void unknownTypeKeepsListAndRecord()
    {
        QDevInfo nvd;
        std::strcpy(nvd.szDevType, "NVD");
        QDevEditFields fields;
        // A valid position left from an earlier record. Show finds no entry for "NVD" and must
        // leave the 5 alone.
        fields.typeIndex = 5;
        QDevRecordFields::Show(nvd, fields);
        QCOMPARE(fields.typeIndex, 5);

        fields.typeIndex = -1; // the list has no current item
        QDevRecordFields::Read(fields, nvd);
        QCOMPARE(QByteArray(nvd.szDevType), QByteArray("NVD"));
    }

    void cardDevice()
    {
        QDevInfo dev;
        dev.nLoginType = 2;
        std::strcpy(dev.szIp, "10.0.0.1");
        std::strcpy(dev.szCardSn, "SN-42");
        dev.nChannelNum = 8;
        QDevEditFields fields;
        QDevRecordFields::Show(dev, fields);
        // A card device is known by its card number, so its address is not shown although the
        // record has one.
        QCOMPARE(fields.ip, QString());
        QCOMPARE(fields.cardNo, QStringLiteral("SN-42"));

        // Read goes by the login type in the fields; with 2 it takes the card number and the
        // channel count from them.
        fields.loginType = 2;
        fields.channel = QStringLiteral("999");
        QDevInfo back;
        QDevRecordFields::Read(fields, back);
        QCOMPARE(back.nLoginType, 2);
        QCOMPARE(QByteArray(back.szCardSn), QByteArray("SN-42"));
        // 999 channels can be typed; the record holds 256.
        QCOMPARE(back.nChannelNum, QDevInfo::MaxChannels);
    }

    void portAndByteLimits_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("value");
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("65535") << "65535" << 65535;
        // 70000 does not fit a 16-bit port. It becomes 0 and is not wrapped round to 4464.
        QTest::newRow("above 16 bits reads as no number") << "70000" << 0;
        QTest::newRow("letters") << "80a" << 0;
    }

    void portAndByteLimits()
    {
        QFETCH(QString, port);
        QFETCH(int, value);
        QDevEditFields fields;
        fields.port = port;
        // Longer than the record's address buffer: the text is cut to IpSize - 1 bytes, which
        // leaves room for the terminator.
        fields.ip = QString(70, QLatin1Char('9'));
        // User and password are cut to 8 bytes: "user123456" becomes "user1234" and "secret12345"
        // becomes "secret12".
        fields.userName = QStringLiteral("user123456");
        fields.password = QStringLiteral("secret12345");
        QDevInfo dev;
        QDevRecordFields::Read(fields, dev);
        QCOMPARE(int(dev.nPort), value);
        QCOMPARE(qstrlen(dev.szIp), uint(QDevInfo::IpSize - 1));
        QCOMPARE(QByteArray(dev.szUser), QByteArray("user1234"));
        QCOMPARE(QByteArray(dev.szPassword), QByteArray("secret12"));
    }
};

QTEST_GUILESS_MAIN(tst_QDevRecordFields)
#include "tst_QDevRecordFields.moc"
