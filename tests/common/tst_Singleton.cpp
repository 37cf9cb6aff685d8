/*
 * Checks that a lazily built shared instance is constructed once although eight threads ask for it
 * together, and that deleting it lets the next use build another. The payload type counts its
 * constructions and destructions in two atomics shared by the tests. These are cleared before each
 * test, so no test depends on what an earlier one left.
 */
#include "Singleton.h"

#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_constructed{0};
std::atomic<int> g_destroyed{0};

struct Slow
{
    Slow()
    {
        ++g_constructed;
        // Widens the window in which a second thread could also build an instance.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~Slow() { ++g_destroyed; }
    int value = 7;
};

} // namespace

class tst_Singleton : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Deleting an instance left by the previous test raises g_destroyed, so this comes before
        // the counters are cleared.
        Singleton<Slow>::unInstance();
        g_constructed = 0;
        g_destroyed = 0;
    }

    void concurrentFirstUseBuildsOnce()
    {
        constexpr int threads = 8;
        std::atomic<bool> go{false};
        std::vector<Slow*> seen(threads, nullptr);
        std::vector<std::thread> pool;
        for (int i = 0; i < threads; ++i) {
            pool.emplace_back([&, i] {
                // Threads wait here until the pool is complete; without the gate an early one
                // could finish building before the last had started.
                while (!go.load())
                    std::this_thread::yield();
                seen[i] = Singleton<Slow>::instance();
            });
        }
        go = true;
        for (auto& t : pool)
            t.join();
        QCOMPARE(g_constructed.load(), 1);
        for (Slow* p : seen)
            QCOMPARE(p, seen.front());
        QCOMPARE(seen.front()->value, 7);
    }

    void unInstanceDeletesAndNextUseRebuilds()
    {
        Slow* first = Singleton<Slow>::instance();
        QCOMPARE(Singleton<Slow>::instance(), first);
        Singleton<Slow>::unInstance();
        QCOMPARE(g_destroyed.load(), 1);
        Singleton<Slow>::unInstance(); // nothing left to delete
        QCOMPARE(g_destroyed.load(), 1);
        Singleton<Slow>::instance();
        QCOMPARE(g_constructed.load(), 2);
    }
};

QTEST_GUILESS_MAIN(tst_Singleton)
#include "tst_Singleton.moc"
