#include "LogicMessages.h"
#include "QCommon.h"
#include "QReceiverRegistry.h"

#include <QtTest>

#include <atomic>
#include <thread>

namespace {

class Counter : public QObject
{
public:
    int events = 0;

protected:
    void customEvent(QEvent*) override { ++events; }
};

} // namespace

class tst_QReceiverRegistry : public QObject
{
    Q_OBJECT

private slots:
    void destroyedReceiverLeaves()
    {
        auto* r = new Counter;
        QReceiverRegistry::Add(r);
        QReceiverRegistry::Add(r); // twice is once
        QVERIFY(QReceiverRegistry::Contains(r));
        volatile quintptr address = reinterpret_cast<quintptr>(r); // compared, never used
        delete r;
        QVERIFY(!QReceiverRegistry::Contains(reinterpret_cast<const QObject*>(address)));
    }

    // A worker keeps posting through a pointer that the GUI thread deletes meanwhile, as an SDK
    // thread does with the main window at shut-down. Under AddressSanitizer a post to the dead object
    // would be reported; here it must be refused.
    void postingWhileReceiverIsDeleted()
    {
        for (int round = 0; round < 20; ++round) {
            auto* r = new Counter;
            QCommon::RegisterMessageReceiver(r);
            QObject* stale = r;
            std::atomic<bool> stop{false};
            std::atomic<int> posts{0};
            std::thread poster([&] {
                while (!stop.load()) {
                    QCommon::PostMessage(stale, MsgAddReloginDev, 1001, 0);
                    ++posts;
                }
            });
            while (posts.load() < 50)
                std::this_thread::yield();
            delete r;
            const int atDelete = posts.load();
            while (posts.load() < atDelete + 50)
                std::this_thread::yield();
            stop = true;
            poster.join();
            QVERIFY(!QReceiverRegistry::Contains(stale));
            QCoreApplication::processEvents();
        }
    }
};

QTEST_GUILESS_MAIN(tst_QReceiverRegistry)
#include "tst_QReceiverRegistry.moc"
