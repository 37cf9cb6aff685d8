// skingen: draws the default skin and the embedded pictures.
//
//   skingen <root>
//
// writes <root>/skins/Default (INI files, images, style sheet), <root>/resources/toolbar (pane
// buttons) and <root>/resources/device (device icons). Run it with the source tree as root after
// changing the layout or the drawing, and commit the result.

#include "IconFileWriter.h"
#include "SkinWriter.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    // Painting needs a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: skingen <root>\n";
        return 2;
    }
    const QDir root(args.at(1));
    QStringList errors;
    bool ok = SkinWriter::WriteSkin(root.filePath(QStringLiteral("skins/Default")), errors);
    ok = IconFileWriter::WritePaneButtons(root.filePath(QStringLiteral("resources/toolbar")), errors) && ok;
    ok = IconFileWriter::WriteDeviceIcons(root.filePath(QStringLiteral("resources/device")), errors) && ok;
    for (const QString& e : errors)
        err << "skingen: " << e << '\n';
    return ok ? 0 : 1;
}
