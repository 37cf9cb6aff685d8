#pragma once

// A window as the operator sees it: the build's default skin and settings file in a test's
// application folder, the program's look (LegibilityCheck), the window shown on the X server with
// its picture kept in the test's scratch folder; and the one thing LegibilityCheck leaves to the
// forms: push buttons, check boxes, and labels, of one window drawn at one font size, check boxes at
// the program's, buttons and labels below it only where a text needs it.

#include "LegibilityCheck.h"
#include "QFormFont.h"
#include "QSystemInfo.h"
#include "QTextRoom.h"
#include "Singleton.h"
#include "SkinnedAppDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QWidget>

namespace OnScreenWindow {

// Copies the build's default skin and settings file into the application folder; the settings are
// read again from there.
inline void UseDefaultSkin(const QString& appDir)
{
    SkinnedAppDir::copyInto(appDir);
    Singleton<QSystemInfo>::unInstance();
}

// The look of a window test: the default skin in the fixture's application folder, the program's
// font and style sheet.
inline void UseSkinAndLook(const QString& appDir)
{
    UseDefaultSkin(appDir);
    LegibilityCheck::UseProgramLook();
}

// 32 bytes, the longest name a device or channel can have.
inline QString LongestName()
{
    return QStringLiteral("Warehouse loading bay north 12AB");
}

// The channel names of a device, the first of them the longest a name can be.
inline QStringList ChannelNames(int count)
{
    QStringList names;
    for (int c = 0; c < count; ++c)
        names << (c == 0 ? LongestName() : QStringLiteral("Camera %1").arg(c + 1));
    return names;
}

// Keeps the shown widget's picture as <name>.png in the scratch folder.
inline bool KeepPicture(QWidget* widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("ZORV_TEST_SCRATCH") + QStringLiteral("/pictures");
    QDir().mkpath(dir);
    return widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Shows the window at its place and keeps its picture as <name>.png in the scratch folder.
inline bool ShowAndKeepPicture(QWidget* window, const QString& name)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    QCoreApplication::processEvents(); // fits that wait for the next turn of the event loop
    return KeepPicture(window, name);
}

// The kind of control whose font size must agree across a window, or nothing.
inline const char* SizeKind(const QWidget* w)
{
    if (qobject_cast<const QPushButton*>(w))
        return "buttons";
    if (qobject_cast<const QCheckBox*>(w))
        return "check boxes";
    if (const auto* label = qobject_cast<const QLabel*>(w); label && !label->text().isEmpty())
        return "labels";
    return nullptr;
}

// Shown named push buttons, check boxes and labels of the window at more than one font size.
inline QStringList MixedFontSizes(const QWidget* window)
{
    QMap<QString, QMap<int, QStringList>> kinds;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (const char* kind = SizeKind(w))
            kinds[QLatin1String(kind)][QFontInfo(w->font()).pixelSize()] << w->objectName();
    }
    QStringList mixed;
    for (auto kind = kinds.cbegin(); kind != kinds.cend(); ++kind) {
        if (kind->size() <= 1)
            continue;
        QStringList sizes;
        for (auto it = kind->cbegin(); it != kind->cend(); ++it)
            sizes << QStringLiteral("%1 px: %2").arg(it.key()).arg(it.value().join(QLatin1Char(',')));
        mixed << QStringLiteral("%1 at %2").arg(kind.key(), sizes.join(QStringLiteral(" / ")));
    }
    return mixed;
}

// Shown named check boxes drawn below the program's font size: a check box grows to its text rather
// than shrinking it.
inline QStringList ShrunkCheckBoxes(const QWidget* window)
{
    const int program = QFontInfo(QApplication::font()).pixelSize();
    QStringList shrunk;
    for (const QCheckBox* box : window->findChildren<QCheckBox*>()) {
        if (box->isVisible() && !box->objectName().isEmpty() && QFontInfo(box->font()).pixelSize() < program)
            shrunk << QStringLiteral("%1 at %2 px").arg(box->objectName()).arg(QFontInfo(box->font()).pixelSize());
    }
    if (shrunk.isEmpty())
        return {};
    return {QStringLiteral("check boxes below the program's %1 px: %2").arg(program).arg(shrunk.join(QLatin1Char(',')))};
}

// Shown named push buttons and labels drawn below the program's font size although, kind by kind,
// every one of them would hold its text at the program's size (one that a layout places in the
// widest room the layout may give it): a text shrinks only when it must.
inline QStringList NeedlesslyShrunk(const QWidget* window)
{
    QFont program = QApplication::font();
    program.setPixelSize(QFontInfo(program).pixelSize());
    const QFontMetrics atProgramSize(program);
    QMap<QString, QStringList> shrunk;
    QSet<QString> mustShrink;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        const char* kind = SizeKind(w);
        if (!kind || qobject_cast<const QCheckBox*>(w) || !w->isVisible() || w->objectName().isEmpty()
            || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QString text = QTextRoom::OneLineText(w);
        int room = QTextRoom::Room(w);
        if (text.isEmpty() || room < 0)
            continue;
        if (QFormFont::PlacedByLayout(w))
            room += qMax(0, w->maximumWidth() - w->width());
        if (atProgramSize.horizontalAdvance(text) > room)
            mustShrink << QLatin1String(kind);
        const int pixels = QFontInfo(w->font()).pixelSize();
        if (pixels < program.pixelSize())
            shrunk[QLatin1String(kind)] << QStringLiteral("%1 at %2 px").arg(w->objectName()).arg(pixels);
    }
    QStringList faults;
    for (auto it = shrunk.cbegin(); it != shrunk.cend(); ++it) {
        if (!mustShrink.contains(it.key()))
            faults << QStringLiteral("%1 below the program's %2 px though all fit at it: %3")
                          .arg(it.key())
                          .arg(program.pixelSize())
                          .arg(it.value().join(QLatin1Char(',')));
    }
    return faults;
}

// Every mix of font sizes and every needlessly shrunk text of the shown window.
inline QStringList FontSizeFaults(const QWidget* window)
{
    return MixedFontSizes(window) + ShrunkCheckBoxes(window) + NeedlesslyShrunk(window);
}

} // namespace OnScreenWindow

// Fails the test with every fault of the shown window and of the font sizes in it.
#define ZORV_VERIFY_ON_SCREEN(window)                                                                        \
    do {                                                                                                     \
        const QStringList faults_ = LegibilityCheck::Faults(window) + OnScreenWindow::FontSizeFaults(window); \
        QVERIFY2(faults_.isEmpty(), qPrintable(faults_.join(QStringLiteral("\n"))));                         \
    } while (false)
