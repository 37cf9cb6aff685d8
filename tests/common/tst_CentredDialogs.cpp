/*
 * Checks the placement first as plain arithmetic on rectangles, then with real modal dialogs on
 * the screen. For the second part shownGeometry() picks the QCommon call for a kind, and
 * shownDialogGeometry() starts a timer before making that call. The call blocks until the dialog
 * closes, so the timer, run by the dialog's own event loop, has to measure the dialog and reject
 * it. The test then compares the two centres.
 */
#include "QCentredPlacement.h"
#include "QCommon.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

using ShowDialog = std::function<void(QWidget* speaksFor)>;

// Where the modal dialog that `show` opens for the widget stands once it is on screen; it is then
// closed.
template <class Dialog>
QRect shownDialogGeometry(QWidget* speaksFor, const ShowDialog& show)
{
    // Stays empty when the call returns without having shown a dialog; the test checks for that
    // first.
    QRect seen;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // A dialog can be the active modal widget before its native window is on the screen, when
        // its position may not be final. Such a tick does nothing and the next one looks again.
        if (!dialog || !dialog->windowHandle() || !dialog->windowHandle()->isExposed())
            return;
        // The geometry is read before reject(), which ends the dialog's loop and lets show() below
        // return.
        timer.stop();
        seen = dialog->geometry();
        dialog->reject();
    });
    timer.start(10);
    show(speaksFor);
    return seen;
}

QRect shownGeometry(const QString& kind, QWidget* speaksFor)
{
    if (kind == QLatin1String("message box"))
        return shownDialogGeometry<QMessageBox>(speaksFor, [](QWidget* w) {
            QCommon::ShowMsgInfo(w, QStringLiteral("The trade type is empty!"), QCommon::MsgOk | QCommon::MsgCancel);
        });
    if (kind == QLatin1String("open file"))
        return shownDialogGeometry<QFileDialog>(speaksFor, [](QWidget* w) {
            QCommon::GetOpenFileName(w, QStringLiteral("Open Wave File"), QDir::tempPath(),
                                     QStringLiteral("Wave File (*.wav)"));
        });
    if (kind == QLatin1String("save file"))
        return shownDialogGeometry<QFileDialog>(speaksFor, [](QWidget* w) {
            QCommon::GetSaveFileName(w, QStringLiteral("Save"), QDir::tempPath(), QString());
        });
    // A kind not matched above, "folder" in the rows, ends here.
    return shownDialogGeometry<QFileDialog>(speaksFor, [](QWidget* w) {
        QCommon::GetExistingDirectory(w, QStringLiteral("Snapshot folder"), QDir::tempPath());
    });
}

std::unique_ptr<QDialog> frameless(const QRect& geometry)
{
    auto window = std::make_unique<QDialog>();
    window->setWindowFlags(Qt::FramelessWindowHint);
    window->setGeometry(geometry);
    return window;
}

} // namespace

class tst_CentredDialogs : public QObject
{
    Q_OBJECT

private slots:
    void cornerCentresAndStaysOnTheScreen_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("corner");
        const QRect screen(0, 0, 1920, 1080);
        // 300 + (800 - 200) / 2 = 600 and 200 + (600 - 100) / 2 = 450.
        QTest::newRow("middle") << QRect(300, 200, 800, 600) << QSize(200, 100) << screen << QPoint(600, 450);
        // (801 - 200) / 2 is 300.5 and is rounded down to 300.
        QTest::newRow("odd sizes") << QRect(0, 0, 801, 601) << QSize(200, 101) << screen << QPoint(300, 250);
        // Centred, x would be 1800 + 50 = 1850; the box must end at 1920, so x becomes 1920 - 300
        // = 1620.
        QTest::newRow("window off the right edge")
            << QRect(1800, 200, 400, 300) << QSize(300, 100) << screen << QPoint(1620, 300);
        // Centred, y would be -500 + 200 = -300, so it is raised to 0.
        QTest::newRow("window above the top") << QRect(100, -500, 400, 600) << QSize(300, 200) << screen
                                              << QPoint(150, 0);
        // No position fits, so the top left corner is kept visible and the box runs over on the
        // right and below.
        QTest::newRow("box larger than the area")
            << QRect(0, 0, 400, 300) << QSize(2000, 1200) << screen << QPoint(0, 0);
        // Centred, x would be -50; the area starts at 60, not at 0.
        QTest::newRow("area beside the panel")
            << QRect(0, 0, 200, 200) << QSize(300, 100) << QRect(60, 0, 1860, 1080) << QPoint(60, 50);
        // An empty area sets no limits, so the negative x of -400 + 50 = -350 stays.
        QTest::newRow("no screen") << QRect(-400, 0, 200, 200) << QSize(100, 100) << QRect() << QPoint(-350, 50);
    }
    void cornerCentresAndStaysOnTheScreen()
    {
        QFETCH(QRect, window);
        QFETCH(QSize, box);
        QFETCH(QRect, available);
        QFETCH(QPoint, corner);
        QCOMPARE(QCentredPlacement::CentredOn(window, box, available), corner);
    }

    // The shown message box or file dialog over the window it speaks for: a shown frameless window,
    // or a dialog that is still hidden (filling itself before it is shown) and speaks through its
    // shown owner.
    void shownDialogIsCentredOnItsWindow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("throughHiddenChild");
        for (const char* kind : {"message box", "open file", "save file", "folder"}) {
            QTest::addRow("%s, shown window", kind) << QString::fromLatin1(kind) << false;
            QTest::addRow("%s, hidden dialog of a shown window", kind) << QString::fromLatin1(kind) << true;
        }
    }
    void shownDialogIsCentredOnItsWindow()
    {
        QFETCH(QString, kind);
        QFETCH(bool, throughHiddenChild);
        auto window = frameless(QRect(700, 300, 900, 640));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Its parent, the shown window, deletes it. Its own centre is far from the parent's, so a
        // dialog centred on the hidden one would fail the check.
        auto* hidden = new QDialog(window.get());
        hidden->setGeometry(0, 0, 300, 200);
        const QRect shown = shownGeometry(kind, throughHiddenChild ? hidden : window.get());
        QVERIFY(!shown.isEmpty());
        // One pixel of play, as halving odd sizes rounds.
        QVERIFY2(qAbs(shown.center().x() - window->geometry().center().x()) <= 1 &&
                     qAbs(shown.center().y() - window->geometry().center().y()) <= 1,
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5").arg(kind).arg(shown.x()).arg(shown.y())
                                .arg(shown.width()).arg(shown.height())));
    }
};

QTEST_MAIN(tst_CentredDialogs)
#include "tst_CentredDialogs.moc"
