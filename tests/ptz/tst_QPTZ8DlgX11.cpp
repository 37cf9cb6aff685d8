// The PTZ pad of the shown main window on a real X server: Lock floats it as a window of its own
// where it stood docked, and Lock again puts it back into the right bar.
#include "PtzFixture.h"

#include "QRightBarDevList.h"

#include <QPushButton>
#include <QWindow>

class tst_QPTZ8DlgX11 : public QObject
{
    Q_OBJECT

    PtzFixture p;

    static QPushButton* buttonOf(const QWidget* panel, const QString& toolTip)
    {
        for (QPushButton* b : panel->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
            if (b->toolTip() == toolTip)
                return b;
        }
        return nullptr;
    }

private slots:
    void init() { p.setUp(); }
    void cleanup() { p.tearDown(); }

    void lockFloatsThePadWhereItWasDocked_data()
    {
        QTest::addColumn<QString>("expand");
        QTest::newRow("all collapsed") << QString();
        QTest::newRow("pad expanded") << "pad";
        QTest::newRow("device list expanded above it") << "device list";
    }
    void lockFloatsThePadWhereItWasDocked()
    {
        QFETCH(QString, expand);
        QZorvClientDlg* main = p.f.dlg();
        main->move(120, 90); // away from the screen's corner, where a docked position would land
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QPushButton* lock = buttonOf(p.pad(), QStringLiteral("Lock"));
        QVERIFY(lock);
        if (expand == QLatin1String("pad"))
            buttonOf(p.pad(), QStringLiteral("Deploy"))->click();
        else if (expand == QLatin1String("device list"))
            buttonOf(main->GetRightBar()->DevListPanel(), QStringLiteral("Deploy"))->click();
        const QRect docked(p.pad()->mapToGlobal(QPoint(0, 0)), p.pad()->size());
        QVERIFY2(docked.x() > 120 && docked.y() > 90, qPrintable(QStringLiteral("%1,%2").arg(docked.x()).arg(docked.y())));

        lock->click();
        QVERIFY(p.pad()->isWindow());
        QVERIFY(QTest::qWaitForWindowExposed(p.pad()));
        QTRY_COMPARE(p.pad()->windowHandle()->position(), docked.topLeft());
        QCOMPARE(p.pad()->mapToGlobal(QPoint(0, 0)), docked.topLeft());

        lock->click();
        QVERIFY(!p.pad()->isWindow());
        QVERIFY(p.pad()->isVisible());
        QVERIFY(main->rect().contains(QRect(p.pad()->mapTo(main, QPoint(0, 0)), p.pad()->size())));
    }
};

QTEST_MAIN(tst_QPTZ8DlgX11)
#include "tst_QPTZ8DlgX11.moc"
