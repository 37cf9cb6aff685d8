/*
 * Checks the dialog that collects the card or field conditions of a recording search. The fake SDK
 * answers the device state query with a block of trade types and abnormal conditions; Init turns
 * it into two combo boxes, and GetCardInfo joins the entries with "&&". The tests follow that path
 * for both modes, for empty and offline devices, and count the queries to see when the lists come
 * from the dialog's cache. Each test gets a freshly set up fixture and builds its own dialog.
 */
#include "QCardDlg.h"
#include "ui_QCardDlg.h"

#include "PlaybackWindowFixture.h"

#include "FetchedData.h"
#include "LegibilityCheck.h"

#include <QTest>

#include <cstring>
#include <memory>

namespace {

constexpr int32_t kAtmState = 28;

// Builds the raw bytes the fake SDK hands back for a state query: a zeroed NET_ATM_TYPES with both
// counts and the names filled in. At most 63 bytes of a name are copied. The lists must fit the
// arrays of the structure, as nothing here checks their length.
std::vector<uint8_t> atmAnswer(const QStringList& trades, const QStringList& abnormal)
{
    auto types = std::make_unique<NET_ATM_TYPES>();
    std::memset(types.get(), 0, sizeof *types);
    types->tradeTypeCount = int32_t(trades.size());
    types->abnormalCount = int32_t(abnormal.size());
    for (int i = 0; i < trades.size(); ++i)
        std::strncpy(types->tradeTypes[i], trades[i].toUtf8().constData(), 63);
    for (int i = 0; i < abnormal.size(); ++i)
        std::strncpy(types->abnormalTypes[i], abnormal[i].toUtf8().constData(), 63);
    const auto* bytes = reinterpret_cast<const uint8_t*>(types.get());
    return std::vector<uint8_t>(bytes, bytes + sizeof *types);
}

QStringList items(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Counts the state queries the fake SDK has recorded; setUp resets the fake, so each test counts
// from zero.
int stateQueries()
{
    return FakeNetSdk::count("CLIENT_QueryDevState");
}

} // namespace

class tst_QCardDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { LegibilityCheck::UseProgramLook(); }
    void init()
    {
        fixture.setUp();
        // Comes after setUp, which resets the fake SDK. Tests that need other lists replace this
        // answer before their first Init, because the dialog does not query again for a device it
        // has cached.
        FakeNetSdk::setDevState(kAtmState, atmAnswer({"Deposit", "Withdraw", "Transfer"}, {"Card kept", "Jam"}));
    }
    void cleanup() { fixture.tearDown(); }

