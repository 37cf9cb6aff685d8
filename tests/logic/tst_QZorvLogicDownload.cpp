/*
 * Exercises the download list and the lookup of playback panes by their SDK handle. Files are
 * added through AddDownLoadList and read back as a copy by list(), while the playback tests open a
 * pane first and then report progress or search with the handle it got. A handle of 0 marks an
 * idle slot, so it must not count as a match in either the search or the progress report.
 */
#include "PlayBackLogicFixture.h"

#include <QTest>

class tst_QZorvLogicDownload : public QObject
{
    Q_OBJECT

private:
    PlayBackLogicFixture f;
    using F = PlayBackLogicFixture;

    // The copy is taken under the playback mutex, so a test can go through it after the lock is
    // gone.
    QList<QWndOpenInfo> list()
    {
        QMutexLocker locker(&f.logic->m_mutexPlayBack);
        return f.logic->m_downloadList;
    }

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void entriesAreNumberedInOrder()
    {
        const NET_RECORDFILE_INFO files[] = {F::record(1, 8), F::record(1, 9), F::record(3, 8)};
        for (const NET_RECORDFILE_INFO& file : files)
            QCOMPARE(f.logic->AddDownLoadList(F::kDev, file), 0);
        const QList<QWndOpenInfo> entries = list();
        QCOMPARE(entries.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QWndOpenInfo& entry = entries[i];
            // Numbers start at 1, one above the index in the list.
            QCOMPARE(entry.nSequence, i + 1);
            QCOMPARE(entry.nDecodeType, 0);
            const QDecoderChannelInfo& slot = entry.channels[0];
            QCOMPARE(slot.nDecoderPort, 0);
            QCOMPARE(slot.nDevId, F::kDev);
            QCOMPARE(slot.nChannel, int(files[i].channel));
            QVERIFY(F::same(slot.recordFile, files[i]));
            QCOMPARE(slot.nState, 0);
            QCOMPARE(slot.lHandle, 0);
            QVERIFY(!slot.bPause);
        }
    }

    void aListedFileIsRefused_data()
    {
        QTest::addColumn<quint32>("device");
        QTest::addColumn<uint>("channel");
        QTest::addColumn<int>("startHour");
        QTest::addColumn<int>("endMinute");
        QTest::addColumn<int>("expected");
        // Device, channel, start and end together identify a file. Repeating all four is refused
        // with -1; the rows below change one each and are accepted.
        QTest::newRow("the same file") << F::kDev << 1u << 8 << 59 << -1;
        QTest::newRow("another device") << F::kOfflineDev << 1u << 8 << 59 << 0;
        QTest::newRow("another channel") << F::kDev << 2u << 8 << 59 << 0;
        QTest::newRow("another start") << F::kDev << 1u << 9 << 59 << 0;
        QTest::newRow("another end") << F::kDev << 1u << 8 << 30 << 0;
    }

    void aListedFileIsRefused()
    {
        QFETCH(quint32, device);
        QFETCH(uint, channel);
        QFETCH(int, startHour);
        QFETCH(int, endMinute);
        QFETCH(int, expected);
        QCOMPARE(f.logic->AddDownLoadList(F::kDev, F::record(1, 8)), 0);
        NET_RECORDFILE_INFO file = F::record(channel, uint32_t(startHour));
        file.endTime = F::at(uint32_t(startHour), uint32_t(endMinute));
        // The name differs in every row, so the refusal of the same file shows that names are not
        // compared.
        std::strcpy(file.fileName, "another name, same span");
        QCOMPARE(f.logic->AddDownLoadList(device, file), expected);
        QCOMPARE(list().size(), expected == 0 ? 2 : 1);
    }

    void playsAreFoundByHandle()
    {
        const NET_RECORDFILE_INFO file = F::record(5, 10);
        QCOMPARE(f.logic->PlayBackDeviceRecord(2, F::kWindow, F::kDev, file), 0);
        const int32_t handle = f.handleOf(2);
        quint32 device = 0;
        int channel = -1;
        QCOMPARE(f.logic->GetDevPlayBackHanleInfo(12345, handle, device, channel), 0);
        QCOMPARE(device, F::kDev);
        QCOMPARE(channel, 5);

        // The 77 shows that a failed search leaves the caller's variables alone.
        device = 77;
        QCOMPARE(f.logic->GetDevPlayBackHanleInfo(0, handle + 100, device, channel), -1);
        QCOMPARE(f.logic->GetDevPlayBackHanleInfo(0, 0, device, channel), -1); // idle slots have handle 0
        QCOMPARE(device, 77u);

        QCOMPARE(f.logic->GetDownLoadPos(handle, 300, 1000, 0), 0);
        QCOMPARE(f.slot(2).nPos, 300);
        QCOMPARE(f.slot(2).nTotal, 1000);
        // Progress for handle 0 is accepted, but must not write the 9s into panes 0, 1 and 3,
        // whose idle slots also hold 0.
        QCOMPARE(f.logic->GetDownLoadPos(0, 9, 9, 0), 0);
        for (int pane = 0; pane < 4; ++pane) {
            if (pane != 2)
                QVERIFY(F::isIdle(f.slot(pane)));
        }

        f.logic->StopPlayBack(2);
        QCOMPARE(f.logic->GetDevPlayBackHanleInfo(0, handle, device, channel), -1);
    }

    void byTimeDownloadProgressIsIgnored()
    {
        QCOMPARE(f.logic->PlayBackDeviceRecord(0, F::kWindow, F::kDev, F::record(1, 10)), 0);
        const QDecoderChannelInfo before = f.slot(0);
        // The handle belongs to a playing pane, so the unchanged values cannot be explained by a
        // handle that was not found.
        QZorvLogic::DownLoadByTimePosCallback(before.lHandle, 100, 50, 0, F::record(1, 10), 0);
        QCOMPARE(f.slot(0).nPos, before.nPos);
        QCOMPARE(f.slot(0).nTotal, before.nTotal);
    }
};

QTEST_GUILESS_MAIN(tst_QZorvLogicDownload)
#include "tst_QZorvLogicDownload.moc"
