#include "TestPicture.h"

#include <QFont>
#include <QPainter>
#include <QtGlobal>

QColor TestPicture::backgroundFor(const QString& label)
{
    // Spread hues by a hash of the label; keep saturation and value moderate so text stays readable.
    const uint h = qHash(label, 0x5a17u);
    const int hue = int((h * 47u) % 360u);
    return QColor::fromHsv(hue, 150 + int(h % 60u), 110 + int((h >> 8) % 60u));
}

QImage TestPicture::draw(const QSize& size, const QString& label, const QString& clock, const QPoint& offset)
{
    QImage image(size.expandedTo(QSize(16, 16)), QImage::Format_RGB32);
    const QColor background = backgroundFor(label);
    image.fill(background);

    QPainter p(&image);
    const int w = image.width();
    const int h = image.height();

    // Grid every eighth of the picture, so scaling faults and offsets are easy to see.
    p.setPen(QPen(background.lighter(140), 1));
    for (int i = 1; i < 8; ++i) {
        p.drawLine(w * i / 8, 0, w * i / 8, h);
        p.drawLine(0, h * i / 8, w, h * i / 8);
    }

    // A box at the centre moved by the offset, wrapping round the picture.
    const int boxW = qMax(8, w / 6);
    const int boxH = qMax(8, h / 6);
    int x = (w - boxW) / 2 + offset.x();
    int y = (h - boxH) / 2 + offset.y();
    x = ((x % w) + w) % w;
    y = ((y % h) + h) % h;
    p.fillRect(x, y, boxW, boxH, Qt::white);
    p.fillRect(x + boxW / 4, y + boxH / 4, boxW / 2, boxH / 2, Qt::black);

    QFont font;
    font.setPixelSize(qMax(8, h / 10));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    const int margin = qMax(2, h / 40);
    const QRect textArea(margin, margin, w - 2 * margin, h - 2 * margin);
    p.drawText(textArea, Qt::AlignTop | Qt::AlignLeft, label);
    p.drawText(textArea, Qt::AlignBottom | Qt::AlignRight, clock);
    p.end();
    return image;
}
