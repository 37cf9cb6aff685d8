// The pop-up notifier: its steps, its order of notices, notices from other threads and its end.
#include "QTaskbarNotifier.h"

#include "QSystemInfo.h"
#include "Singleton.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QThread>

#include <thread>

namespace {

// A skin whose notifier is 120 x height.
void writeSkin(const QString& appDir, int height)
{
    QDir().mkpath(appDir + "/Skin/Default");
    QFile ini(appDir + "/Skin/Default/TaskNotification_config.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The QFile destructor flushes and closes the file on return, so the skin is on disk before
    // useSkin switches to its folder.
    ini.write("[MainSettings]\nMainWindow_Size=120," + QByteArray::number(height)
              + "\n[StaticText]\nTiltleInfo_Position=4,2,116,16\nMessage_Position=4,18,116,60\n");
}

// Every position the notifier takes, as the shown height, until it hides again.
class HeightRecorder : public QObject
{
public:
    // Filters the notifier's events without owning it. In the tests the recorder is declared after
    // the notifier, so it is destroyed first and m_n stays valid.
    explicit HeightRecorder(QTaskbarNotifier* n) : m_n(n) { n->installEventFilter(this); }
    QList<int> heights;
    QStringList titles;
    QStringList windowTitles; // what the desktop calls the window while each title shows

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The height is taken at every move, a title only when it differs from the last one, so
        // two notices in a row with the same title would count as one. windowTitles grows in step
        // with titles, which lets the two lists be compared entry by entry.
        if (event->type() == QEvent::Move) {
            heights.append(m_n->ShownHeight());
            if (titles.isEmpty() || titles.last() != m_n->TitleText()) {
                titles.append(m_n->TitleText());
                windowTitles.append(m_n->windowTitle());
            }
        }
        return false;
    }

private:
    QTaskbarNotifier* m_n;
};

} // namespace

class tst_QTaskbarNotifier : public QObject
{
    Q_OBJECT

    QWidget m_parent;

    void useSkin(const QString& name, int height)
    {
        // Callers run this before they construct a notifier: the old QSystemInfo has to be gone
        // and the new folder set by then, or the settings of an earlier skin could be used.
        Singleton<QSystemInfo>::unInstance();
        const QString dir = TestSupport::freshScratchDir(name);
        writeSkin(dir, height);
        QSystemInfo::SetApplicationDir(dir);
    }

    static void notify(QTaskbarNotifier& n, const QString& title, quint32 stay = 30)
    {
        QString t = title;
        QString text = QStringLiteral("text of ") + title;
        // The last three numbers are the rise, stay and hide pauses. Rise and hide are kept at 1
        // because a height of 100 takes 50 steps each way.
        n.AddNotification(t, text, 0, 1, stay, 1);
    }

private slots:
    void cleanup()
    {
        Singleton<QSystemInfo>::unInstance();
        QSystemInfo::SetApplicationDir(QString());
    }

    void risesToExactlyItsHeightAndSinksToZero_data()
    {
        QTest::addColumn<int>("height");
        QTest::newRow("even") << 100;
        QTest::newRow("odd") << 99;
    }
    void risesToExactlyItsHeightAndSinksToZero()
    {
        QFETCH(int, height);
        useSkin(QStringLiteral("steps"), height);
        QTaskbarNotifier n(&m_parent);
        HeightRecorder recorder(&n);
        n.StartService();
        notify(n, QStringLiteral("Device Login:"));
        // Hidden is also the state before the notice is taken up, so the wait asks for a recorded
        // move too; otherwise it could end at once.
        QTRY_VERIFY_WITH_TIMEOUT(n.State() == QTaskbarNotifier::Hidden && !recorder.heights.isEmpty(), 10000);

        QList<int> expected;
        // For 100 this gives 2, 4 ... 98, 100, 98 ... 2, 0. For 99 it gives 2 ... 98, 99, 97 ...
        // 1, 0: the way down starts from the full height, so it passes the odd numbers.
        for (int h = 2; h < height; h += 2)
            expected << h;
        expected << height; // the last step up may be 1 pixel
        for (int h = height - 2; h > 0; h -= 2)
            expected << h;
        expected << 0;
        // The window may be moved once more when it is shown, at the same height.
        QList<int> heights = recorder.heights;
        // std::unique joins neighbours only, so a height passed both on the way up and on the way
        // down stays in the list twice.
        heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
        QCOMPARE(heights, expected);
        QVERIFY(n.isHidden());

        // The right edge at the screen's, the top at the base line minus the shown height (0 now).
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(n.geometry().right(), screen.right());
        // QRect::bottom() is the last row inside the screen: on a screen 600 high at the origin it
        // is 599, and the hidden window sits at 600.
        QCOMPARE(n.y(), screen.bottom() + 1);
    }

