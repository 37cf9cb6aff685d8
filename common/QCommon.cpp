/*
 * Gathers helpers for dialogs, posted messages, settings text, paths and calendars. Message boxes,
 * file dialogs and posted messages first look for an installed hook and fall back to the real
 * dialog or the receiver registry. The hooks are shared state under one mutex, which is released
 * before a hook runs. The calendar language is a separate atomic, read when a calendar is built,
 * so it has to be set before InitCalendarLanguage() to take effect there.
 */
#include "QCommon.h"

#include "QCentredFileDialog.h"
#include "QCentredMessageBox.h"
#include "QLogicEvent.h"
#include "QReceiverRegistry.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDate>
#include <QDateEdit>
#include <QMessageBox>
#include <QMutex>
#include <QMutexLocker>
#include <QPushButton>
#include <QStringList>

#include <atomic>
#include <cstdio>

namespace {

// Guards the three hooks below, for reading as well as for replacing them.
QMutex g_hookMutex;
QCommon::MsgInfoHook g_msgInfoHook;
QCommon::FileDialogHook g_fileDialogHook;
QCommon::PostMessageSink g_postSink;

constexpr int kEnglishQt4Code = 31;
// Holds the stored Qt 4 number, not a QLocale::Language value; CalendarLanguage() translates it.
std::atomic<int> g_calendarLanCode{kEnglishQt4Code};

// Splits a trimmed text at "," keeping empty parts and reads each part as a decimal integer
// (a part that is not a number reads as 0). Returns false when the count differs.
bool splitNumbers(const QString& text, int count, int* out)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (parts.size() != count)
        return false;
    // The caller's array needs room for count numbers; it is left unwritten when the count
    // differs.
    for (int i = 0; i < count; ++i)
        out[i] = parts.at(i).trimmed().toInt();
    return true;
}

// Runs the dialog modally and returns the first chosen path, or an empty string when the user
// cancels.
QString showFileDialog(QCommon::FileDialogKind kind, QWidget* parent, const QString& caption,
                       const QString& dir, const QString& filter)
{
    QCentredFileDialog dialog(parent, caption, dir, filter);
    switch (kind) {
    case QCommon::FileDialogKind::Open:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case QCommon::FileDialogKind::Save:
        // The file mode stays at Qt's default, which accepts a name that does not exist yet.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        break;
    case QCommon::FileDialogKind::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // value(0) yields an empty string for an empty list, where indexing would be out of bounds.
    return dialog.selectedFiles().value(0);
}

QString fileDialog(QCommon::FileDialogKind kind, QWidget* parent, const QString& caption, const QString& dir,
                   const QString& filter)
{
    QCommon::FileDialogHook hook;
    {
        // The hook is copied under the lock and called after it is released: a hook may show a
        // dialog for long, or replace itself, and the mutex is not recursive.
        QMutexLocker lock(&g_hookMutex);
        hook = g_fileDialogHook;
    }
    if (hook)
        return hook(kind, parent, caption, dir, filter);
    return showFileDialog(kind, parent, caption, dir, filter);
}

// Builds the box from the flag bits and reports the answer as MsgOk or MsgCancel.
int showMessageBox(QWidget* parent, const QString& text, int flags)
{
    QCentredMessageBox box(parent);
    QAbstractButton* ok = nullptr;
    QAbstractButton* cancel = nullptr;
    if (flags & QCommon::MsgOk)
        ok = box.addButton(QObject::tr("OK"), QMessageBox::AcceptRole);
    if (flags & QCommon::MsgCancel)
        cancel = box.addButton(QObject::tr("Cancel"), QMessageBox::NoRole);
    // Flags with neither bit still give an OK button, so the user can dismiss the box.
    if (!ok && !cancel)
        ok = box.addButton(QObject::tr("OK"), QMessageBox::AcceptRole);
    // Escape and the window's close button count as Cancel where there is one, otherwise as OK.
    box.setEscapeButton(cancel ? cancel : ok);
    box.setText(text);
    box.setIcon(QMessageBox::Information);
    box.setWindowTitle(QObject::tr("Message"));
    box.exec();
    // With OK alone, every way of closing the box is an acknowledgement. With Cancel present, only
    // a click on OK returns MsgOk. The clicked button is compared because exec() gives no standard
    // button code for buttons added by text.
    if (!cancel)
        return QCommon::MsgOk;
    if (ok && box.clickedButton() == ok)
        return QCommon::MsgOk;
    return QCommon::MsgCancel;
}

// UTF-8 length of the character starting at text[i]; sets units to its UTF-16 length.
int utf8Length(const QString& text, int i, int& units)
{
    const char16_t c = text.at(i).unicode();
    units = 1;
    if (c < 0x80)
        return 1;
    if (c < 0x800)
        return 2;
    // A surrogate pair is one character above U+FFFF: two UTF-16 units, four bytes in UTF-8.
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        units = 2;
        return 4;
    }
    // A surrogate without its partner has no UTF-8 form of its own, so the length of what Qt
    // writes in its place is measured.
    if (QChar::isSurrogate(c))
        return static_cast<int>(QStringView(text).mid(i, 1).toUtf8().size());
    return 3;
}

} // namespace

