/*
 * Writes timestamped lines to stderr, or to a file once openFile() has succeeded. One mutex guards
 * both the output pointer and the writing, so lines from several threads do not mix.
 */
#include "DevsimLog.h"

#include <QDateTime>
#include <QFile>

#include <cstdio>
#include <mutex>

namespace DevsimLog {

namespace {
std::mutex g_mutex;
std::FILE* g_out = nullptr;
} // namespace

bool openFile(const QString& path)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Append mode keeps the lines of earlier runs. On failure the current output stays in use.
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "a");
    if (!f)
        return false;
    g_out = f;
    return true;
}

QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // The backslash is doubled so that an escape cannot be confused with the same characters in
    // the text: a line feed becomes \x0a, while a literal \x0a becomes \\x0a.
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control
                 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

void line(const QString& text)
{
    // Local time conversions re-read the time zone, which is not safe on several threads at once.
    std::lock_guard<std::mutex> lock(g_mutex);
    const QByteArray bytes =
        (QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz ")) + escaped(text)).toUtf8();
    std::FILE* out = g_out ? g_out : stderr;
    std::fprintf(out, "%s\n", bytes.constData());
    std::fflush(out);
}

} // namespace DevsimLog
