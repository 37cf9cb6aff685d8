// The single-instance guard between real processes. The test program doubles as the processes:
//   --hold    takes the segment (prints HELD or REFUSED) and waits to be killed;
//   --start   runs the program's start-up with the message box answered on stdout.
#include "FakeNetSdk.h"
#include "QCommon.h"
#include "QZorvClientApp.h"
#include "TestSupport.h"
#include "ZorvClientMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSharedMemory>
#include <QTest>
#include <QUuid>

#include <cstdio>
#include <cstring>
#include <thread>

#include <sys/ipc.h>
#include <sys/shm.h>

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
    QString m_keyFolder; // the children's TMPDIR, where Qt keeps the key's files

    // A fresh instance key, its key files in a folder of their own, for this process too.
    void newKey()
    {
        m_key = QStringLiteral("zorv_test_") + QUuid::createUuid().toString(QUuid::Id128);
        m_keyFolder = TestSupport::freshScratchDir(m_key);
        qputenv("TMPDIR", QFile::encodeName(m_keyFolder));
    }

    QProcess* child(const char* mode)
    {
        auto* p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZORV_INSTANCE_KEY"), m_key);
        env.insert(QStringLiteral("TMPDIR"), m_keyFolder);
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

    // The first instance of a fresh key. Qt's System V key comes from a key file's inode, so a fresh
    // instance key can meet a segment that a killed process of another key left on the machine: then
    // another fresh key, its files in a new folder.
    QProcess* firstHolder()
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (attempt > 0)
                newKey();
            QProcess* holder = child("--hold");
            const QByteArray line = firstLine(holder);
            if (line == "HELD")
                return holder;
            kill9(holder);
            if (line != "REFUSED")
                qWarning("holder: %s", line.constData());
        }
        return nullptr;
    }

private slots:
    void init() { newKey(); }
    // The segment a killed holder left goes with the last detach (the machine's segments are few).
    void cleanup()
    {
        QSharedMemory leftOver(m_key);
        if (leftOver.attach(QSharedMemory::ReadOnly))
            leftOver.detach();
    }

    void secondStartShowsTheBoxAndEndsWithZero()
    {
        QProcess* first = firstHolder();
        QVERIFY(first);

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
        QProcess* first = firstHolder();
        QVERIFY(first);
        QProcess* refused = child("--hold");
        QCOMPARE(firstLine(refused), QByteArray("REFUSED"));
        kill9(refused);
        kill9(first);

        QProcess* next = child("--hold");
        QCOMPARE(firstLine(next), QByteArray("HELD"));
        kill9(next);
    }

    void aLeftOverSegmentWhoseKeyFileIsGoneDoesNotBlock()
    {
        // A killed instance leaves its segment while its key files are removed (a cleaned
        // temporary folder); the next instance's key files may get the same inodes, and its
        // segment so the same key. The key files in the order an instance makes them: its lock's
        // semaphore, then the segment.
        const QString segmentFile = QSharedMemory(m_key).nativeKey();
        QString semaphoreFile = segmentFile;
        semaphoreFile.replace(QStringLiteral("qipc_sharedmemory_"), QStringLiteral("qipc_systemsem_"));
        QVERIFY(semaphoreFile != segmentFile);
        for (const QString& name : {semaphoreFile, segmentFile}) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const key_t key = ftok(QFile::encodeName(segmentFile).constData(), 'Q');
        QVERIFY(key != -1);
        const int leftOver = shmget(key, 1, IPC_CREAT | IPC_EXCL | 0600);
        QVERIFY(leftOver != -1);
        QVERIFY(QFile::remove(segmentFile));
        QVERIFY(QFile::remove(semaphoreFile));

        QProcess* next = child("--hold");
        const QByteArray answer = firstLine(next);
        kill9(next);
        shmid_ds state;
        if (shmctl(leftOver, IPC_STAT, &state) == 0) {
            shmctl(leftOver, IPC_RMID, nullptr);
            QCOMPARE(answer, QByteArray("HELD"));
            QSKIP("the new key file got another inode: no left-over segment under its key");
        }
        QCOMPARE(answer, QByteArray("HELD"));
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
