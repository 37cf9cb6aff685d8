/*
 * Checks the bottom bar in two ways: the static helpers FluencyEntries and StretchOrigin are
 * called without a bar, while the last test builds a real one on the TreeLogic fixture and clicks
 * it. cleanup tears that fixture down after every test function and data row, so no state carries
 * over. Expected fluency menus are written as one flat string, the form dumpEntries gives to the
 * real entries.
 */
#include "QBottomBar.h"

#include "PanelTestSupport.h"
#include "TreeLogicFixture.h"

#include "QDevAlarmHistoryDlg.h"
#include "QRecordManageDlg.h"
#include "QSchemeRunManage.h"
#include "QWndOpenInfo.h"

#include <QLabel>
#include <QtTest>

namespace {

// "text=level" per entry, "*" behind a checked one.
QString dumpEntries(const QMenuEntries& entries)
{
    QStringList parts;
    for (const QMenuEntry& entry : entries)
        parts.append(QStringLiteral("%1=%2%3").arg(entry.text).arg(entry.data).arg(entry.checked ? "*" : ""));
    return parts.join(QLatin1Char('|'));
}

} // namespace

class tst_QBottomBar : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { TreeLogic::tearDown(); }

    void fluencyEntries_data()
    {
        QTest::addColumn<int>("decodeType");
        QTest::addColumn<int>("state"); // of slot 0
        QTest::addColumn<int>("fluency");
        QTest::addColumn<QString>("entries");

        // The %1 behind "Default=3" takes the check mark: own.arg("*") ends that entry as
        // "Default=3*", own.arg("") leaves the list unmarked.
        const QString own = QStringLiteral("Real-time Level1=6|Real-time Level2=5|Real-time Level3=4|Default=3%1|"
                                           "Smooth1=2|Smooth2=1|Smooth3=0");
        QTest::newRow("no pane: ordinary entries, none checked") << 0 << 0 << 3 << own.arg("");
        QTest::newRow("playing at the default level") << 0 << 1 << 3 << own.arg("*");
        QTest::newRow("playing at level 0")
            << 0 << 1 << 0
            << "Real-time Level1=6|Real-time Level2=5|Real-time Level3=4|Default=3|Smooth1=2|Smooth2=1|Smooth3=0*";
        // The levels run the other way here: from 1 for the most real-time entry up to 5 for the
        // smoothest, where decodeType 0 goes from 6 down to 0.
        QTest::newRow("the other decoding kind")
            << 1 << 3 << 5 << "Real-time Level1=1|Real-time Level2=2|Default=3|Smooth1=4|Smooth2=5*";
    }
    void fluencyEntries()
    {
        QFETCH(int, decodeType);
        QFETCH(int, state);
        QFETCH(int, fluency);
        QFETCH(QString, entries);
        QWndOpenInfo pane;
        pane.nDecodeType = decodeType;
        pane.channels[0].nState = state;
        pane.nFluency = fluency;
        QCOMPARE(dumpEntries(QBottomBar::FluencyEntries(pane)), entries);
    }

    void stretchOriginStaysInTheImage()
    {
        // 1024 - 200 = 824 and 115 / 2 = 57. A width of 150 would give -50, which is held at 0; a
        // default QSize is -1 by -1 and must end at 0 as well.
        QCOMPARE(QBottomBar::StretchOrigin(QSize(1024, 115)), QPoint(824, 57));
        QCOMPARE(QBottomBar::StretchOrigin(QSize(150, 41)), QPoint(0, 20));
        QCOMPARE(QBottomBar::StretchOrigin(QSize()), QPoint(0, 0));
    }

    void buttonsCaptionsAndWindows()
    {
        TreeLogic::reset(true);
        // Declared before bar so that bar dies first and leaves its parent; in the other order
        // main would delete an object on the stack.
        QDlgSkin main;
        QBottomBar bar(&main);
        QStringList toolTips;
        for (PixmapButtonEx* button : bar.findChildren<PixmapButtonEx*>(Qt::FindDirectChildrenOnly)) {
            toolTips.append(button->toolTip());
            QVERIFY(!button->geometry().isEmpty());
        }
        QCOMPARE(toolTips, (QStringList{"Real Smooth Level", "1 Win", "4 Win", "6 Win", "7 Win", "8 Win", "9 Win",
                                        "13 Win", "16 Win", "Play Back", "Alarm Record", "Scheme Run"}));
        QStringList captions;
        for (QLabel* label : bar.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            captions.append(label->text());
            QCOMPARE(label->alignment(), Qt::AlignCenter);
        }
        QCOMPARE(captions, (QStringList{"Play Back", "Alarm", "Task"}));
        QVERIFY(bar.RecordManageDlg()->isHidden() && bar.DevAlarmHistoryDlg()->isHidden());
        QVERIFY(bar.SchemeRunManage() && !bar.SchemeRunManage()->parent());

        // The same windows on every show.
        QRecordManageDlg* playback = bar.RecordManageDlg();
        // The second click meets a window that is already shown: it must stay visible.
        for (int i = 0; i < 2; ++i) {
            PanelTest::buttonWithToolTip(&bar, QStringLiteral("Play Back"))->click();
            QVERIFY(!playback->isHidden());
            QCOMPARE(bar.RecordManageDlg(), playback);
        }
    }
};

QTEST_MAIN(tst_QBottomBar)
#include "tst_QBottomBar.moc"
