/*
 * Renders pane button bitmaps and device icons through SkinImagePainter and writes them to a given
 * directory. Both writers create the directory first, go on past a picture that cannot be written,
 * add a line to the caller's error list for each failure and return false if there was one. Icons
 * are built whole in memory by IcoData and stored by writeBytes; the bitmaps are saved by QImage
 * itself.
 */
#include "IconFileWriter.h"

#include "SkinImagePainter.h"

#include <QDataStream>
#include <QDir>
#include <QSaveFile>

namespace {

bool writeBytes(const QString& path, const QByteArray& data, QStringList& errors)
{
    // QSaveFile writes to a temporary file that replaces the target in commit, so a failed or
    // short write leaves an earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        errors << QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

} // namespace

bool IconFileWriter::WritePaneButtons(const QString& dir, QStringList& errors)
{
    if (!QDir().mkpath(dir)) {
        errors << QStringLiteral("cannot create %1").arg(dir);
        return false;
    }
    struct Button { const char* name; const char* glyph; };
    const Button buttons[] = {{"FullScreen", "fullscreen"}, {"Close", "paneclose"}};
    struct State { const char* suffix; SkinState state; };
    const State states[] = {{"normal", SkinState::Up}, {"over", SkinState::Over}, {"down", SkinState::Down}};
    bool ok = true;
    for (const Button& b : buttons) {
        for (const State& s : states) {
            // RGB32 carries no alpha, so the bitmap is stored without transparency.
            const QImage image = SkinImagePainter::PaneButton(QString::fromLatin1(b.glyph), s.state, 12)
                                     .convertToFormat(QImage::Format_RGB32);
            const QString path = QDir(dir).filePath(QStringLiteral("%1_%2.bmp").arg(QLatin1String(b.name), QLatin1String(s.suffix)));
            if (!image.save(path, "BMP")) {
                errors << QStringLiteral("cannot write %1").arg(path);
                ok = false;
            }
        }
    }
    return ok;
}

bool IconFileWriter::WriteDeviceIcons(const QString& dir, QStringList& errors)
{
    if (!QDir().mkpath(dir)) {
        errors << QStringLiteral("cannot create %1").arg(dir);
        return false;
    }
    // Three icons hold one 16 x 16 image; the others every common tree size.
    const QStringList single = {QStringLiteral("DVRConnected"), QStringLiteral("IPC"), QStringLiteral("IPSD")};
    bool ok = true;
    for (const QString& name : SkinImagePainter::DeviceIconNames()) {
        QList<QImage> images;
        const QList<int> sides = single.contains(name) ? QList<int>{16} : QList<int>{16, 24, 32, 48};
        for (int side : sides)
            images << SkinImagePainter::DeviceIcon(name, side);
        // writeBytes stands left of the && so that it runs for every icon; the other way round,
        // the first failure would skip the rest.
        ok = writeBytes(QDir(dir).filePath(name + QStringLiteral(".ico")), IcoData(images), errors) && ok;
    }
    return ok;
}

// The bodies are built first because the directory in front of them needs their sizes and offsets.
QByteArray IconFileWriter::IcoData(const QList<QImage>& images)
{
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::LittleEndian);

    // One entry per image: a bitmap header, the pixels bottom-up as BGRA, then the AND mask.
    QList<QByteArray> bodies;
    for (const QImage& source : images) {
        const QImage image = source.convertToFormat(QImage::Format_ARGB32);
        const int w = image.width(), h = image.height();
        QByteArray body;
        QDataStream b(&body, QIODevice::WriteOnly);
        b.setByteOrder(QDataStream::LittleEndian);
        // Mask rows hold one bit per pixel, padded to 32 bits: 16 pixels take 4 bytes, 48 take 8.
        const int maskStride = ((w + 31) / 32) * 4;
        // The height is doubled because it counts colour and mask rows together: a 16 x 16 image
        // states 32, with 1024 + 64 = 1088 bytes of data.
        b << quint32(40) << qint32(w) << qint32(h * 2) << quint16(1) << quint16(32) << quint32(0)
          << quint32(w * h * 4 + maskStride * h) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
        for (int y = h - 1; y >= 0; --y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < w; ++x)
                b << quint8(qBlue(line[x])) << quint8(qGreen(line[x])) << quint8(qRed(line[x])) << quint8(qAlpha(line[x]));
        }
        for (int y = h - 1; y >= 0; --y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            QByteArray row(maskStride, '\0');
            for (int x = 0; x < w; ++x) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
                if (qAlpha(line[x]) == 0)
                    row[x / 8] = char(quint8(row[x / 8]) | (0x80 >> (x % 8)));
            }
            b.writeRawData(row.constData(), row.size());
        }
        bodies << body;
    }

    stream << quint16(0) << quint16(1) << quint16(images.size());
    // Bodies start after the 6-byte header and 16 bytes per entry, at 70 for four images.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (int i = 0; i < images.size(); ++i) {
        const int w = images[i].width(), h = images[i].height();
        // The fields are one byte wide, and 0 stands for 256.
        stream << quint8(w >= 256 ? 0 : w) << quint8(h >= 256 ? 0 : h) << quint8(0) << quint8(0)
               << quint16(1) << quint16(32) << quint32(bodies[i].size()) << offset;
        offset += quint32(bodies[i].size());
    }
    for (const QByteArray& body : bodies)
        stream.writeRawData(body.constData(), body.size());
    return out;
}