    void startsInCardModeWithEmptyLists()
    {
        QCardDlg dlg;
        QVERIFY(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
        // isHidden() tells whether the panel itself was hidden. isVisible() would be false for
        // both panels here, as the dialog has not been shown.
        QVERIFY(!dlg.form()->wgCard->isHidden());
        QVERIFY(dlg.form()->wgField->isHidden());
        QCOMPARE(dlg.form()->grpTitle->title(), QStringLiteral("Card"));
        QCOMPARE(dlg.form()->CardNo_L->text(), QStringLiteral("Card No:"));
        QCOMPARE(dlg.form()->TradeType_Cb->count(), 0);
        // quint32(-1) means that no device is cached yet; building the dialog sends no query.
        QCOMPARE(dlg.cachedDeviceId(), quint32(-1));
        QCOMPARE(stateQueries(), 0);
    }

    void conditionStrings()
    {
        QCardDlg dlg;
        dlg.Init(QCardDlg::ModeCard, PlaybackWindowFixture::kDev);
        QCOMPARE(items(dlg.form()->TradeType_Cb), QStringList({"Deposit", "Withdraw", "Transfer"}));
        QCOMPARE(items(dlg.form()->Abnormal_Cb), QStringList({"Card kept", "Jam"}));
        QTest::keyClicks(dlg.form()->CardNO_E, "1234");
        dlg.form()->TradeType_Cb->setCurrentIndex(1);
        QTest::keyClicks(dlg.form()->TradeCount_E, "50");
        // The parts are card number, trade type, trade count and abnormal condition. The two types
        // go in as list positions, not names: 1 is "Withdraw", and 0 is "Card kept", which was
        // selected when the list was filled.
        QCOMPARE(dlg.GetCardInfo(QCardDlg::ModeCard), QStringLiteral("1234&&1&&50&&0"));

        // The mode of the last Init decides when the page asks with "Field".
        QCOMPARE(dlg.GetCardInfo(QCardDlg::ModeField), QStringLiteral("1234&&1&&50&&0"));

        dlg.Init(QCardDlg::ModeField, PlaybackWindowFixture::kDev);
        QVERIFY(dlg.form()->wgCard->isHidden());
        QCOMPARE(dlg.form()->TradeTyp_L->text(), QStringLiteral("Field2:"));
        QTest::keyClicks(dlg.form()->Field1_E, "a");
        QTest::keyClicks(dlg.form()->Field3_E, "c");
        QTest::keyClicks(dlg.form()->Field4_E, "d");
        // An empty field keeps its place between separators: "a", nothing, "c" and "d" give
        // "a&&&&c&&d".
        QCOMPARE(dlg.GetCardInfo(QCardDlg::ModeField), QStringLiteral("a&&&&c&&d"));
        // Now the argument decides, as the last Init was for fields. The card entries have
        // survived the switch, including trade type 1, because the second Init for the same device
        // left the lists alone.
        QCOMPARE(dlg.GetCardInfo(QCardDlg::ModeCard), QStringLiteral("1234&&1&&50&&0"));
    }

    void emptyForms()
    {
        QCardDlg dlg;
        // An empty combo box has the current index -1, but the condition carries 0 for it.
        QCOMPARE(dlg.GetCardInfo(QCardDlg::ModeCard), QStringLiteral("&&0&&&&0"));
        dlg.Init(QCardDlg::ModeField, 0);
        QCOMPARE(dlg.GetCardInfo(QCardDlg::ModeField), QStringLiteral("&&&&&&"));
    }

    void ampersandAndLengthRefused()
    {
        QCardDlg dlg;
        // "&" separates the parts of the condition, so the edits must refuse it. keyClicks sends
        // one character at a time: each "&" is dropped and the digits around it stay.
        QTest::keyClicks(dlg.form()->CardNO_E, "12&&34");
        QCOMPARE(dlg.form()->CardNO_E->text(), QStringLiteral("1234"));
        dlg.Init(QCardDlg::ModeField, 0);
        QTest::keyClicks(dlg.form()->Field2_E, "x&y");
        QCOMPARE(dlg.form()->Field2_E->text(), QStringLiteral("xy"));
        QTest::keyClicks(dlg.form()->Field1_E, QString(25, QLatin1Char('f')));
        QCOMPARE(dlg.form()->Field1_E->text().size(), 20);
        QCOMPARE(dlg.form()->TradeCount_E->maxLength(), 10);
        // Four fields have three separators of two characters, so six ampersands in total show
        // that none came from the text typed above.
        QCOMPARE(dlg.GetCardInfo(QCardDlg::ModeField).count(QLatin1Char('&')), 6);
    }

    void legibleInBothModesWithTheLongestTypes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("card") << int(QCardDlg::ModeCard);
        QTest::newRow("field") << int(QCardDlg::ModeField);
    }
    void legibleInBothModesWithTheLongestTypes()
    {
        FakeNetSdk::setDevState(kAtmState, atmAnswer({"Deposit", "Cash withdrawal", "Balance enquiry"},
                                                     {"Card retained", "Cash not taken"}));
        QCardDlg dlg;
        dlg.Init(fetched<int>("mode"), PlaybackWindowFixture::kDev);
        // Selects the second entry of each list, so that the closed boxes show "Cash withdrawal"
        // and "Cash not taken" while legibility is measured.
        dlg.form()->TradeType_Cb->setCurrentIndex(1);
        dlg.form()->Abnormal_Cb->setCurrentIndex(1);
        dlg.show();
        // The checks below read positions and sizes, which are settled only once the window has
        // been laid out and exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        ZORV_VERIFY_LEGIBLE(&dlg);
        ZORV_VERIFY_SPACED(&dlg);
        // The four labels serve both modes, each level with the field of its row in the mode shown.
        const Ui_QCardDlg* ui = dlg.form();
        const bool card = fetched<int>("mode") == int(QCardDlg::ModeCard);
        // The cast gives both branches of each conditional the common type QWidget*; two unrelated
        // widget pointer types would not compile.
        const QList<QPair<QWidget*, QWidget*>> rows = {
            {ui->CardNo_L, card ? static_cast<QWidget*>(ui->CardNO_E) : ui->Field1_E},
            {ui->TradeTyp_L, card ? static_cast<QWidget*>(ui->TradeType_Cb) : ui->Field2_E},
            {ui->TradeCount_L, card ? static_cast<QWidget*>(ui->TradeCount_E) : ui->Field3_E},
            {ui->Abnormal_L, card ? static_cast<QWidget*>(ui->Abnormal_Cb) : ui->Field4_E}};
        for (const auto& [label, field] : rows) {
            // Label and field can have different parents, so both centres are mapped to the dialog
            // before they are compared. Dividing by 2.0 keeps half pixels: a top of 40 and a
            // height of 21 give 50.5. A difference of up to one pixel is accepted.
            const auto middle = [&dlg](const QWidget* w) { return w->mapTo(&dlg, QPoint(0, 0)).y() + w->height() / 2.0; };
            QVERIFY2(qAbs(middle(label) - middle(field)) <= 1,
                     qPrintable(QStringLiteral("%1 at %2, %3 at %4")
                                    .arg(label->objectName()).arg(middle(label))
                                    .arg(field->objectName()).arg(middle(field))));
        }
    }

