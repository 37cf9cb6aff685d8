/*
 * Drives the page that searches a device's recordings and starts their replay. A test puts
 * recordings into the fake SDK, chooses a device, runs the search slot and then looks at the
 * result model, the page's own record list and the recorded messages. Playing goes to an opener
 * installed in init, which stores each request and returns a result the test picks. Rows of the
 * model and entries of the record list correspond by index, and many checks depend on that.
 */
#include "QDevQueryFilePage.h"
#include "ui_QDevQueryFilePage.h"

#include "FetchedData.h"
#include "PlaybackWindowFixture.h"
#include "QCardDlg.h"
#include "QCheckBoxHeader.h"
#include "QRecordTimeText.h"
#include "ui_QCardDlg.h"

#include <QStandardItemModel>
#include <QTest>

namespace {

using F = PlaybackWindowFixture;

struct OpenCall
{
    quint32 deviceId;
    // A copy of the list the opener receives by reference, so it can be examined after the page's
    // call has returned.
    QVector<NET_RECORDFILE_INFO> records;
};

// Makes distinguishable recordings on channel 1. The hour wraps after 23, so entry 24 has the same
// name and times as entry 0, but the sizes 1024 and 1000 keep them apart for same().
QVector<NET_RECORDFILE_INFO> files(int count)
{
    QVector<NET_RECORDFILE_INFO> out;
    for (int i = 0; i < count; ++i)
        out.append(F::record(1, uint32_t(i % 24), 1000u + uint32_t(i)));
    return out;
}

void answerSearch(const QVector<NET_RECORDFILE_INFO>& records)
{
    FakeNetSdk::setRecordFiles(std::vector<NET_RECORDFILE_INFO>(records.begin(), records.end()));
}

QStringList column(QStandardItemModel* model, int col)
{
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, col).data().toString();
    return out;
}

// Check marks live on the items of column 0, so this looks there and not at the view's selection.
int checkedRows(QStandardItemModel* model)
{
    int n = 0;
    for (int row = 0; row < model->rowCount(); ++row)
        n += model->item(row, 0)->checkState() == Qt::Checked ? 1 : 0;
    return n;
}

} // namespace

