/*
 * Checks a text label that turns red and underlined under the pointer, and white and plain again
 * when the pointer leaves. The label is never shown: the tests send it enter and leave through
 * PointerEvents and read its palette and font instead of painted pixels.
 */
#include "QLinkLabel.h"

#include "PointerEvents.h"

#include <QApplication>
#include <QEnterEvent>
#include <QScrollBar>
#include <QtTest>

class tst_QLinkLabel : public QObject
{
    Q_OBJECT
private slots:
    void readOnlyTransparentText();
    void hover_data();
    void hover();
    void setTextGoesBackToTheNormalColour();
};

static QColor textColour(const QLinkLabel& label, QPalette::ColorGroup group = QPalette::Active)
{
    return label.palette().color(group, QPalette::Text);
}

void tst_QLinkLabel::readOnlyTransparentText()
{
    QLinkLabel label;
    QVERIFY(label.isReadOnly());
    QCOMPARE(label.frameShape(), QFrame::NoFrame);
    QCOMPARE(label.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(label.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(label.textInteractionFlags(), Qt::NoTextInteraction);
    // A scroll area's contents lie in its viewport, a child widget that can have a cursor of its
    // own, so the hand has to be found there.
    QCOMPARE(label.viewport()->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(label.normalTextColor(), QColor(Qt::white));
    QCOMPARE(label.hoverTextColor(), QColor(Qt::red));
}

void tst_QLinkLabel::hover_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("lights");
    QTest::newRow("with text") << "Device Login: hall" << true;
    // With nothing to click, the label must stay white and without underline even while the
    // pointer is over it.
    QTest::newRow("empty") << "" << false;
}

void tst_QLinkLabel::hover()
{
    QFETCH(QString, text);
    QFETCH(bool, lights);
    QLinkLabel label;
    label.setText(text);
    QCOMPARE(textColour(label), QColor(Qt::white));

    PointerEvents::Enter(&label);
    // Qt draws with the group that fits the window's state, so a colour set for Active alone would
    // be lost in an inactive window.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(textColour(label, group), lights ? QColor(Qt::red) : QColor(Qt::white));
    QCOMPARE(label.font().underline(), lights);

    PointerEvents::Leave(&label);
    QCOMPARE(textColour(label), QColor(Qt::white));
    QVERIFY(!label.font().underline());
}

void tst_QLinkLabel::setTextGoesBackToTheNormalColour()
{
    QLinkLabel label;
    label.setText(QStringLiteral("first"));
    PointerEvents::Enter(&label);
    QCOMPARE(textColour(label), QColor(Qt::red));
    // No leave event comes in between: the new text alone must end the hover colour.
    label.setText(QStringLiteral("second"));
    QCOMPARE(textColour(label), QColor(Qt::white));
    QCOMPARE(label.toPlainText(), QStringLiteral("second"));
}

QTEST_MAIN(tst_QLinkLabel)
#include "tst_QLinkLabel.moc"