    void listsQueriedOncePerDevice()
    {
        QCardDlg dlg;
        dlg.Init(QCardDlg::ModeCard, PlaybackWindowFixture::kDev);
        dlg.Init(QCardDlg::ModeCard, PlaybackWindowFixture::kDev);
        QCOMPARE(stateQueries(), 1);

        dlg.Init(QCardDlg::ModeField, PlaybackWindowFixture::kDev);
        dlg.Init(QCardDlg::ModeCard, PlaybackWindowFixture::kDev);
        // Switching modes for the same device reuses the lists too, so the count is still 1 after
        // four calls of Init.
        QCOMPARE(stateQueries(), 1);
        QCOMPARE(dlg.form()->TradeType_Cb->count(), 3);

        // Device 0 empties the lists but keeps the cache: the same device is asked again.
        dlg.Init(QCardDlg::ModeCard, 0);
        QCOMPARE(dlg.form()->TradeType_Cb->count(), 0);
        QCOMPARE(dlg.cachedDeviceId(), PlaybackWindowFixture::kDev);
        dlg.Init(QCardDlg::ModeCard, PlaybackWindowFixture::kDev);
        // The cached id alone is not enough to skip the query: with the lists emptied, the same
        // device is queried a second time.
        QCOMPARE(stateQueries(), 2);
        QCOMPARE(dlg.form()->Abnormal_Cb->count(), 2);
        QVERIFY(fixture.messages.isEmpty());
    }

    void offlineDeviceLeavesListsEmptyWithoutMessage()
    {
        QCardDlg dlg;
        dlg.Init(QCardDlg::ModeCard, PlaybackWindowFixture::kOfflineDev);
        QCOMPARE(dlg.form()->TradeType_Cb->count(), 0);
        QCOMPARE(dlg.form()->Abnormal_Cb->count(), 0);
        // The offline device is remembered although it supplied no lists, and it causes no
        // message.
        QCOMPARE(dlg.cachedDeviceId(), PlaybackWindowFixture::kOfflineDev);
        QVERIFY(fixture.messages.isEmpty());
        QCOMPARE(dlg.GetCardInfo(QCardDlg::ModeCard), QStringLiteral("&&0&&&&0"));
    }

    void emptyListsShowTheirMessage_data()
    {
        QTest::addColumn<QStringList>("trades");
        QTest::addColumn<QStringList>("abnormal");
        QTest::addColumn<QString>("message");
        QTest::newRow("no trade types") << QStringList() << QStringList{"Jam"} << "The trade type is empty!";
        // With both lists empty only the trade type message appears, so the user gets one box and
        // not two.
        QTest::newRow("both empty") << QStringList() << QStringList() << "The trade type is empty!";
        QTest::newRow("no abnormal conditions") << QStringList{"Deposit"} << QStringList()
                                                << "The abnormal condition is empty!";
    }
    void emptyListsShowTheirMessage()
    {
        FakeNetSdk::setDevState(kAtmState, atmAnswer(fetched<QStringList>("trades"), fetched<QStringList>("abnormal")));
        QCardDlg dlg;
        dlg.Init(QCardDlg::ModeCard, PlaybackWindowFixture::kDev);
        QCOMPARE(fixture.messages, QStringList{fetched<QString>("message")});
        QCOMPARE(dlg.form()->TradeType_Cb->count(), 0);
        // One missing list leaves both boxes empty: in the first row "Jam" was delivered but is
        // not offered.
        QCOMPARE(dlg.form()->Abnormal_Cb->count(), 0);
    }

    void okAndCancelOnlyHide()
    {
        QCardDlg dlg;
        dlg.show();
        QTest::keyClicks(dlg.form()->CardNO_E, "77");
        QTest::mouseClick(dlg.form()->btn_Cancel, Qt::LeftButton);
        QVERIFY(dlg.isHidden());
        // Cancel does not discard the entries; they stay in the hidden dialog, where GetCardInfo
        // can still read them.
        QCOMPARE(dlg.form()->CardNO_E->text(), QStringLiteral("77"));
        dlg.show();
        QTest::mouseClick(dlg.form()->btn_OK, Qt::LeftButton);
        QVERIFY(dlg.isHidden());
    }

private:
    PlaybackWindowFixture fixture;
};

QTEST_MAIN(tst_QCardDlg)
#include "tst_QCardDlg.moc"
