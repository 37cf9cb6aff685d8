/*
 * Exercises the QCommon helpers: text parsers fed with good and malformed rows, message boxes,
 * file dialogs, date editors and posted messages. A box that really opens blocks its caller, so
 * answerNextBox() has to be armed before the call. Other tests put a hook or a sink in place of
 * the real thing and set the old one again at the end, since it would otherwise outlive the test's
 * locals that it refers to. Posted messages reach a Receiver when the test flushes the event queue
 * by hand.
 */
#include "LogicMessages.h"
#include "Posted.h"
#include "QCommon.h"
#include "QLogicEvent.h"

#include <QtTest>
#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QMessageBox>
#include <QThread>

#include <climits>

namespace {

// Records what is delivered to it. Both lists grow together in customEvent(), so the same index in
// each belongs to one message.
class Receiver : public QObject
{
public:
    QList<Posted> got;
    QList<Qt::HANDLE> threads;

protected:
    void customEvent(QEvent* e) override
    {
        // The type is checked before the cast because static_cast does not verify that the event
        // is a QLogicEvent.
        if (e->type() != QEvent::Type(1001))
            return;
        auto* le = static_cast<QLogicEvent*>(e);
        got.append({le->message, le->wParam, le->lParam});
        threads.append(QThread::currentThreadId());
    }
};

// Answers the next message box once it is shown: "OK", "Cancel", "escape" or "close"; inspect,
// when given, sees the box first.
void answerNextBox(const QString& action, std::function<void(QMessageBox*)> inspect = {})
{
    // On the heap, because this function returns before the box is opened; the timer deletes
    // itself after it has found one.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action, inspect] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // No message box on the screen yet: leave the timer running and look again at the next
        // tick.
        if (!box || !box->isVisible())
            return;
        // Stopped first, so that an event loop run by the steps below cannot start a second
        // answer. deleteLater() is used because this code runs from the timer's own signal.
        timer->stop();
        timer->deleteLater();
        // Has to come before the answer, which closes the box.
        if (inspect)
            inspect(box);
        if (action == QLatin1String("escape")) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (action == QLatin1String("close")) {
            box->close();
        } else {
            // Buttons are found by their exact text, so the action must be spelled as the box
            // shows it.
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == action) {
                    b->click();
                    return;
                }
            }
            QFAIL("button not found");
        }
    });
    timer->start(10);
}

} // namespace

