#pragma once

// A window as the operator sees it: the build's default skin and settings file in a test's
// application folder, the program's look (LegibilityCheck), the window shown on the X server with
// its picture kept in the test's scratch folder; and the one thing LegibilityCheck leaves to the
// forms: push buttons, and labels, of one window drawn at one font size.

#include "LegibilityCheck.h"
#include "QSystemInfo.h"
#include "Singleton.h"
#include "SkinnedAppDir.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QMap>
#include <QPushButton>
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

// Shown push buttons, and shown named labels, of the window at more than one font size.
inline QStringList MixedFontSizes(const QWidget* window)
{
    QMap<int, QStringList> buttons;
    QMap<int, QStringList> labels;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const int pixels = QFontInfo(w->font()).pixelSize();
        if (qobject_cast<const QPushButton*>(w))
            buttons[pixels] << w->objectName();
        else if (const auto* label = qobject_cast<const QLabel*>(w); label && !label->text().isEmpty())
            labels[pixels] << w->objectName();
    }
    QStringList mixed;
    for (const auto* kind : {&buttons, &labels}) {
        if (kind->size() <= 1)
            continue;
        QStringList sizes;
        for (auto it = kind->cbegin(); it != kind->cend(); ++it)
            sizes << QStringLiteral("%1 px: %2").arg(it.key()).arg(it.value().join(QLatin1Char(',')));
        mixed << QStringLiteral("%1 at %2").arg(kind == &buttons ? "buttons" : "labels", sizes.join(QStringLiteral(" / ")));
    }
    return mixed;
}

} // namespace OnScreenWindow

// Fails the test with every fault of the shown window and every mix of font sizes in it.
#define ZORV_VERIFY_ON_SCREEN(window)                                                                        \
    do {                                                                                                     \
        const QStringList faults_ = LegibilityCheck::Faults(window) + OnScreenWindow::MixedFontSizes(window); \
        QVERIFY2(faults_.isEmpty(), qPrintable(faults_.join(QStringLiteral("\n"))));                         \
    } while (false)
