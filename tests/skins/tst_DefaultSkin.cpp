// The shipped default skin: every key present, every image loadable and of its window's size, every
// rectangle a visible control inside its window, the layout constraints of the windows that place
// the controls, and the generator reproducing the committed files.

#include "QCommon.h"

#include <algorithm>
#include <cstdlib>

#include "SkinRecordValues.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QSettings>
#include <QTest>

namespace {

// The largest difference of one colour channel between two pictures of one size; -1 when the
// sizes differ. Antialiased drawing may differ by a level or two between processors.
int largestChannelDifference(const QImage& first, const QImage& second)
{
    if (first.size() != second.size())
        return -1;
    const QImage a = first.convertToFormat(QImage::Format_ARGB32);
    const QImage b = second.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            largest = std::max({largest, std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                                std::abs(qBlue(pa[x]) - qBlue(pb[x])), std::abs(qAlpha(pa[x]) - qAlpha(pb[x]))});
        }
    }
    return largest;
}

// Every picture of an image file (an icon holds several).
QList<QImage> picturesOf(const QString& path)
{
    QList<QImage> pictures;
    QImageReader reader(path);
    for (int i = 0; i < std::max(1, reader.imageCount()); ++i) {
        if (!reader.jumpToImage(i) && i > 0)
            break;
        pictures << reader.read();
    }
    return pictures;
}

QString shippedSkinDir()
{
    return QDir(TestSupport::appDir()).filePath(QStringLiteral("Skin/Default"));
}

QString sourceRoot()
{
    return QDir(TestSupport::sourceDir()).absoluteFilePath(QStringLiteral("../.."));
}

QRect rect(const QString& text)
{
    return QCommon::StringToRect(text);
}

QSize size(const QString& text)
{
    return QCommon::StringToSize(text);
}