class tst_QCommon : public QObject
{
    Q_OBJECT

private slots:
    void stringToRect_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("expected");
        // The text gives left, top, right and bottom, not a size: the width is 110 - 10 = 100 and
        // the height 70 - 20 = 50.
        QTest::newRow("plain") << "10,20,110,70" << QRect(10, 20, 100, 50);
        QTest::newRow("outer blanks") << "  10,20,110,70 " << QRect(10, 20, 100, 50);
        QTest::newRow("inner blanks") << "10, 20 ,110 , 70" << QRect(10, 20, 100, 50);
        // The top edge becomes 0, so the height grows to 70 - 0 = 70. In the next row the left
        // edge is 0 and the width 110.
        QTest::newRow("empty part reads 0") << "10,,110,70" << QRect(10, 0, 100, 70);
        QTest::newRow("not a number reads 0") << "x,20,110,70" << QRect(0, 20, 110, 50);
        // With a wrong number of parts the whole rectangle is null; the parts that could be read
        // are not used.
        QTest::newRow("three parts") << "10,20,110" << QRect();
        QTest::newRow("five parts") << "1,2,3,4,5" << QRect();
        QTest::newRow("empty") << "" << QRect();
    }
    void stringToRect()
    {
        QFETCH(QString, text);
        QFETCH(QRect, expected);
        const QRect r = QCommon::StringToRect(text);
        QCOMPARE(r, expected);
        // In the plain row right() is 10 + 100 - 1 = 109, one less than the 110 in the text,
        // because QRect counts its last pixel as inside.
        if (!expected.isNull())
            QCOMPARE(r.right(), expected.left() + expected.width() - 1); // right edge is exclusive
    }

    void stringToSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("plain") << "1024,753" << QSize(1024, 753);
        QTest::newRow("blanks") << " 1024 , 753 " << QSize(1024, 753);
        // Unlike an unreadable part of a rectangle, a missing part is not filled with 0 while the
        // other is kept: 1024 is dropped too.
        QTest::newRow("one part") << "1024" << QSize(0, 0);
        QTest::newRow("three parts") << "1,2,3" << QSize(0, 0);
        QTest::newRow("empty") << "" << QSize(0, 0);
    }
    void stringToSize()
    {
        QFETCH(QString, text);
        QFETCH(QSize, expected);
        const QSize s = QCommon::StringToSize(text);
        QCOMPARE(s, expected);
        QVERIFY(s.isValid()); // 0 x 0, never Qt's invalid -1 x -1
    }

    void stringToColor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("plain") << "222,231,209" << true << QColor(222, 231, 209);
        QTest::newRow("blanks") << " 0, 128 ,255" << true << QColor(0, 128, 255);
        // A wrong number of parts gives an invalid colour, which a caller can tell from black, a
        // valid 0,0,0.
        QTest::newRow("two parts") << "222,231" << false << QColor();
        QTest::newRow("four parts") << "1,2,3,4" << false << QColor();
        QTest::newRow("empty") << "" << false << QColor();
    }
    void stringToColor()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QColor, expected);
        const QColor c = QCommon::StringToColor(text);
        QCOMPARE(c.isValid(), valid);
        if (valid) {
            QCOMPARE(c, expected);
            QCOMPARE(c.alpha(), 255);
        }
    }

    void stringToColorOutOfRange()
    {
        // Must be set before the call. The test also fails if the warning does not come, so the
        // out-of-range 256 has to reach QColor itself.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QColor::setRgb"));
        QVERIFY(!QCommon::StringToColor("256,0,0").isValid());
    }

    void patchPath_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        // A slash is added when the folder does not end with one.
        QTest::newRow("no slash") << "/a/b" << "c.ini" << "/a/b/c.ini";
        QTest::newRow("slash") << "/a/b/" << "c.ini" << "/a/b/c.ini";
        // No slash here: "/c.ini" would turn a relative name into a path from the root.
        QTest::newRow("empty dir") << "" << "c.ini" << "c.ini";
        QTest::newRow("empty file") << "/a" << "" << "/a/";
        // Only the end of the folder is looked at, so a leading slash of the file name is doubled.
        QTest::newRow("file keeps its slash") << "/a" << "/c.ini" << "/a//c.ini";
        QTest::newRow("subdir with slash") << "/app" << "Skin/Blue/" << "/app/Skin/Blue/";
    }
    void patchPath()
    {
        QFETCH(QString, dir);
        QFETCH(QString, file);
        QFETCH(QString, expected);
        QCOMPARE(QCommon::PatchPath(dir, file), expected);
    }

    void validByteLen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<QString>("expected");
        const QString han = QString(10, QChar(0x4E2D)); // ten 3-byte characters
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one surrogate pair, 4 bytes
        // Ten characters of 3 bytes take 30 bytes, so limits of 32 and 30 keep them all.
        QTest::newRow("3-byte fits") << han << 32 << han;
        QTest::newRow("3-byte exact") << han << 30 << han;
        // Nine characters take 27 bytes and a tenth would need 30, so two of the 29 bytes stay
        // unused.
        QTest::newRow("3-byte cut") << han << 29 << han.left(9);
        QTest::newRow("ascii cut") << QString(40, 'a') << 32 << QString(32, 'a');
        // "ab" and the emoji need 2 + 4 = 6 bytes. With 5, the pair is dropped as a whole, not cut
        // in half.
        QTest::newRow("pair not split") << ("ab" + emoji) << 5 << "ab";
        QTest::newRow("pair kept") << ("ab" + emoji) << 6 << ("ab" + emoji);
        // 3 + 4 + 1 = 8 bytes, an exact fit with three character widths mixed.
        QTest::newRow("pair after han") << (han.left(1) + emoji + "x") << 8 << (han.left(1) + emoji + "x");
        QTest::newRow("2-byte not split") << QString::fromUtf8("a\xC3\xA9") << 2 << "a";
        QTest::newRow("zero") << "abc" << 0 << "";
        QTest::newRow("empty") << "" << 10 << "";
    }
    void validByteLen()
    {
        QFETCH(QString, text);
        QFETCH(int, maxBytes);
        QFETCH(QString, expected);
        const QString cut = QCommon::GetValidByteLenString(text, maxBytes);
        QCOMPARE(cut, expected);
        QVERIFY(cut.toUtf8().size() <= maxBytes);
        // A high surrogate at the end would be half of a cut pair. The empty result is handled
        // apart because back() needs at least one character.
        QVERIFY(!cut.isEmpty() ? !cut.back().isHighSurrogate() : true);
    }

    void intToQString()
    {
        QCOMPARE(QCommon::IntToQString(-5), QStringLiteral("-5"));
        QCOMPARE(QCommon::IntToQString(0), QStringLiteral("0"));
        // The smallest int has no positive counterpart, so a conversion that first negates the
        // number would overflow.
        QCOMPARE(QCommon::IntToQString(INT_MIN), QStringLiteral("-2147483648"));
    }

    void convertToIPStr_data()
    {
        QTest::addColumn<uint>("address");
        QTest::addColumn<QByteArray>("expected");
        // From the lowest byte up, 0x0100A8C0 holds C0, A8, 00 and 01, that is 192, 168, 0 and 1.
        QTest::newRow("lowest byte first") << 0x0100A8C0u << QByteArray("192.168.0.1");
        QTest::newRow("widest") << 0xFFFFFFFFu << QByteArray("255.255.255.255");
        QTest::newRow("zero") << 0u << QByteArray("0.0.0.0");
    }
    void convertToIPStr()
    {
        QFETCH(uint, address);
        QFETCH(QByteArray, expected);
        char out[20];
        // The filler makes a byte that was never written recognisable. The widest address takes 15
        // characters and a closing zero, out[0] to out[15], so out[16] must still be X.
        std::memset(out, 'X', sizeof out);
        const unsigned int a = address;
        // The returned length leaves out the closing zero.
        QCOMPARE(QCommon::ConvertToIPStr(a, out), int(expected.size()));
        QCOMPARE(QByteArray(out), expected);
        QCOMPARE(out[16], 'X'); // never more than 16 bytes
    }

    void showMsgInfoBox_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("expected");
        // The flags are a set of bits, 0x400 for OK and 0x400000 for Cancel; the result is the
        // single bit of the button chosen.
        QTest::newRow("both, OK") << 0x400400 << "OK" << 0x400;
        QTest::newRow("both, Cancel") << 0x400400 << "Cancel" << 0x400000;
        // Escape or closing the window counts as Cancel when the box has that button.
        QTest::newRow("both, Escape") << 0x400400 << "escape" << 0x400000;
        QTest::newRow("both, closed") << 0x400400 << "close" << 0x400000;
        QTest::newRow("OK only, OK") << 0x400 << "OK" << 0x400;
        // With OK as the sole button, dismissing the box also returns OK, so the caller cannot
        // tell the two apart.
        QTest::newRow("OK only, Escape") << 0x400 << "escape" << 0x400;
        QTest::newRow("OK only, closed") << 0x400 << "close" << 0x400;
    }
    void showMsgInfoBox()
    {
        QFETCH(int, flags);
        QFETCH(QString, action);
        QFETCH(int, expected);
        answerNextBox(action);
        QCOMPARE(QCommon::ShowMsgInfo(nullptr, QStringLiteral("Delete?"), flags), expected);
    }

    void showMsgInfoBoxLooks()
    {
        QString title, text;
        QStringList buttons;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // The lambda may refer to locals because ShowMsgInfo() returns after the box has closed.
        // It copies the values out, as the box is not there to ask afterwards.
        answerNextBox("close", [&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
        });
        QCommon::ShowMsgInfo(nullptr, QStringLiteral("Saved."), 0x400400);
        QCOMPARE(title, QStringLiteral("Message"));
        QCOMPARE(text, QStringLiteral("Saved."));
        QCOMPARE(icon, QMessageBox::Information);
        // The order of the buttons depends on the platform's style, so it is taken out of the
        // comparison.
        buttons.sort();
        QCOMPARE(buttons, QStringList({"Cancel", "OK"}));
    }

    void showMsgInfoHook()
    {
        QWidget parent;
        QWidget* seenParent = nullptr;
        QString seenText;
        int seenFlags = 0;
        // The hook answers in place of the box, so no timer is needed here, and its return value
        // must come back from ShowMsgInfo() unchanged.
        auto old = QCommon::SetShowMsgInfoHook([&](QWidget* p, const QString& t, int f) {
            seenParent = p;
            seenText = t;
            seenFlags = f;
            return QCommon::MsgCancel;
        });
        QCOMPARE(QCommon::ShowMsgInfo(&parent, "Sure?", 0x400400), 0x400000);
        QCOMPARE(seenParent, &parent);
        QCOMPARE(seenText, QStringLiteral("Sure?"));
        QCOMPARE(seenFlags, 0x400400);
        QCommon::SetShowMsgInfoHook(old);
    }

    void fileDialogHookSeesEveryKind()
    {
        QWidget parent;
        QList<QCommon::FileDialogKind> kinds;
        QStringList seen;
        auto old = QCommon::SetFileDialogHook([&](QCommon::FileDialogKind kind, QWidget* p, const QString& caption,
                                                  const QString& dir, const QString& filter) {
            kinds << kind;
            // The leading 1 in the expected texts means that the parent arrived unchanged. The
            // three strings go into one arg() call, so a percent sign in one of them would not be
            // taken as a place for the next.
            seen << QStringLiteral("%1|%2|%3|%4").arg(p == &parent).arg(caption, dir, filter);
            return kind == QCommon::FileDialogKind::Open ? QStringLiteral("/tmp/a.wav") : QString();
        });
        QCOMPARE(QCommon::GetOpenFileName(&parent, "Open", "/opt", "Wave (*.wav)"), QStringLiteral("/tmp/a.wav"));
        QCOMPARE(QCommon::GetSaveFileName(&parent, "Save", "/srv", "All (*)"), QString());
        // This call takes no filter, so the hook gets an empty one and the expected text ends with
        // a bar.
        QCOMPARE(QCommon::GetExistingDirectory(&parent, "Folder", "/var"), QString());
        QCommon::SetFileDialogHook(old);
        QCOMPARE(kinds, QList<QCommon::FileDialogKind>({QCommon::FileDialogKind::Open, QCommon::FileDialogKind::Save,
                                                        QCommon::FileDialogKind::Folder}));
        QCOMPARE(seen, QStringList({"1|Open|/opt|Wave (*.wav)", "1|Save|/srv|All (*)", "1|Folder|/var|"}));
    }

    void dateEditRange()
    {
        QDateEdit edit;
        QCommon::SetDateEditCtrlRange(&edit);
        QCOMPARE(edit.minimumDate(), QDate(2000, 1, 1));
        QCOMPARE(edit.maximumDate(), QDate(2037, 12, 31));
        // A date outside the range is not refused but moved to the nearest limit, one day away in
        // both cases here.
        edit.setDate(QDate(1999, 12, 31));
        QCOMPARE(edit.date(), QDate(2000, 1, 1));
        edit.setDate(QDate(2038, 1, 1));
        QCOMPARE(edit.date(), QDate(2037, 12, 31));
        edit.setDate(QDate::currentDate());
        QCOMPARE(edit.date(), QDate::currentDate());
        // Nothing to compare: a null editor must simply be accepted, and a crash would fail the
        // test.
        QCommon::SetDateEditCtrlRange(nullptr);
    }

    void calendarLanguage_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("language");
        // Stored codes have their own numbering, so they have to be translated, not cast to
        // QLocale::Language. Codes without a language of their own, such as 9999 and -1, give
        // English.
        QTest::newRow("31 English") << 31 << int(QLocale::English);
        QTest::newRow("25 Chinese") << 25 << int(QLocale::Chinese);
        QTest::newRow("42 German") << 42 << int(QLocale::German);
        QTest::newRow("59 Japanese") << 59 << int(QLocale::Japanese);
        QTest::newRow("96 Russian") << 96 << int(QLocale::Russian);
        QTest::newRow("111 Spanish") << 111 << int(QLocale::Spanish);
        QTest::newRow("75 is not Qt 6 English here") << 75 << int(QLocale::English);
        QTest::newRow("unknown") << 9999 << int(QLocale::English);
        QTest::newRow("negative") << -1 << int(QLocale::English);
    }
    void calendarLanguage()
    {
        QFETCH(int, stored);
        QFETCH(int, language);
        QCOMPARE(int(QCommon::CalendarLanguage(stored)), language);
    }

    void initCalendarLanguage()
    {
        const int old = QCommon::CalendarLanCode();
        // The starting value is 31, English in the rows above. This holds as long as tests that
        // change the code put it back, as this one does below.
        QCOMPARE(old, 31);
        // Set before InitCalendarLanguage(), which applies the code current at the time of its
        // call.
        QCommon::SetCalendarLanCode(37);
        QDateEdit edit;
        QCommon::InitCalendarLanguage(&edit);
        // Checked first, because QDateEdit has no calendar widget to return while its popup is
        // off.
        QVERIFY(edit.calendarPopup());
        QVERIFY(edit.calendarWidget());
        QCOMPARE(edit.calendarWidget()->locale().language(), QLocale::French);
        QCommon::SetCalendarLanCode(old);
        QCommon::InitCalendarLanguage(nullptr);
    }

    void postMessageToRegisteredReceiver()
    {
        Receiver r;
        // Registration has to come before posting; the refusal of others is tested further down.
        QCommon::RegisterMessageReceiver(&r);
        QCommon::PostMessage(&r, MsgDevConnectInfoChange, 1001, 1);
        QCommon::PostMessage(&r, MsgVideoWndRefresh, 3, 0x10100);
        QCommon::PostMessage(&r, MsgPlayAlarmSound, 0, 0);
        QVERIFY(r.got.isEmpty()); // posted, not sent
        // Delivers what is queued for this receiver at once, without running an event loop.
        QCoreApplication::sendPostedEvents(&r);
        // Plain numbers instead of the constants, so that renumbering a message makes the test
        // fail.
        const QList<Posted> expected{{107, 1001, 1}, {112, 3, 0x10100}, {137, 0, 0}};
        QCOMPARE(r.got, expected);
    }

    void postMessageFromWorkerArrivesOnReceiverThread()
    {
        Receiver r;
        QCommon::RegisterMessageReceiver(&r);
        // The worker may use r by reference because wait() below ends it before r goes out of
        // scope.
        QThread* worker = QThread::create([&r] {
            for (quint32 i = 0; i < 100; ++i)
                QCommon::PostMessage(&r, MsgAddReloginDev, i, 0);
        });
        worker->start();
        // This thread runs no event loop while it waits, so all 100 messages are still queued when
        // the worker is gone.
        worker->wait();
        delete worker;
        QCoreApplication::sendPostedEvents(&r);
        QCOMPARE(r.got.size(), 100);
        for (int i = 0; i < 100; ++i)
            QCOMPARE(r.got.at(i).wParam, quint32(i)); // in the order of posting
        // The handler ran on the thread the receiver lives in, although another thread posted.
        QCOMPARE(r.threads.first(), QThread::currentThreadId());
    }

    void postMessageRefusesUnknownReceivers()
    {
        // A null receiver must be ignored without a crash.
        QCommon::PostMessage(nullptr, MsgPlayAlarmSound, 0, 0);

        Receiver stranger;
        QCommon::PostMessage(&stranger, MsgPlayAlarmSound, 0, 0);
        // Without this flush the empty list would prove nothing, as a queued message would not
        // have arrived yet either.
        QCoreApplication::sendPostedEvents(&stranger);
        QVERIFY(stranger.got.isEmpty());

        Receiver left;
        QCommon::RegisterMessageReceiver(&left);
        // Once taken off the list, a receiver is treated like the stranger above, even though the
        // object still exists.
        QCommon::UnregisterMessageReceiver(&left);
        QCommon::PostMessage(&left, MsgPlayAlarmSound, 0, 0);
        QCoreApplication::sendPostedEvents(&left);
        QVERIFY(left.got.isEmpty());
    }

    void postMessageSink()
    {
        QList<Posted> seen;
        QList<QObject*> receivers;
        // The sink takes the messages over: the flush below shows that even a registered receiver
        // gets none while it is set.
        auto old = QCommon::SetPostMessageSink([&](QObject* r, quint32 m, quint32 w, quint32 l) {
            receivers << r;
            seen << Posted{m, w, l};
        });
        Receiver r;
        QCommon::RegisterMessageReceiver(&r);
        QCommon::PostMessage(&r, MsgCameraStateChange, 10010003, 1);
        // The sink also sees a message for a null receiver, so it comes before the check that
        // refuses unknown ones.
        QCommon::PostMessage(nullptr, MsgAlarmWndOpen, 0, 0);
        QCommon::SetPostMessageSink(old);
        QCoreApplication::sendPostedEvents(&r);
        QVERIFY(r.got.isEmpty());
        QCOMPARE(seen, (QList<Posted>{{120, 10010003, 1}, {110, 0, 0}}));
        QCOMPARE(receivers, (QList<QObject*>{&r, nullptr}));
    }

    void paneRefreshCode_data()
    {
        QTest::addColumn<uint>("code");
        QTest::addColumn<uint>("wall");
        QTest::addColumn<bool>("repaint");
        QTest::addColumn<bool>("clear");
        QTest::newRow("0") << 0u << 0u << false << false;
        QTest::newRow("2") << 2u << 2u << false << false;
        QTest::newRow("0x100") << 0x100u << 0u << true << false;
        // The low bits name the wall and 0x100 asks for a repaint, so 0x101 is wall 1 with a
        // repaint.
        QTest::newRow("0x101") << 0x101u << 1u << true << false;
        QTest::newRow("0x102") << 0x102u << 2u << true << false;
        QTest::newRow("0x10000") << 0x10000u << 0u << false << true;
        // The flags are independent: 0x10000 clears the message, 0x100 repaints, and wall 0 is
        // left.
        QTest::newRow("0x10100") << 0x10100u << 0u << true << true;
        // The repaint test looks at the single bit 0x100, not at whether the code is large enough,
        // and 0x200 does not leak into the wall number either.
        QTest::newRow("0x200 is no repaint") << 0x200u << 0u << false << false;
    }
    void paneRefreshCode()
    {
        QFETCH(uint, code);
        QFETCH(uint, wall);
        QFETCH(bool, repaint);
        QFETCH(bool, clear);
        QCOMPARE(PaneRefreshCodeWall(code), wall);
        QCOMPARE(PaneRefreshCodeRepaints(code), repaint);
        QCOMPARE(PaneRefreshCodeClearsMsg(code), clear);
    }
};

// Makes a QApplication, which the boxes and date editors above cannot do without.
QTEST_MAIN(tst_QCommon)
#include "tst_QCommon.moc"
