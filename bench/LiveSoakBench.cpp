// Four live panes of a devsim device through the main window and the whole logic, the device dropped again and again and
// devsim killed every eleventh round; prints the recovery times and the process's memory.
//
//   bench_live_soak [--rounds 1000] [--devsim PATH]
//
// A round's recovery time runs from the device's answering again (the drop done, or devsim ready
// after its restart) to all four panes showing frames of new streams. The resident set size is
// printed after each hundred rounds; the target is that it stays within 5 % of the size after the
// first hundred.

#include "LiveSoak.h"
#include "ProcessCpu.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

qint64 percentile(std::vector<qint64> values, double fraction)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(fraction * double(values.size() - 1) + 0.5));
    return values[index];
}

// devsim is killed every eleventh round; the other rounds drop the device.
bool isKillRound(int round)
{
    return round % 11 == 10;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int rounds = 1000;
    QString devsim = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("devsim"));
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--rounds"))
            rounds = qMax(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--devsim"))
            devsim = args[i + 1];
    }
    if (qEnvironmentVariableIsEmpty("ZORV_DEVSIM"))
        qputenv("ZORV_DEVSIM", devsim.toLocal8Bit());
    // The main window takes its settings file and skin from the application folder beside the bench.
    if (qEnvironmentVariableIsEmpty("ZORV_APP_DIR"))
        qputenv("ZORV_APP_DIR", QCoreApplication::applicationDirPath().toLocal8Bit());

    LogicSim::Rig rig;
    if (!rig.start() || !rig.loginBoth()) {
        std::fprintf(stderr, "devsim or the logins did not come up (%s)\n", qPrintable(devsim));
        return 1;
    }
    LogicSim::LiveSoak soak(rig);
    if (!soak.open()) {
        std::fprintf(stderr, "the four panes did not play\n");
        return 1;
    }

    std::vector<qint64> recovery;
    std::vector<qint64> resident;
    int failures = 0;
    qint64 slowest = -1;
    int slowestRound = -1;
    for (int round = 0; round < rounds; ++round) {
        const bool kill = isKillRound(round);
        QString error;
        const qint64 took = soak.round(kill, 30000, error);
        if (took < 0) {
            ++failures;
            std::printf("round %d (%s) did not recover: %s\n", round, kill ? "kill" : "drop", qPrintable(error));
        } else {
            if (took > slowest) {
                slowest = took;
                slowestRound = round;
            }
            recovery.push_back(took);
        }
        if ((round + 1) % 100 == 0) {
            resident.push_back(residentKiB());
            std::printf("after %4d rounds: RSS %lld KiB\n", round + 1, static_cast<long long>(resident.back()));
            std::fflush(stdout);
        }
    }

    std::printf("recovery (ms) over %zu rounds: median %lld, p99 %lld, max %lld (round %d, %s); %d not recovered\n",
                recovery.size(), static_cast<long long>(percentile(recovery, 0.5)),
                static_cast<long long>(percentile(recovery, 0.99)),
                static_cast<long long>(slowest), slowestRound, isKillRound(slowestRound) ? "kill" : "drop", failures);
    if (resident.size() >= 2) {
        double worst = 0;
        for (size_t i = 1; i < resident.size(); ++i)
            worst = std::max(worst, std::abs(double(resident[i] - resident[0])) * 100.0 / double(resident[0]));
        std::printf("RSS after the first hundred: at most %.1f %% away (target 5 %%): %s\n", worst,
                    worst <= 5.0 ? "met" : "NOT MET");
    }
    rig.shutDown();
    return failures == 0 ? 0 : 2;
}
