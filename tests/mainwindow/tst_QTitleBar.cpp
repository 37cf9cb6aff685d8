// The title bar of the real main window: title, button placement, size switch, exit question.
#include "MainWindowFixture.h"

#include "PixmapButtonEx.h"
#include "QTitleBar.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTimer>

// Drives the title bar inside a main window that the fixture sets up and tears down around every
// data row. Expected button positions are computed from the skin settings, and the size switch is
// judged by the main window's maximized state. Questions to the user never open a real box: a hook
// records their text and returns the chosen answer. The exit tests therefore run a real event loop
// and tell from its exit code whether the application was asked to quit.
class tst_QTitleBar : public QObject
{
    Q_OBJECT

    MainWindowFixture f;
    // Looked up on each call and not stored, since the window lasts only from init to cleanup.
    QTitleBar* bar() const { return f.dlg()->GetTitleBar(); }

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void titleText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("title");
        QTest::newRow("both empty") << "" << "" << " ";
        QTest::newRow("shipped") << "ZorvClient" << "1.0" << "ZorvClient 1.0";
    }
    void titleText()
    {
        QFETCH(QString, name);
        QFETCH(QString, version);
        QFETCH(QString, title);
        QCOMPARE(QTitleBar::TitleText(name, version), title);
    }

    void showsTheShippedNameAndVersion()
    {
        bool found = false;
        // The label is found by its text alone, so the test does not depend on object names or on
        // the number of labels.
        for (QLabel* label : bar()->findChildren<QLabel*>())
            found = found || label->text() == QStringLiteral("ZorvClient ") + QStringLiteral(ZORV_PROJECT_VERSION);
        QVERIFY(found);
    }

    void buttonsKeepTheirDistanceFromTheRightEnd()
    {
        const _skinmainconfig_tag& skin = Singleton<QSystemInfo>::instance()->sysConfig.skinMain;
        const int skinWidth = QCommon::StringToSize(skin.TitleBar_MainSettings_MainWindow_Size).width();
        const QRect close = QCommon::StringToRect(skin.TitleBar_MainButtons_Close_Position);
        // Guards the comparisons below: with an unreadable skin entry they could agree on an empty
        // rectangle.
        QVERIFY(!close.isEmpty());
        f.dlg()->show();
        // With 100 more pixels a button's left edge moves 100 to the right, with 50 fewer it moves
        // 50 to the left; its size and height on the bar stay.
        for (int extra : {0, 100, -50}) {
            bar()->resize(skinWidth + extra, bar()->height());
            QCOMPARE(bar()->ExitButton()->geometry(), close.translated(extra, 0));
            QCOMPARE(bar()->SwitchButton()->geometry(),
                     QCommon::StringToRect(skin.TitleBar_MainButtons_SizeSwitch_Position).translated(extra, 0));
        }
        QVERIFY(QTitleBar::ShiftedButtonRect(QStringLiteral("1,2,3"), 100).isEmpty()); // malformed: invisible
    }

    void switchAndDoubleClickToggleTheMainWindow()
    {
        f.dlg()->_ShowMaximized();
        QVERIFY(f.dlg()->isMaximizedState());
        bar()->SwitchButton()->click();
        QVERIFY(!f.dlg()->isMaximizedState());
        // The window is in its normal size here, so a right double click that toggled would show
        // up as maximized.
        QTest::mouseDClick(bar(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(!f.dlg()->isMaximizedState());
        QTest::mouseDClick(bar(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(f.dlg()->isMaximizedState());
    }

    void exitAsksFirst_data()
    {
        QTest::addColumn<bool>("fromDesktop");
        QTest::newRow("exit button") << false;
        QTest::newRow("close from the desktop") << true;
    }
    void exitAsksFirst()
    {
        QFETCH(bool, fromDesktop);
        const auto askToExit = [this, fromDesktop] {
            if (fromDesktop)
                QVERIFY(!f.dlg()->close()); // the window is kept whatever the answer
            else
                bar()->ExitButton()->click();
        };
        f.dlg()->show();
        f.boxAnswer = QCommon::MsgCancel;
        QTimer::singleShot(0, askToExit);
        // The answer comes at once from the hook, so 50 ms later the question is over. Had Cancel
        // ended the loop, exec() would have returned before this timer and not with 7.
        QTimer::singleShot(50, [] { QCoreApplication::exit(7); });
        QCOMPARE(QCoreApplication::exec(), 7); // Cancel: the loop went on
        QCOMPARE(f.boxes, QStringList{QStringLiteral("Are you sure to exit?")});
        QVERIFY(f.dlg()->isVisible());

        f.boxAnswer = QCommon::MsgOk;
        QTimer::singleShot(0, askToExit);
        // 99 ends the loop if Ok does not, so a failure shows as a wrong code and not as a hang.
        QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(f.boxes.size(), 2);
    }

    void closeRequestWhileAskingAddsNoQuestion()
    {
        f.dlg()->show();
        // This hook runs inside the outer close(). If the inner close() asked again, the hook
        // would be entered a second time and boxes would hold more than one text.
        QCommon::SetShowMsgInfoHook([this](QWidget*, const QString& text, int) {
            f.boxes.append(text);
            f.dlg()->close(); // a second Alt+F4 while the question is open
            return int(QCommon::MsgCancel);
        });
        QVERIFY(!f.dlg()->close());
        QCOMPARE(f.boxes.size(), 1);
        QVERIFY(f.dlg()->isVisible());
    }
};

QTEST_MAIN(tst_QTitleBar)
#include "tst_QTitleBar.moc"