int QCommon::ShowMsgInfo(QWidget* parent, const QString& text, int flags)
{
    MsgInfoHook hook;
    {
        QMutexLocker lock(&g_hookMutex);
        hook = g_msgInfoHook;
    }
    if (hook)
        return hook(parent, text, flags);
    return showMessageBox(parent, text, flags);
}

// Swaps under the lock and returns the previous hook, so that a caller can put it back later; an
// empty hook restores the real message box.
QCommon::MsgInfoHook QCommon::SetShowMsgInfoHook(MsgInfoHook hook)
{
    QMutexLocker lock(&g_hookMutex);
    std::swap(hook, g_msgInfoHook);
    return hook;
}

QString QCommon::GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter)
{
    return fileDialog(FileDialogKind::Open, parent, caption, dir, filter);
}

QString QCommon::GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter)
{
    return fileDialog(FileDialogKind::Save, parent, caption, dir, filter);
}

QString QCommon::GetExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    return fileDialog(FileDialogKind::Folder, parent, caption, dir, QString());
}

QCommon::FileDialogHook QCommon::SetFileDialogHook(FileDialogHook hook)
{
    QMutexLocker lock(&g_hookMutex);
    std::swap(hook, g_fileDialogHook);
    return hook;
}

QRect QCommon::StringToRect(QString text)
{
    QRect rect;
    int v[4];
    if (text.isEmpty() || !splitNumbers(text, 4, v))
        return rect;
    // The text holds left, top, right and bottom, with right and bottom just outside:
    // "10,20,110,70" gives a rectangle at (10,20), 100 wide and 50 high. Bad text gives a null
    // rectangle.
    return QRect(v[0], v[1], v[2] - v[0], v[3] - v[1]);
}

QSize QCommon::StringToSize(QString text)
{
    int v[2];
    // Bad text gives 0x0, which Qt regards as valid but empty, unlike a default QSize.
    if (text.isEmpty() || !splitNumbers(text, 2, v))
        return QSize(0, 0);
    return QSize(v[0], v[1]);
}

QColor QCommon::StringToColor(QString text)
{
    QColor color;
    int v[3];
    // An invalid QColor tells the caller that the text did not hold three numbers.
    if (text.isEmpty() || !splitNumbers(text, 3, v))
        return color;
    color.setRgb(v[0], v[1], v[2]);
    return color;
}

void QCommon::PostMessage(QObject* receiver, quint32 message, quint32 wParam, quint32 lParam)
{
    PostMessageSink sink;
    {
        QMutexLocker lock(&g_hookMutex);
        sink = g_postSink;
    }
    // A sink takes the place of delivery altogether, and also sees messages whose receiver is
    // null; without one those are dropped.
    if (sink) {
        sink(receiver, message, wParam, lParam);
        return;
    }
    if (!receiver)
        return;
    QReceiverRegistry::Post(receiver, new QLogicEvent(message, wParam, lParam));
}

void QCommon::RegisterMessageReceiver(QObject* receiver)
{
    QReceiverRegistry::Add(receiver);
}

void QCommon::UnregisterMessageReceiver(QObject* receiver)
{
    QReceiverRegistry::Remove(receiver);
}

QCommon::PostMessageSink QCommon::SetPostMessageSink(PostMessageSink sink)
{
    QMutexLocker lock(&g_hookMutex);
    std::swap(sink, g_postSink);
    return sink;
}

QString QCommon::PatchPath(QString directory, QString fileName)
{
    // An empty directory gets no slash, since that would turn a relative name into one at the
    // root.
    if (!directory.isEmpty() && !directory.endsWith(QLatin1Char('/')))
        directory += QLatin1Char('/');
    return directory + fileName;
}