class tst_QDevQueryFilePage : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        fixture.setUp();
        page = new QDevQueryFilePage;
        // Stands in for the playback window. openResult is read at each call, so a test may change
        // it after init; the lambda captures this test object, which outlives the page.
        page->SetReplayOpener([this](quint32 deviceId, QVector<NET_RECORDFILE_INFO>& records) {
            opened.append({deviceId, records});
            return openResult;
        });
        opened.clear();
        // QTest runs all test functions on one object, so requests and result of the previous test
        // must be cleared here.
        openResult = 0;
        // Init lists the devices known to the logic, so it has to follow setUp, which registers
        // them.
        page->Init();
    }
    void cleanup()
    {
        // The page goes first, while the logic singleton it works with still exists.
        delete page;
        fixture.tearDown();
    }

    void hiddenControlsAndInitialState()
    {
        Ui::QDevQueryFilePage* ui = page->form();
        QVERIFY(ui->btnDownload->isHidden());
        QVERIFY(ui->rdoQueryByDateTime->isHidden());
        QVERIFY(ui->grpBoxMultiChnl->isHidden());
        QVERIFY(page->cardDialog()->isHidden());
        QVERIFY(!ui->btnAddChnnl->isEnabled());
        QVERIFY(ui->wgtQueryCard->isHidden());
        QCOMPARE(ui->cmbDevNa->count(), 2);
        const int hall = ui->cmbDevNa->findText(QStringLiteral("Hall"));
        QVERIFY(hall >= 0);
        QCOMPARE(ui->cmbDevNa->itemData(hall, Qt::UserRole).toUInt(), F::kDev);
        // The order of the two devices is not assumed: if "Hall" is at 0 the other is at 1, and
        // the other way round.
        QCOMPARE(ui->cmbDevNa->itemData(1 - hall, Qt::UserRole).toUInt(), F::kOfflineDev);
        // No device is chosen at the start, so the channel box is empty as well.
        QCOMPARE(ui->cmbDevNa->currentIndex(), -1);
        QCOMPARE(ui->cmbDevChnnl->count(), 0);
        QCOMPARE(ui->cmbFileType->currentText(), QStringLiteral("Record"));
        QCOMPARE(int(page->searchType()), 0);
        // The search day starts as yesterday, and the times below span it from the first second to
        // the last.
        QCOMPARE(ui->dateEdit->date(), QDate::currentDate().addDays(-1));
        QCOMPARE(ui->dateEdit->displayFormat(), QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(ui->dtimeStart->time(), QTime(0, 0, 0));
        QCOMPARE(ui->dtimeEnd->time(), QTime(23, 59, 59));
        // Today is searchable.
        ui->dateEdit->setDate(QDate::currentDate());
        QCOMPARE(ui->dateEdit->date(), QDate::currentDate());
        QCOMPARE(page->resultModel()->columnCount(), 5);
        QCOMPARE(page->resultModel()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Length(KB)"));
    }

    void searchMessages_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("queryResult");
        QTest::addColumn<int>("records");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("rows");
        // The device column is the argument of choose(): -1 for none, 0 for the logged-in device
        // and 1 for the offline one.
        QTest::newRow("no device") << -1 << 1 << 3 << QStringList{"Please select a device first."} << 0;
        // The two messages come from two steps: choosing the offline device gives the first, and
        // searching with the channel box left empty gives the second.
        QTest::newRow("device offline")
            << 1 << 1 << 3 << QStringList{"Device has not logged in", "Please select a channel first."} << 0;
        // A result of 0 is a failed call. The fake still has three recordings, yet the page must
        // list none of them.
        QTest::newRow("query failed") << 0 << 0 << 3 << QStringList{"Query failed."} << 0;
        QTest::newRow("no record") << 0 << 1 << 0 << QStringList{"No record."} << 0;
        QTest::newRow("succeeded") << 0 << 1 << 3 << QStringList{"Query succeeded."} << 3;
    }
    void searchMessages()
    {
        FakeNetSdk::setResult("CLIENT_QueryRecordFile", fetched<int>("queryResult"));
        answerSearch(files(fetched<int>("records")));
        // Choosing comes after the answers are set and can itself record a message, so the
        // expected list covers this step and the search.
        choose(fetched<int>("device"));
        page->on_btnSearch_clicked();
        QCOMPARE(fixture.messages, fetched<QStringList>("messages"));
        QCOMPARE(page->resultModel()->rowCount(), fetched<int>("rows"));
        QCOMPARE(page->records().size(), fetched<int>("rows"));
    }

    void searchSendsTheChosenSpanAndChannel()
    {
        answerSearch(files(1));
        choose(0);
        QCOMPARE(page->form()->cmbDevChnnl->count(), F::kChannels);
        QCOMPARE(page->form()->cmbDevChnnl->itemText(2), QStringLiteral("Hall cam 3"));
        // The item data is the channel id, made of device id and zero-based channel: 1001 * 10000
        // + 2 = 10010002.
        QCOMPARE(page->form()->cmbDevChnnl->itemData(2, Qt::UserRole).toUInt(), F::kDev * 10000 + 2);
        page->form()->cmbDevChnnl->setCurrentIndex(2);
        page->form()->dateEdit->setDate(QDate(2026, 12, 19));
        page->form()->dtimeStart->setTime(QTime(18, 0, 0));
        page->form()->dtimeEnd->setTime(QTime(7, 30, 5)); // not reordered
        page->on_btnSearch_clicked();

        const auto calls = FakeNetSdk::calls("CLIENT_QueryRecordFile");
        QCOMPARE(calls.size(), size_t(1));
        QCOMPARE(calls[0].args[0], int64_t(F::kLogin));
        // The SDK gets the zero-based channel number 2, not the id 10010002 kept in the box; the
        // name of this channel counts from one, "Hall cam 3".
        QCOMPARE(calls[0].args[1], int64_t(2));
        QCOMPARE(calls[0].args[2], int64_t(0));
        QCOMPARE(calls[0].args[3], int64_t(19600));
        NET_TIME span[2];
        // The fake hands over the span as raw bytes, start followed by end. The size is checked
        // first because memcpy below reads exactly two NET_TIME values.
        QCOMPARE(calls[0].data.size(), sizeof span);
        std::memcpy(span, calls[0].data.data(), sizeof span);
        QCOMPARE(QRecordTimeText::Row(span[0]), QStringLiteral("2026-12-19 18:00:00"));
        QCOMPARE(QRecordTimeText::Row(span[1]), QStringLiteral("2026-12-19 07:30:05"));
        QCOMPARE(calls[0].texts.at(0), std::string());
    }

    void rows()
    {
        QVector<NET_RECORDFILE_INFO> found = files(3);
        // Gives the three rows different types: files() leaves 0, shown as "Common Record File", 3
        // is shown as the card type, and 7 ends up as "Other Record File".
        found[1].type = 7;
        found[2].type = 3;
        // Only the start moves to 08:00:00 while the end stays 00:59:59; the row shows both as
        // they are, without putting them in order.
        found[0].startTime = NET_TIME{2012, 3, 5, 8, 0, 0};
        answerSearch(found);
        choose(0);
        page->on_btnSearch_clicked();
        QStandardItemModel* model = page->resultModel();
        QCOMPARE(column(model, 0), QStringList({"1", "2", "3"}));
        QCOMPARE(column(model, 1).first(), QStringLiteral("2012-03-05 08:00:00"));
        QCOMPARE(column(model, 2).first(), QStringLiteral("2012-03-05 00:59:59"));
        QCOMPARE(column(model, 3), QStringList({"1000", "1001", "1002"}));
        QCOMPARE(column(model, 4), QStringList({"Common Record File", "Other Record File", "Card Record File"}));
        QVERIFY(model->item(0, 0)->isCheckable());
        QCOMPARE(checkedRows(model), 0);
        // The record list holds the SDK's data byte for byte, since playback needs the whole
        // structure and not just the five columns shown.
        QVERIFY(F::same(page->records().at(1), found[1]));

        // A second search replaces every row, unchecked.
        model->item(0, 0)->setCheckState(Qt::Checked);
        answerSearch(files(2));
        page->on_btnSearch_clicked();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(column(model, 0), QStringList({"1", "2"}));
        QCOMPARE(checkedRows(model), 0);
        // The header box must not stay checked over the new, unchecked rows.
        QVERIFY(!page->resultHeader()->isChecked(0));
    }

    void atMostAHundredRows()
    {
        answerSearch(files(150));
        choose(0);
        page->on_btnSearch_clicked();
        QCOMPARE(page->resultModel()->rowCount(), 100);
        // The record list is cut to the same 100 entries as the model, so a row number is a valid
        // index into both.
        QCOMPARE(page->records().size(), 100);
        QCOMPARE(fixture.messages, QStringList{"Query succeeded."});
    }

    void kindAndCardTypeGiveTheSearchType_data()
    {
        QTest::addColumn<int>("fileType");
        QTest::addColumn<int>("cardType");
        QTest::addColumn<int>("sent");
        QTest::addColumn<bool>("cardPanel");
        QTest::addColumn<std::string>("condition");
        QTest::addColumn<bool>("namesAreCondition");
        QTest::newRow("Record") << 0 << 0 << 0 << false << std::string() << false;
        QTest::newRow("Alarm") << 1 << 0 << 1 << false << std::string() << false;
        QTest::newRow("Motion") << 2 << 0 << 2 << false << std::string() << false;
        // File type 3 is sent as 5 when searching by card and as 10 when searching by field. The
        // condition here is number 4711, trade type position 0, an empty count and abnormal
        // position 0.
        QTest::newRow("Card by card") << 3 << 0 << 5 << true << std::string("4711&&0&&&&0") << true;
        // Field mode has four texts and no list positions, so the empty ones add separators only:
        // "4711&&&&&&".
        QTest::newRow("Card by field") << 3 << 1 << 10 << true << std::string("4711&&&&&&") << false;
    }
    void kindAndCardTypeGiveTheSearchType()
    {
        const QVector<NET_RECORDFILE_INFO> found = files(2);
        answerSearch(found);
        Ui::QDevQueryFilePage* ui = page->form();
        choose(0);
        QCardDlg* card = page->cardDialog();
        // The same number goes into both modes' first edit, so the shape of the condition alone
        // tells which mode the page asked for.
        card->form()->CardNO_E->setText(QStringLiteral("4711"));
        card->form()->Field1_E->setText(QStringLiteral("4711"));
        ui->cmbFileType->setCurrentIndex(fetched<int>("fileType"));
        ui->cmbCardType->setCurrentIndex(fetched<int>("cardType"));
        QCOMPARE(!ui->wgtQueryCard->isHidden(), fetched<bool>("cardPanel"));
        page->on_btnSearch_clicked();

        const auto calls = FakeNetSdk::calls("CLIENT_QueryRecordFile");
        QCOMPARE(calls.size(), size_t(1));
        QCOMPARE(int(calls[0].args[2]), fetched<int>("sent"));
        QCOMPARE(calls[0].texts.at(0), fetched<std::string>("condition"));
        const QByteArray firstName(page->records().first().fileName);
        // After a search by card the page puts the condition in place of the file names it
        // received. In the other cases the name from the SDK stays, here "/rec/ch01/000000.dav".
        if (fetched<bool>("namesAreCondition"))
            QCOMPARE(firstName, QByteArray(fetched<std::string>("condition").c_str()));
        else
            QCOMPARE(firstName, QByteArray(found.first().fileName));

        // Back to "Record": type 0 and the card panel hidden.
        ui->cmbFileType->setCurrentIndex(0);
        QCOMPARE(int(page->searchType()), 0);
        QVERIFY(ui->wgtQueryCard->isHidden());
    }

    void headerCheckBoxFollowsTheRows()
    {
        answerSearch(files(3));
        choose(0);
        page->on_btnSearch_clicked();
        QStandardItemModel* model = page->resultModel();
        for (int row = 0; row < 3; ++row)
            model->item(row, 0)->setCheckState(Qt::Checked);
        // The header is checked only once the last of the rows is checked, and unchecking a single
        // row clears it again.
        QVERIFY(page->resultHeader()->isChecked(0));
        model->item(1, 0)->setCheckState(Qt::Unchecked);
        QVERIFY(!page->resultHeader()->isChecked(0));

        // Calls the slot directly with column 0, in place of a click on the header box, and then
        // checks that rows and header agree.
        page->OnSelectAllRows(0, true);
        QCOMPARE(checkedRows(model), 3);
        QVERIFY(page->resultHeader()->isChecked(0));
        page->OnSelectAllRows(0, false);
        QCOMPARE(checkedRows(model), 0);
        QVERIFY(!page->resultHeader()->isChecked(0));
    }

    void playCheckedRowsInRowOrder()
    {
        const QVector<NET_RECORDFILE_INFO> found = files(5);
        answerSearch(found);
        choose(0);
        page->on_btnSearch_clicked();
        // The search has already recorded "Query succeeded."; clearing it leaves only what playing
        // adds.
        fixture.messages.clear();
        QStandardItemModel* model = page->resultModel();
        // Leaves a gap at row 1, so that the request must pick records by row number: found[0],
        // found[2] and found[3], in that order.
        for (int row : {0, 2, 3})
            model->item(row, 0)->setCheckState(Qt::Checked);
        page->form()->tableResultCtrl->selectRow(4); // highlighted rows play no part

        page->on_btnPlay_clicked();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].deviceId, F::kDev);
        QCOMPARE(opened[0].records.size(), 3);
        QVERIFY(F::same(opened[0].records[0], found[0]));
        QVERIFY(F::same(opened[0].records[1], found[2]));
        QVERIFY(F::same(opened[0].records[2], found[3]));
        // Playing uses up the check marks, rows and header alike, which is why the second click
        // below finds nothing to play.
        QCOMPARE(checkedRows(model), 0);
        QVERIFY(!page->resultHeader()->isChecked(0));
        QVERIFY(fixture.messages.isEmpty());

        // Nothing checked now: a message and no call.
        page->on_btnPlay_clicked();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(fixture.messages, QStringList{"Please select record to play"});
    }

    void playFailureShowsItsText_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("no pane selected") << -101 << QStringList{"Not Select Window!"};
        QTest::newRow("same channel") << -201 << QStringList{"Same Channel is In NetReplay"};
        QTest::newRow("refused") << -204 << QStringList{"Request NetReplay Error"};
        // A failure code without a text of its own stays silent, just like success, so its list is
        // empty.
        QTest::newRow("code without a text") << -9 << QStringList();
        QTest::newRow("started") << 0 << QStringList();
    }
    void playFailureShowsItsText()
    {
        answerSearch(files(2));
        choose(0);
        page->on_btnSearch_clicked();
        fixture.messages.clear();
        openResult = fetched<int>("result");
        page->resultModel()->item(1, 0)->setCheckState(Qt::Checked);
        page->on_btnPlay_clicked();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].records.size(), 1);
        QCOMPARE(fixture.messages, fetched<QStringList>("messages"));
        // The checks are cleared even when the opener refuses, so the user has to check the rows
        // again before another attempt.
        QCOMPARE(checkedRows(page->resultModel()), 0);

        fixture.messages.clear();
        // A double click reaches the same opener and must report the same failure text, recorded
        // afresh after the clear above.
        page->on_tableResultCtrl_doubleClicked(page->resultModel()->index(0, 2));
        QCOMPARE(opened.size(), 2);
        QCOMPARE(fixture.messages, fetched<QStringList>("messages"));
    }

    void doubleClickPlaysThatRowAndLeavesTheChecks()
    {
        const QVector<NET_RECORDFILE_INFO> found = files(3);
        answerSearch(found);
        choose(0);
        page->on_btnSearch_clicked();
        page->resultModel()->item(0, 0)->setCheckState(Qt::Checked);
        // Column 1 is clicked to show that only the row counts; row 2 stands for found[2].
        page->on_tableResultCtrl_doubleClicked(page->resultModel()->index(2, 1));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].records.size(), 1);
        QVERIFY(F::same(opened[0].records[0], found[2]));
        // Unlike the play button, a double click neither plays the checked row nor clears its
        // mark.
        QCOMPARE(page->resultModel()->item(0, 0)->checkState(), Qt::Checked);
    }

    void rowsPlayOnTheDeviceTheyWereFoundOn()
    {
        answerSearch(files(2));
        choose(0);
        page->on_btnSearch_clicked();
        choose(1); // another device chosen afterwards
        page->on_tableResultCtrl_doubleClicked(page->resultModel()->index(0, 0));
        QCOMPARE(opened.size(), 1);
        // The request carries the device that was searched, not the one now in the box, because
        // these recordings exist on the former.
        QCOMPARE(opened[0].deviceId, F::kDev);
        QCOMPARE(page->resultModel()->rowCount(), 2); // choosing a device keeps the rows
    }

    void channelBoxFollowsTheChosenDevice()
    {
        Ui::QDevQueryFilePage* ui = page->form();
        choose(0);
        ui->cmbDevChnnl->setCurrentIndex(3);
        fixture.messages.clear();

        // Another device's message changes nothing.
        page->OnUpdateDevChnlInfo(F::kOfflineDev);
        QCOMPARE(ui->cmbDevChnnl->currentIndex(), 3);

        // This changes only the device table; the page learns of it through OnUpdateDevChnlInfo,
        // called next.
        F::setLoggedIn(F::kDev, 0);
        page->OnUpdateDevChnlInfo(F::kDev);
        QCOMPARE(ui->cmbDevChnnl->count(), 0);
        // A logout that is reported to the page empties the channel box without a message, whereas
        // choosing an offline device shows one.
        QVERIFY(fixture.messages.isEmpty());
        page->on_btnSearch_clicked();
        QCOMPARE(fixture.messages, QStringList{"Please select a channel first."});

        F::setLoggedIn(F::kDev, F::kLogin);
        page->OnUpdateDevChnlInfo(F::kDev);
        QCOMPARE(ui->cmbDevChnnl->count(), F::kChannels);
        // After the new login the first channel is selected, not channel 3 from before the logout.
        QCOMPARE(ui->cmbDevChnnl->currentIndex(), 0);
    }

    void hiddenDownloadQueuesCheckedRowsOnce()
    {
        const QVector<NET_RECORDFILE_INFO> found = files(2);
        answerSearch(found);
        choose(0);
        page->on_btnSearch_clicked();
        fixture.messages.clear();
        // The download button is hidden, so its slot is called directly. With nothing checked it
        // only shows a message.
        page->on_btnDownload_clicked();
        QCOMPARE(fixture.messages, QStringList{"Please select record to download!"});

        fixture.messages.clear();
        page->resultModel()->item(1, 0)->setCheckState(Qt::Checked);
        page->on_btnDownload_clicked();
        QCOMPARE(checkedRows(page->resultModel()), 0);
        // Already listed: the logic refuses it, silently.
        QCOMPARE(F::logic()->AddDownLoadList(F::kDev, page->records().at(1)), -1);
        QVERIFY(fixture.messages.isEmpty());
    }

private:
    // 0 the logged-in device, 1 the one that is not, -1 none.
    void choose(int which)
    {
        QComboBox* box = page->form()->cmbDevNa;
        // Finds the device by its id, since the order in the box is not assumed. Changing the
        // index also makes the page refill the channel box, so a search needs no further
        // selection.
        box->setCurrentIndex(which < 0 ? -1 : box->findData(uint(which == 0 ? F::kDev : F::kOfflineDev)));
    }

    PlaybackWindowFixture fixture;
    QDevQueryFilePage* page = nullptr;
    QVector<OpenCall> opened;
    int openResult = 0;
};

QTEST_MAIN(tst_QDevQueryFilePage)
#include "tst_QDevQueryFilePage.moc"
