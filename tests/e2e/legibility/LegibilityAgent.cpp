// Loaded into the program by the end-to-end tests (LD_PRELOAD) when ZORV_LEGIBILITY_SOCKET names a
// socket: each connection to it is answered with the legibility faults of the program's shown
// windows (and their trees' names reached only by scrolling without a tooltip), one line each after
// the window's class and title, and then closed. The program itself is
// the one the operator runs; nothing of it changes.

#include "LegibilityCheck.h"
#include "OnScreenWindow.h"

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTreeView>
#include <QWidget>

namespace {

// The windows the operator sees: shown, not a menu or combo list (checked with their owner), not a
// tooltip.
bool IsOperatorWindow(const QWidget* window)
{
    return window->isVisible() && window->windowType() != Qt::Popup && !window->inherits("QTipLabel");
}

// Windows whose tables show every column at once and whose groups leave no empty band, checked for
// that too.
bool ShowsWholeTables(const QWidget* window)
{
    static const QStringList classes = {QStringLiteral("QRecordManageDlg"), QStringLiteral("QAlarmConfigDlg"),
                                        QStringLiteral("QDevAlarmHistoryDlg")};
    return classes.contains(QLatin1String(window->metaObject()->className()));
}

QByteArray ShownWindowFaults()
{
    QStringList lines;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!IsOperatorWindow(window))
            continue;
        const QString name =
            QStringLiteral("%1 \"%2\"").arg(QLatin1String(window->metaObject()->className()), window->windowTitle());
        QStringList faults = LegibilityCheck::Faults(window) + OnScreenWindow::FontSizeFaults(window);
        if (ShowsWholeTables(window))
            faults += LegibilityCheck::OutOfSight(window) + LegibilityCheck::EmptyBandsInGroups(window);
        for (QTreeView* tree : window->findChildren<QTreeView*>()) {
            if (tree->isVisible())
                faults += LegibilityCheck::CutAtViewport(tree);
        }
        for (const QString& fault : faults)
            lines << name + QStringLiteral(": ") + fault;
    }
    return lines.isEmpty() ? QByteArray() : lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}

void Answer(QLocalServer* server)
{
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        socket->write(ShownWindowFaults());
        socket->disconnectFromServer();
    }
}

void StartAgent()
{
    const QString path = qEnvironmentVariable("ZORV_LEGIBILITY_SOCKET");
    if (path.isEmpty())
        return;
    auto* server = new QLocalServer(QCoreApplication::instance());
    QLocalServer::removeServer(path);
    if (!server->listen(path)) {
        qWarning("legibility agent: cannot listen on %s: %s", qPrintable(path), qPrintable(server->errorString()));
        return;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] { Answer(server); });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartAgent)
