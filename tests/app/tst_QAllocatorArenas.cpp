// The program's arena limit: the environment's own choice wins, and threads started after the limit
// share that many heaps.
#include "QAllocatorArenas.h"

#include <QTest>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include <malloc.h>

namespace {

// malloc_info lists one <heap> element per arena.
int heapCount()
{
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    if (!out)
        return -1;
    malloc_info(0, out);
    std::fclose(out);
    const int count = int(QByteArray(text, qsizetype(size)).count("<heap nr="));
    std::free(text);
    return count;
}

} // namespace

class tst_QAllocatorArenas : public QObject
{
    Q_OBJECT

private slots:
    // First: the allocator fixes its limit once threads have taken a few arenas.
    void threadsShareTheLimitedHeaps();
    void environmentChoiceWins_data();
    void environmentChoiceWins();
};

void tst_QAllocatorArenas::threadsShareTheLimitedHeaps()
{
    if (!QAllocatorArenas::ProgramChooses(qgetenv("MALLOC_ARENA_MAX"), qgetenv("GLIBC_TUNABLES")))
        QSKIP("the environment chooses the arena limit");
    QAllocatorArenas::Limit();
    // The test library's own watchdog thread may have taken an arena already.
    const int heapsBefore = heapCount();

    // Each thread allocates while all of them are alive, so none can hand its arena to the next.
    constexpr int threads = 16;
    std::mutex mutex;
    std::condition_variable changed;
    int allocated = 0;
    bool release = false;
    std::vector<void*> blocks(threads, nullptr); // kept where the compiler cannot leave them out
    std::vector<std::thread> running;
    for (int i = 0; i < threads; ++i) {
        running.emplace_back([&, i] {
            void* block = std::malloc(64 * 1024);
            std::unique_lock<std::mutex> lock(mutex);
            blocks[size_t(i)] = block;
            ++allocated;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
        });
    }
    int heaps = 0;
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return allocated == threads; });
        heaps = heapCount();
        release = true;
    }
    changed.notify_all();
    for (std::thread& t : running)
        t.join();
    for (void* block : blocks)
        std::free(block);
    QVERIFY2(heaps >= 1 && heaps <= qMax(heapsBefore, QAllocatorArenas::ProgramLimit),
             qPrintable(QStringLiteral("%1 heaps for %2 more threads, %3 before")
                            .arg(heaps)
                            .arg(threads)
                            .arg(heapsBefore)));
}

void tst_QAllocatorArenas::environmentChoiceWins_data()
{
    QTest::addColumn<QByteArray>("arenaMax");
    QTest::addColumn<QByteArray>("tunables");
    QTest::addColumn<bool>("programChooses");
    QTest::newRow("nothing set") << QByteArray() << QByteArray() << true;
    QTest::newRow("MALLOC_ARENA_MAX") << QByteArray("8") << QByteArray() << false;
    QTest::newRow("tunable alone") << QByteArray() << QByteArray("glibc.malloc.arena_max=4") << false;
    QTest::newRow("tunable among others")
        << QByteArray() << QByteArray("glibc.malloc.tcache_count=0:glibc.malloc.arena_max=1") << false;
    QTest::newRow("other tunables only") << QByteArray() << QByteArray("glibc.malloc.tcache_count=0") << true;
}

void tst_QAllocatorArenas::environmentChoiceWins()
{
    QFETCH(QByteArray, arenaMax);
    QFETCH(QByteArray, tunables);
    QFETCH(bool, programChooses);
    QCOMPARE(QAllocatorArenas::ProgramChooses(arenaMax, tunables), programChooses);
}

QTEST_APPLESS_MAIN(tst_QAllocatorArenas)
#include "tst_QAllocatorArenas.moc"
