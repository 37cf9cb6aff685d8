/*
 * Drives the channel-name dialog through its real child widgets: the tests type into the new-name
 * field, click OK or Cancel, then read the dialog result and getNewChnlName. Form finds the
 * widgets, and init installs a message hook that stores warnings in m_boxes instead of showing
 * them, until cleanup removes it. The main rule under test is the limit of 32 UTF-8 bytes, applied
 * while editing and again on OK.
 */
#include "QChangeChannelNameDlg.h"

#include "LegibilityCheck.h"
#include "QCommon.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

const QString kThreeBytes = QStringLiteral("\u6444"); // one character of three UTF-8 bytes
// It takes two QChars, a surrogate pair, so typing it QChar by QChar delivers it in halves.
const QString kFourBytes = QStringLiteral("\U0001F600");

struct Form
{
    // A widget whose object name is not found leaves a null pointer here. The dialog owns the
    // widgets, so a Form must not be used after its dialog is gone.
    explicit Form(QChangeChannelNameDlg& dialog)
        : oldName(dialog.findChild<QLineEdit*>(QStringLiteral("txtOldName")))
        , newName(dialog.findChild<QLineEdit*>(QStringLiteral("txtNewName")))
        , ok(dialog.findChild<QPushButton*>(QStringLiteral("btnOK")))
        , cancel(dialog.findChild<QPushButton*>(QStringLiteral("btnCancel")))
    {
    }
    QLineEdit* oldName;
    QLineEdit* newName;
    QPushButton* ok;
    QPushButton* cancel;
};

} // namespace

class tst_QChangeChannelNameDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LegibilityCheck::UseProgramLook(); }
    void init()
    {
        m_boxes.clear();
        // The lambda captures this, so the hook has to be taken out again before the test object
        // goes. Returning flags hands the caller back its own button mask as the answer.
        QCommon::SetShowMsgInfoHook([this](QWidget*, const QString& text, int flags) {
            m_boxes.append(text);
            return flags;
        });
    }
    void cleanup() { QCommon::SetShowMsgInfoHook({}); }

    void showsTheOldNameInBothFields()
    {
        QChangeChannelNameDlg dialog(QStringLiteral("Gate"));
        Form form(dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Modify Channel Name"));
        QCOMPARE(dialog.size(), QSize(442, 160));
        QCOMPARE(form.oldName->text(), QStringLiteral("Gate"));
        QVERIFY(!form.oldName->isEnabled());
        QCOMPARE(form.newName->text(), QStringLiteral("Gate"));
        QVERIFY(form.newName->isEnabled());
        // The field already holds a name, but the getter stays empty until OK has been clicked.
        QVERIFY(dialog.getNewChnlName().isEmpty());
    }

    void legibleWithA32ByteName()
    {
        // The name is exactly 32 characters of one byte each, the longest ASCII name that typing
        // allows.
        QChangeChannelNameDlg dialog(QStringLiteral("Warehouse loading bay camera 032"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ZORV_VERIFY_LEGIBLE(&dialog);
        ZORV_VERIFY_SPACED(&dialog);
    }

    // Typing is cut at 32 UTF-8 bytes, a character that would cross the border dropped whole.
    void typingStopsAt32Bytes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        const QString ten = kThreeBytes.repeated(10);
        // Ten characters make 30 bytes. An eleventh would need 33, a four-byte one 34, while "ab"
        // fills the limit exactly and the "c" after it is dropped.
        QTest::newRow("no eleventh 3-byte character") << ten + kThreeBytes << ten;
        QTest::newRow("two more 1-byte characters") << ten + QStringLiteral("abc") << ten + QStringLiteral("ab");
        QTest::newRow("no 4-byte character at 30 bytes") << ten + kFourBytes << ten;
        QTest::newRow("32 ASCII characters fit") << QStringLiteral("a").repeated(32) << QStringLiteral("a").repeated(32);
    }
    void typingStopsAt32Bytes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QChangeChannelNameDlg dialog(QString{});
        Form form(dialog);
        // One QChar per insert, as keys would deliver them, so the limit is applied at each step
        // and not once to the whole text.
        for (const QChar c : typed)
            form.newName->insert(QString(c));
        QCOMPARE(form.newName->text(), shown);
        QCOMPARE(form.newName->cursorPosition(), shown.size());
    }

    void okChecksTheName_data()
    {
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<QString>("typed"); // replaces the new-name text unless it is null
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");

        // 32 characters but 96 bytes: a limit counted in characters would let this name pass.
        const QString longOld = kThreeBytes.repeated(32);
        QTest::newRow("unchanged") << QStringLiteral("Gate") << QString() << true << QString();
        QTest::newRow("spaces around text kept") << QStringLiteral("Gate") << QStringLiteral(" a ") << true << QString();
        QTest::newRow("ASCII spaces") << QStringLiteral("Gate") << QStringLiteral("   ") << false
                                      << QStringLiteral("Channel name can not be empty!");
        QTest::newRow("ideographic and ASCII spaces") << QStringLiteral("Gate") << QStringLiteral("\u3000 \u3000")
                                                      << false << QStringLiteral("Channel name can not be empty!");
        // QStringLiteral("") is empty but not null, so it does replace the text; the null
        // QString() of other rows leaves the old name in place.
        QTest::newRow("empty") << QStringLiteral("Gate") << QStringLiteral("") << false
                               << QStringLiteral("Channel name can not be empty!");
        QTest::newRow("long old name unedited") << longOld << QString() << false
                                                << QStringLiteral("Channel name: length can not be more than 32 bytes.");
    }
    void okChecksTheName()
    {
        QFETCH(QString, oldName);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        QChangeChannelNameDlg dialog(oldName);
        Form form(dialog);
        // The old name shows uncut, even when it needs more than 32 bytes.
        QCOMPARE(form.newName->text(), oldName);
        if (!typed.isNull())
            form.newName->setText(typed);
        const QString expectedName = form.newName->text();

        QTest::mouseClick(form.ok, Qt::LeftButton);
        // A new dialog already has the result Rejected, so for refused names it is the text in
        // m_boxes that shows OK was handled.
        QCOMPARE(dialog.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(m_boxes, message.isEmpty() ? QStringList() : QStringList{message});
        // The getter returns the field's text even after a refusal, with surrounding spaces kept.
        QCOMPARE(dialog.getNewChnlName(), expectedName);
    }

    void editingALongNameCutsIt()
    {
        QChangeChannelNameDlg dialog(kThreeBytes.repeated(32));
        Form form(dialog);
        form.newName->end(false);
        // Backspace leaves 31 characters, 93 bytes. This first edit brings the limit into force
        // and cuts the text to ten characters, 30 bytes.
        form.newName->backspace();
        QCOMPARE(form.newName->text(), kThreeBytes.repeated(10));
    }

    void cancelRejects()
    {
        QChangeChannelNameDlg dialog(QStringLiteral("Gate"));
        Form form(dialog);
        // Starting from Accepted makes the later Rejected a proof that the Cancel click set it.
        dialog.setResult(QDialog::Accepted);
        QTest::mouseClick(form.cancel, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.getNewChnlName().isEmpty());
    }

private:
    // Message texts since the last init, in the order they were raised.
    QStringList m_boxes;
};

QTEST_MAIN(tst_QChangeChannelNameDlg)
#include "tst_QChangeChannelNameDlg.moc"
