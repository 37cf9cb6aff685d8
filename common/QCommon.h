#pragma once

#include <QColor>
#include <QLocale>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QDateEdit;
class QObject;
class QWidget;

// Static helpers shared by every window and thread.
class QCommon
{
public:
    QCommon() = delete;

    // Button flags of ShowMsgInfo (the values of QMessageBox::Ok and QMessageBox::Cancel).
    static constexpr int MsgOk = 0x400;
    static constexpr int MsgCancel = 0x400000;

    // A modal information box with an OK and/or a Cancel button; returns the flag of the button that
    // closed it. Escape or closing the window answers Cancel when Cancel is shown, else OK.
    static int ShowMsgInfo(QWidget* parent, const QString& text, int flags);

    // Replaces the box by a function (tests); an empty function restores the box. Returns the old hook.
    using MsgInfoHook = std::function<int(QWidget* parent, const QString& text, int flags)>;
    static MsgInfoHook SetShowMsgInfoHook(MsgInfoHook hook);

    // Modal file dialogs: a file to open, a file to save, or a folder. The answer is the chosen path,
    // or an empty text when the operator cancelled.
    enum class FileDialogKind { Open, Save, Folder };
    static QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter);
    static QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter);
    static QString GetExistingDirectory(QWidget* parent, const QString& caption, const QString& dir);

    // Replaces the file dialogs by a function (tests), like SetShowMsgInfoHook.
    using FileDialogHook = std::function<QString(FileDialogKind kind, QWidget* parent, const QString& caption,
                                                 const QString& dir, const QString& filter)>;
    static FileDialogHook SetFileDialogHook(FileDialogHook hook);

    // "left,top,right,bottom" (right and bottom exclusive), "width,height", "red,green,blue".
    static QRect StringToRect(QString text);
    static QSize StringToSize(QString text);
    static QColor StringToColor(QString text);

    // Posts a QLogicEvent to the receiver; callable from any thread. Only receivers registered with
    // RegisterMessageReceiver are posted to: a null, unregistered or destroyed receiver gets nothing.
    static void PostMessage(QObject* receiver, quint32 message, quint32 wParam, quint32 lParam);
    static void RegisterMessageReceiver(QObject* receiver);
    static void UnregisterMessageReceiver(QObject* receiver);

    // Sees every PostMessage call instead of the event queue (tests); an empty function restores posting.
    using PostMessageSink = std::function<void(QObject* receiver, quint32 message, quint32 wParam, quint32 lParam)>;
    static PostMessageSink SetPostMessageSink(PostMessageSink sink);

    // The directory, a "/" unless it is empty or ends with one, and the file name unchanged.
    static QString PatchPath(QString directory, QString fileName);

    // The longest prefix of text whose UTF-8 form has at most maxBytes bytes; whole characters only.
    static QString GetValidByteLenString(const QString& text, int maxBytes);

    static QString IntToQString(const int& value);

    // "a.b.c.d", the first octet from the lowest byte; out holds at least 16 bytes.
    static int ConvertToIPStr(const unsigned int& address, char* out);

    // Gives the edit a calendar pop-up in the calendar language (SetCalendarLanCode).
    static void InitCalendarLanguage(QDateEdit* edit);
    // Limits the edit to 2000-01-01 .. 2037-12-31.
    static void SetDateEditCtrlRange(QDateEdit* edit);

    // The calendar language as stored in the settings file: a Qt 4 QLocale::Language number
    // (31 English). The settings singleton sets it once it has read the file.
    static void SetCalendarLanCode(int storedCode);
    static int CalendarLanCode();
    // Maps a stored Qt 4 language number to Qt's QLocale::Language; unknown numbers give English.
    static QLocale::Language CalendarLanguage(int storedCode);
};
