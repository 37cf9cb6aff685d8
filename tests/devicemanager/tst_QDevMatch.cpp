/*
 * Pins down when two device records count as the same device, when one is a duplicate of the
 * other, and when an edited record needs a new login. The data rows build records with Device(),
 * and the test functions hand them to QDevMatch without any dialog or network. The expected values
 * show two separate ideas: sameness looks at how the device is reached, while a duplicate may also
 * be a mere clash of titles.
 */
#include "QDevMatch.h"

#include "QDevInfo.h"
#include "Utf8Field.h"

#include <QTest>

namespace {

// Leaves user, password and login state at their defaults; reloginNeeded fills them in itself.
QDevInfo Device(const char* title, const char* ip, quint16 port, int loginType = 0)
{
    QDevInfo dev;
    dev.strTitle = QString::fromUtf8(title);
    Utf8Field::copy(dev.szIp, ip);
    dev.nPort = port;
    dev.nLoginType = loginType;
    return dev;
}

} // namespace

// Lets a QDevInfo be a column of test data.
Q_DECLARE_METATYPE(QDevInfo)

class tst_QDevMatch : public QObject
{
    Q_OBJECT

private slots:
    void sameDeviceAndDuplicate_data()
    {
        QTest::addColumn<QDevInfo>("a");
        QTest::addColumn<QDevInfo>("b");
        QTest::addColumn<bool>("same");
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("same title, other address") << Device("Hall", "10.0.0.1", 37777)
                                                   << Device("Hall", "10.0.0.2", 37777) << false << true;
        QTest::newRow("other title, same address and port") << Device("Hall", "10.0.0.1", 37777)
                                                            << Device("Gate", "10.0.0.1", 37777) << true << true;
        QTest::newRow("same address, other port") << Device("Hall", "10.0.0.1", 37777)
                                                  << Device("Gate", "10.0.0.1", 37778) << false << false;
        QTest::newRow("leading zeros are another address") << Device("Hall", "192.168.001.1", 37777)
                                                           << Device("Gate", "192.168.1.1", 37777) << false << false;
        QTest::newRow("address case counts") << Device("Hall", "cam.example", 37777)
                                             << Device("Gate", "CAM.example", 37777) << false << false;
        QTest::newRow("title case counts") << Device("Hall", "10.0.0.1", 1) << Device("hall", "10.0.0.2", 1)
                                           << false << false;
        // With login type 2 on both sides, different addresses still give the same device; with
        // types 0 and 2, even equal addresses do not.
        QTest::newRow("card devices ignore the address") << Device("Hall", "10.0.0.1", 37777, 2)
                                                         << Device("Gate", "10.0.0.2", 37777, 2) << true << true;
        QTest::newRow("login types differ") << Device("Hall", "10.0.0.1", 37777, 0)
                                            << Device("Gate", "10.0.0.1", 37777, 2) << false << false;
    }

    void sameDeviceAndDuplicate()
    {
        QFETCH(QDevInfo, a);
        QFETCH(QDevInfo, b);
        QFETCH(bool, same);
        QFETCH(bool, duplicate);
        QCOMPARE(QDevMatch::IsSameDevice(a, b), same);
        // Swapping the two records must not change the answer.
        QCOMPARE(QDevMatch::IsSameDevice(b, a), same);
        QCOMPARE(QDevMatch::IsDuplicate(a, b), duplicate);
    }

    // A changed user or password matters only while the device is logged in; the last row changes
    // the password of a logged off one and expects no login.
    void reloginNeeded_data()
    {
        QTest::addColumn<int>("loginState");
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<bool>("needed");
        QTest::newRow("logged in, nothing changed") << 1 << QByteArray("admin") << QByteArray("pw") << false;
        QTest::newRow("logged in, password changed") << 1 << QByteArray("admin") << QByteArray("PW") << true;
        QTest::newRow("logged in, user changed") << 1 << QByteArray("root") << QByteArray("pw") << true;
        QTest::newRow("logged off, password changed") << 0 << QByteArray("admin") << QByteArray("new") << false;
    }

    void reloginNeeded()
    {
        QFETCH(int, loginState);
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, password);
        QFETCH(bool, needed);
        QDevInfo live = Device("Hall", "10.0.0.1", 37777);
        Utf8Field::copy(live.szUser, "admin");
        Utf8Field::copy(live.szPassword, "pw");
        live.nLoginState = loginState;
        // Copied after the login state is set, so the two records differ only in what is changed
        // below.
        QDevInfo edited = live;
        Utf8Field::copy(edited.szUser, user.constData());
        Utf8Field::copy(edited.szPassword, password.constData());
        // The title changes in each row, also in those that expect false, so a rename alone must
        // not ask for a new login.
        edited.strTitle = QStringLiteral("Renamed");
        QCOMPARE(QDevMatch::IsDeviceNeedReLogin(live, edited), needed);
    }
};

QTEST_GUILESS_MAIN(tst_QDevMatch)
#include "tst_QDevMatch.moc"