    void noticesFollowEachOtherInOrder()
    {
        useSkin(QStringLiteral("order"), 10);
        QTaskbarNotifier n(&m_parent);
        HeightRecorder recorder(&n);
        notify(n, QStringLiteral("first")); // queued before the service starts
        n.StartService();
        notify(n, QStringLiteral("second"));
        std::thread worker([&n] { notify(n, QStringLiteral("third")); });
        // Joining before the wait fixes the order: the third notice is queued after the second and
        // n outlives the thread that uses it.
        worker.join();
        QTRY_COMPARE_WITH_TIMEOUT(recorder.titles,
                                  (QStringList{QStringLiteral("first"), QStringLiteral("second"),
                                               QStringLiteral("third")}),
                                  10000);
        // A title is recorded at the first move of its notice, so the third may still be rising
        // here.
        QTRY_VERIFY(n.State() == QTaskbarNotifier::Hidden && n.ShownHeight() == 0);
        QCOMPARE(n.MessageText(), QStringLiteral("text of third"));
        QCOMPARE(recorder.windowTitles, recorder.titles);
    }

    void withoutSizeNothingShows()
    {
        useSkin(QStringLiteral("nosize"), 0);
        QTaskbarNotifier n(&m_parent);
        n.StartService();
        notify(n, QStringLiteral("Prompt:"), 10);
        // The title shows that the notice was taken up. Without this wait the checks for Hidden
        // and 0 would pass on the untouched notifier.
        QTRY_COMPARE(n.TitleText(), QStringLiteral("Prompt:"));
        QTRY_COMPARE(n.State(), int(QTaskbarNotifier::Hidden));
        QCOMPARE(n.ShownHeight(), 0);
    }

    void endsPromptlyInEveryPhase_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("rise");
        QTest::addColumn<int>("stay");
        QTest::addColumn<int>("hide");
        // Each phase is made long, so that it is caught and the end comes in the middle of a pause.
        QTest::newRow("never started") << -1 << 0 << 0 << 0;
        QTest::newRow("idle") << int(QTaskbarNotifier::Hidden) << 0 << 0 << 0;
        QTest::newRow("rising") << int(QTaskbarNotifier::Rising) << 500 << 10000 << 1;
        QTest::newRow("staying") << int(QTaskbarNotifier::Shown) << 1 << 10000 << 1;
        // Rise and stay of 1 pass the earlier phases quickly; a height of 40 then leaves 20 slow
        // steps down in which to catch the phase.
        QTest::newRow("sinking") << int(QTaskbarNotifier::Sinking) << 1 << 1 << 500;
    }
    void endsPromptlyInEveryPhase()
    {
        QFETCH(int, phase);
        QFETCH(int, rise);
        QFETCH(int, stay);
        QFETCH(int, hide);
        useSkin(QStringLiteral("end"), 40);
        auto* n = new QTaskbarNotifier(&m_parent);
        if (phase >= 0) {
            n->StartService();
            if (phase != QTaskbarNotifier::Hidden) {
                QString t = QStringLiteral("long");
                QString text = QStringLiteral("long");
                n->AddNotification(t, text, 0, rise, stay, hide);
                QTRY_COMPARE_WITH_TIMEOUT(n->State(), phase, 5000);
            }
        }
        QElapsedTimer clock;
        clock.start();
        // The clock brackets the destructor alone, so the time needed to reach the phase does not
        // count.
        delete n;
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    }
};

QTEST_MAIN(tst_QTaskbarNotifier)
#include "tst_QTaskbarNotifier.moc"