// Cuts the text to at most maxBytes of UTF-8 without splitting a character. With a limit of 4,
// "aé€" takes 1 and 2 bytes, the next 3 would make 6, and "aé" is returned. A limit of zero or
// less gives an empty string.
QString QCommon::GetValidByteLenString(const QString& text, int maxBytes)
{
    int bytes = 0;
    int i = 0;
    while (i < text.size()) {
        int units = 1;
        const int len = utf8Length(text, i, units);
        if (bytes + len > maxBytes)
            break;
        bytes += len;
        i += units;
    }
    return text.left(i);
}

QString QCommon::IntToQString(const int& value)
{
    return QString::number(value);
}

int QCommon::ConvertToIPStr(const unsigned int& address, char* out)
{
    if (!out)
        return 0;
    // The lowest byte comes first: 0x04030201 is written as 1, 2, 3, 4. The buffer must hold 16
    // characters, four numbers of three digits with three dots and the terminator, which the
    // returned length leaves out.
    const int n = std::snprintf(out, 16, "%u.%u.%u.%u", address & 0xFFu, (address >> 8) & 0xFFu,
                                (address >> 16) & 0xFFu, (address >> 24) & 0xFFu);
    return n < 0 ? 0 : n;
}

void QCommon::InitCalendarLanguage(QDateEdit* edit)
{
    if (!edit)
        return;
    // Qt requires the popup to be enabled before a calendar widget is set.
    edit->setCalendarPopup(true);
    // The edit is the calendar's parent and deletes it; setCalendarWidget() does not itself take
    // ownership.
    auto* calendar = new QCalendarWidget(edit);
    calendar->setLocale(QLocale(CalendarLanguage(CalendarLanCode()), QLocale::AnyTerritory));
    edit->setCalendarWidget(calendar);
}

void QCommon::SetDateEditCtrlRange(QDateEdit* edit)
{
    if (!edit)
        return;
    // The format is fixed so that parsing the limits does not depend on the user's locale.
    const QString format = QStringLiteral("yyyy-MM-dd");
    edit->setMinimumDate(QDate::fromString(QStringLiteral("2000-01-01"), format));
    edit->setMaximumDate(QDate::fromString(QStringLiteral("2037-12-31"), format));
}

void QCommon::SetCalendarLanCode(int storedCode)
{
    g_calendarLanCode.store(storedCode);
}

int QCommon::CalendarLanCode()
{
    return g_calendarLanCode.load();
}

// Looks the number up instead of casting it, because Qt 6 numbers its languages differently: 42
// has to become German whatever value the enum gives German now.
QLocale::Language QCommon::CalendarLanguage(int storedCode)
{
    struct Entry
    {
        int code;
        QLocale::Language language;
    };
    // Qt 4 numbering of QLocale::Language, as the settings file stores it.
    static const Entry table[] = {
        {8, QLocale::Arabic},      {20, QLocale::Bulgarian},   {24, QLocale::Catalan},
        {25, QLocale::Chinese},    {27, QLocale::Croatian},    {28, QLocale::Czech},
        {29, QLocale::Danish},     {30, QLocale::Dutch},       {31, QLocale::English},
        {33, QLocale::Estonian},   {36, QLocale::Finnish},     {37, QLocale::French},
        {42, QLocale::German},     {43, QLocale::Greek},       {48, QLocale::Hebrew},
        {49, QLocale::Hindi},      {50, QLocale::Hungarian},   {51, QLocale::Icelandic},
        {52, QLocale::Indonesian}, {58, QLocale::Italian},     {59, QLocale::Japanese},
        {66, QLocale::Korean},     {71, QLocale::Latvian},     {73, QLocale::Lithuanian},
        {76, QLocale::Malay},      {85, QLocale::NorwegianBokmal}, {89, QLocale::Persian},
        {90, QLocale::Polish},     {91, QLocale::Portuguese},  {95, QLocale::Romanian},
        {96, QLocale::Russian},    {100, QLocale::Serbian},    {108, QLocale::Slovak},
        {109, QLocale::Slovenian}, {111, QLocale::Spanish},    {114, QLocale::Swedish},
        {120, QLocale::Thai},      {125, QLocale::Turkish},    {129, QLocale::Ukrainian},
        {132, QLocale::Vietnamese},
    };
    for (const Entry& e : table) {
        if (e.code == storedCode)
            return e.language;
    }
    // A number not in the table falls back to English, the same language as the initial code.
    return QLocale::English;
}