QString describe(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class tst_DefaultSkin : public QObject
{
    Q_OBJECT

    SkinRecordSet m_set;
    QMap<QString, SkinFieldValue> m_values;

    QString value(const QString& field) const { return m_values.value(field).value; }

    // The window size that a file's rectangles lie in.
    QSize windowSize(const QString& file) const
    {
        const QString prefix = QSkinTables::FieldPrefix(file);
        return size(value(prefix + QStringLiteral("_MainSettings_MainWindow_Size")));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo::exists(shippedSkinDir()), qPrintable(shippedSkinDir()));
        m_set = ReadSkinRecords(shippedSkinDir());
        m_values = SkinFieldValues(m_set);
    }

    void everyKeyIsGiven()
    {
        for (const QSkinFileInfo& file : QSkinTables::AllFiles()) {
            const QSettings ini(QDir(shippedSkinDir()).filePath(file.fileName), QSettings::IniFormat);
            for (const QSkinKeyInfo& key : file.keys) {
                const QString id = QString::fromLatin1(key.section) + QLatin1Char('/') + QString::fromLatin1(key.key);
                if (key.kind == QSkinValueKind::Unread)
                    QVERIFY2(!ini.contains(id), qPrintable(file.fileName + ": unread key written: " + id));
                else
                    QVERIFY2(ini.contains(id), qPrintable(file.fileName + ": missing " + id));
            }
        }
    }

    void valuesParse()
    {
        for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
            const QString& v = it.value().value;
            const QByteArray name = it.key().toUtf8();
            const char* field = name.constData();
            switch (it.value().key->kind) {
            case QSkinValueKind::Size: QVERIFY2(!size(v).isEmpty(), field); break;
            case QSkinValueKind::Color: QVERIFY2(QCommon::StringToColor(v).isValid(), field); break;
            case QSkinValueKind::Rect: QVERIFY2(!rect(v).isEmpty(), field); break;
            case QSkinValueKind::Image:
            case QSkinValueKind::Unread: break;
            }
        }
    }

    void imagesLoadAtTheirWindowSize()
    {
        for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
            if (it.value().key->kind != QSkinValueKind::Image)
                continue;
            const QImage image(it.value().value);
            QVERIFY2(!image.isNull(), qPrintable(it.key() + ": " + it.value().value));
            if (it.key() != QStringLiteral("play_MainSettings_ButtonImage"))
                QCOMPARE(image.size(), windowSize(it.value().file));
        }
    }

    // Every control rectangle lies inside its window; the play bar's state rectangles inside its sprite.
    void rectanglesInsideTheirWindow()
    {
        const QSize sprite = QImage(value(QStringLiteral("play_MainSettings_ButtonImage"))).size();
        const QStringList spriteStates = {"_Up", "_Over", "_Down", "_Disable"};
        for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
            if (it.value().key->kind != QSkinValueKind::Rect)
                continue;
            const QRect r = rect(it.value().value);
            const bool inSprite = it.key().startsWith(QStringLiteral("play_MainButtons_"))
                                  && std::any_of(spriteStates.begin(), spriteStates.end(),
                                                 [&](const QString& s) { return it.key().endsWith(s); });
            QSize area = inSprite ? sprite : windowSize(it.value().file);
            if (it.key() == QStringLiteral("right_MainButtons_Deploy_Position"))
                area = size(value(QStringLiteral("DEV_MainSettings_MinWindow_Size")));  // placed in the panels' bands
            QVERIFY2(QRect(QPoint(0, 0), area).contains(r),
                     qPrintable(it.key() + " " + describe(r) + " outside " + describe(QRect(QPoint(0, 0), area))));
        }
    }

    // The title bar moves its buttons with its right edge and stretches its image from the middle:
    // the buttons belong to the right half, the title to the left half.
    void titleBarButtonsOnTheRight()
    {
        const int half = windowSize(QStringLiteral("TitleBar_config.ini")).width() / 2;
        for (const char* key : {"Close", "SizeSwitch", "Minimize"})
            QVERIFY(rect(value(QStringLiteral("TitleBar_MainButtons_%1_Position").arg(QLatin1String(key)))).left() >= half);
        QVERIFY(rect(value(QStringLiteral("TitleBar_StaticText_TiltleInfo_Position"))).right() < half);
    }

    // The bottom bar stretches from 200 pixels before its right end; its controls stand left of that.
    void bottomBarControlsLeftOfTheStretch()
    {
        const int limit = windowSize(QStringLiteral("bottom_config.ini")).width() - 200;
        for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
            if (it.value().file == QStringLiteral("bottom_config.ini") && it.value().key->kind == QSkinValueKind::Rect)
                QVERIFY2(rect(it.value().value).right() < limit, qPrintable(it.key()));
        }
    }

    // Dialogs keep their title buttons at the right edge when they grow: right half of the title strip.
    void dialogButtonsInTheTitleStrip_data()
    {
        QTest::addColumn<QString>("prefix");
        for (const char* p : {"DEVMGE", "AlarmHistory", "AlarmConfig", "AlarmLinkVideo", "SCHMGE", "TaskEdit",
                              "ProjectEdit", "RecordMGE"})
            QTest::newRow(p) << QString::fromLatin1(p);
    }
    void dialogButtonsInTheTitleStrip()
    {
        QFETCH(QString, prefix);
        const QSize window = size(value(prefix + QStringLiteral("_MainSettings_MainWindow_Size")));
        const QRect title = rect(value(prefix + QStringLiteral("_StaticText_TiltleInfo_Position")));
        QStringList buttons = {prefix + QStringLiteral("_MainButtons_Close_Position")};
        if (m_values.contains(prefix + QStringLiteral("_MainButtons_SizeSwitch_Position")))
            buttons << prefix + QStringLiteral("_MainButtons_SizeSwitch_Position");
        for (const QString& field : buttons) {
            const QRect r = rect(value(field));
            QVERIFY2(r.left() > window.width() / 2 && r.bottom() <= title.bottom(), qPrintable(field));
            QVERIFY(!r.intersects(title));
        }
        // The forms of the dialogs start 40 pixels down; the title strip must end above them.
        QVERIFY(title.bottom() < 40);
    }

    // The right bar stacks its five panels from y 1, one expanded, between the title and the bottom bar.
    void rightBarPanelsFit()
    {
        const QStringList panels = {"DEV", "PTZ8", "PTZ", "menutool", "menumanagecfg"};
        const QSize mainWindow(1024, 753);  // the settings file's default main window size
        const int visible = mainWindow.height() - windowSize(QStringLiteral("TitleBar_config.ini")).height()
                          - windowSize(QStringLiteral("bottom_config.ini")).height();
        int collapsed = 1;
        for (const QString& p : panels)
            collapsed += size(value(p + QStringLiteral("_MainSettings_MinWindow_Size"))).height();
        for (const QString& p : panels) {
            const QSize full = size(value(p + QStringLiteral("_MainSettings_MainWindow_Size")));
            const QSize band = size(value(p + QStringLiteral("_MainSettings_MinWindow_Size")));
            QCOMPARE(full.width(), windowSize(QStringLiteral("right_config.ini")).width());
            QVERIFY2(band.height() < full.height(), qPrintable(p));
            QVERIFY2(collapsed - band.height() + full.height() <= visible, qPrintable(p));
            // The title band, which toggles the panel, is what shows when it is collapsed.
            const QRect title = rect(value(p + QStringLiteral("_StaticText_TiltleInfo_Position")));
            QVERIFY2(title.bottom() < band.height(), qPrintable(p));
        }
        // The deploy button and the menu buttons sit in the bands too.
        const int band = size(value(QStringLiteral("DEV_MainSettings_MinWindow_Size"))).height();
        QVERIFY(rect(value(QStringLiteral("right_MainButtons_Deploy_Position"))).bottom() < band);
        QVERIFY(rect(value(QStringLiteral("PTZ8_MainButtons_Lock_Position"))).bottom() < band);
        QVERIFY(rect(value(QStringLiteral("menutool_MainButtons_Menu_Position"))).bottom() < band);
        QVERIFY(rect(value(QStringLiteral("menumanagecfg_MainButtons_Menu_Position"))).bottom() < band);
        // The device tree: x 14, y band + 3, width - 25 wide, height - 35 high.
        const QSize dev = windowSize(QStringLiteral("DEV_config.ini"));
        QVERIFY(dev.width() - 25 > 100 && dev.height() - 35 > band + 3 + 200);
    }

    // The playback window puts its control bar centred under its pane grid, 95 pixels above its bottom.
    void playBarFitsThePlaybackWindow()
    {
        const QSize window = windowSize(QStringLiteral("RecordMGE_config.ini"));
        const QSize bar = windowSize(QStringLiteral("play.ini"));
        const int gridWidth = window.width() - 349;
        const QRect placed(330 + (gridWidth - bar.width()) / 2, window.height() - 95, bar.width(), bar.height());
        QVERIFY(placed.left() >= 330 && placed.right() < 330 + gridWidth);
        QVERIFY(placed.bottom() < window.height() - 1);
        // The tab widget at 18, 45, 304 wide must not run into the grid at 330.
        QVERIFY(18 + 304 <= 330);
        // Pause and play take turns at one place.
        QCOMPARE(value(QStringLiteral("play_MainButtons_Pause_Position")), value(QStringLiteral("play_MainButtons_Start_Position")));
    }

    void notifierShowsTitleAndMessage()
    {
        const QRect title = rect(value(QStringLiteral("TaskNotification_StaticText_TiltleInfo_Position")));
        const QRect message = rect(value(QStringLiteral("TaskNotification_StaticText_Message_Position")));
        QVERIFY(!title.intersects(message));
        QVERIFY(message.height() >= 40);
    }

    // Controls of one window do not overlap, apart from the pairs that share a place on purpose.
    void controlsDoNotOverlap()
    {
        QMap<QString, QList<QPair<QString, QRect>>> byFile;
        for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
            if (it.value().key->kind != QSkinValueKind::Rect || it.value().file == QStringLiteral("play.ini"))
                continue;
            byFile[it.value().file] << qMakePair(it.key(), rect(it.value().value));
        }
        for (auto it = byFile.constBegin(); it != byFile.constEnd(); ++it) {
            const auto& controls = it.value();
            for (int i = 0; i < controls.size(); ++i)
                for (int j = i + 1; j < controls.size(); ++j)
                    QVERIFY2(!controls[i].second.intersects(controls[j].second),
                             qPrintable(controls[i].first + " overlaps " + controls[j].first));
        }
    }

    // Running the generator again gives exactly the committed skin and pictures.
    void generatorReproducesTheCommittedFiles()
    {
        const QString out = TestSupport::freshScratchDir(QStringLiteral("regenerated"));
        QProcess generator;
        generator.start(QDir(TestSupport::appDir()).filePath(QStringLiteral("skingen")), {out});
        QVERIFY(generator.waitForFinished(60000));
        QVERIFY2(generator.exitCode() == 0, generator.readAllStandardError().constData());

        for (const QString& sub : {QStringLiteral("skins/Default"), QStringLiteral("resources/toolbar"),
                                   QStringLiteral("resources/device")}) {
            const QDir committed(QDir(sourceRoot()).filePath(sub));
            const QDir fresh(QDir(out).filePath(sub));
            QStringList committedFiles, freshFiles;
            for (QDirIterator i(committed.path(), QDir::Files, QDirIterator::Subdirectories); i.hasNext();)
                committedFiles << committed.relativeFilePath(i.next());
            for (QDirIterator i(fresh.path(), QDir::Files, QDirIterator::Subdirectories); i.hasNext();)
                freshFiles << fresh.relativeFilePath(i.next());
            committedFiles.removeAll(QStringLiteral("README.md"));
            committedFiles.sort();
            freshFiles.sort();
            QCOMPARE(freshFiles, committedFiles);
            for (const QString& name : committedFiles) {
                if (name.endsWith(QStringLiteral(".png")) || name.endsWith(QStringLiteral(".ico")) ||
                    name.endsWith(QStringLiteral(".bmp"))) {
                    const QList<QImage> a = picturesOf(committed.filePath(name));
                    const QList<QImage> b = picturesOf(fresh.filePath(name));
                    QVERIFY2(!a.isEmpty() && !a.first().isNull() && a.size() == b.size(), qPrintable(sub + "/" + name));
                    for (int k = 0; k < a.size(); ++k) {
                        const int difference = largestChannelDifference(a[k], b[k]);
                        QVERIFY2(difference >= 0 && difference <= 2,
                                 qPrintable(QStringLiteral("%1/%2 picture %3 differs by %4").arg(sub, name).arg(k).arg(difference)));
                    }
                } else {
                    QFile a(committed.filePath(name)), b(fresh.filePath(name));
                    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
                    QVERIFY2(a.readAll() == b.readAll(), qPrintable(sub + "/" + name));
                }
            }
        }
    }
};

QTEST_MAIN(tst_DefaultSkin)
#include "tst_DefaultSkin.moc"
