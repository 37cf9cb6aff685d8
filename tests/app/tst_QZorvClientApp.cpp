// The single-instance guard between real processes. The test program doubles as the processes:
//   --hold    takes the segment (prints HELD or REFUSED) and waits to be killed;
//   --start   runs the program's start-up with the message box answered on stdout.
#include "FakeNetSdk.h"
#include "QCommon.h"
#include "QZorvClientApp.h"
#include "ZorvClientMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QUuid>

#include <cstdio>
#include <cstring>
#include <thread>

namespace {

int hold()
{
    std::printf(theApp.IsRunning() ? "REFUSED\n" : "HELD\n");
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

int start(int argc, char** argv)
{
    QCommon::SetShowMsgInfoHook([](QWidget*, const QString& text, int flags) {
        std::printf("BOX:%s:%d\n", text.toUtf8().constData(), flags);
        return QCommon::MsgOk;
    });
    const int code = ZorvClientMain(argc, argv);
    std::printf("CLIENT_Init:%d\n", FakeNetSdk::count("CLIENT_Init"));
    return code;
}

} // namespace

class tst_QZorvClientApp : public QObject
{
    Q_OBJECT

    QString m_key;

    QProcess* child(const char* mode)
    {
        auto* p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZORV_INSTANCE_KEY"), m_key);
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode)});
        return p;
    }

    // The first line the child prints, or its error output when it prints none in time.
    static QByteArray firstLine(QProcess* p)
    {
        QElapsedTimer clock;
        clock.start();
        while (!p->canReadLine() && clock.elapsed() < 30000 && p->state() != QProcess::NotRunning)
            p->waitForReadyRead(1000);
        if (!p->canReadLine())
            return "no line; stderr: " + p->readAllStandardError();
        return p->readLine().trimmed();
    }

    static void kill9(QProcess* p)
    {
        p->kill(); // SIGKILL: the segment is left attached by a dead process
        p->waitForFinished();
    }

private slots:
    void init() { m_key = QStringLiteral("zorv_test_") + QUuid::createUuid().toString(QUuid::Id128); }

    void secondStartShowsTheBoxAndEndsWithZero()
    {
        QProcess* first = child("--hold");
        QCOMPARE(firstLine(first), QByteArray("HELD"));

        QProcess* second = child("--start");
        const bool finished = second->waitForFinished(30000);
        if (!finished)
            second->kill();
        QVERIFY2(finished, second->readAllStandardError().constData());
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        const QByteArray out = second->readAllStandardOutput();
        QVERIFY2(out.contains("BOX:Application had runned!:" + QByteArray::number(QCommon::MsgOk) + "\n"),
                 out.constData());
        QVERIFY2(out.contains("CLIENT_Init:0\n"), out.constData()); // the SDK was never initialised
        kill9(first);
    }

    void aSegmentLeftByAKilledInstanceDoesNotBlock()
    {
        QProcess* first = child("--hold");
        QCOMPARE(firstLine(first), QByteArray("HELD"));
        QProcess* refused = child("--hold");
        QCOMPARE(firstLine(refused), QByteArray("REFUSED"));
        kill9(refused);
        kill9(first);

        QProcess* next = child("--hold");
        QCOMPARE(firstLine(next), QByteArray("HELD"));
        kill9(next);
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--hold") == 0)
        return hold();
    if (argc > 1 && std::strcmp(argv[1], "--start") == 0)
        return start(argc, argv);
    QCoreApplication app(argc, argv);
    tst_QZorvClientApp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_QZorvClientApp.moc"
