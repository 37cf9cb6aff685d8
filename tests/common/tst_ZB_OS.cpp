/*
 * Checks the bounded string functions of ZB_OS: two forms of strncpy, strncat and snprintf_x. Most
 * slots write into a Guarded buffer and then compare the returned count, the resulting string and
 * the guard bytes behind the stated size. The shared contract is that size covers the whole
 * destination with its terminator, that output is cut to size - 1 characters, and that the result
 * counts the characters written by the call. Null pointers and sizes without room have slots of
 * their own.
 */
#include "ZB_API/ZB_Str.h"

#include <QtTest>

#include <cstring>

namespace {

// Overruns longer than this many bytes are noticed as well, since their first bytes already hit
// the guard.
constexpr int kGuard = 8;

// A buffer of the given size followed by guard bytes that must stay untouched.
struct Guarded
{
    // The size may be at most 64, or the guard would reach past the array. The initial text is
    // copied with its terminator and is not checked against size.
    explicit Guarded(int size, const char* initial = nullptr) : size(size)
    {
        std::memset(bytes, 'X', sizeof bytes);
        if (initial)
            std::memcpy(bytes, initial, std::strlen(initial) + 1);
    }
    bool guardIntact() const
    {
        // The guard starts at the stated size, not at the end of the array, so a write one byte
        // too far is caught for small sizes too.
        for (int i = size; i < size + kGuard; ++i)
            if (bytes[i] != 'X')
                return false;
        return true;
    }
    int size;
    char bytes[64 + kGuard];
};

} // namespace

class tst_ZB_OS : public QObject
{
    Q_OBJECT

private slots:
    void strncpy_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("expected");
        // Size 8 leaves room for seven characters and the terminator, so the result is 7, not the
        // source length of 10.
        QTest::newRow("cut at size 8") << QByteArray("0123456789") << 8 << 7 << QByteArray("0123456");
        QTest::newRow("fits") << QByteArray("abc") << 8 << 3 << QByteArray("abc");
        QTest::newRow("fills exactly") << QByteArray("abcdefg") << 8 << 7 << QByteArray("abcdefg");
        QTest::newRow("empty source") << QByteArray("") << 8 << 0 << QByteArray("");
        QTest::newRow("size 2") << QByteArray("abc") << 2 << 1 << QByteArray("a");
        // The terminator takes the single byte, which leaves an empty string and a result of 0.
        QTest::newRow("size 1") << QByteArray("abc") << 1 << 0 << QByteArray("");
    }
    void strncpy()
    {
        QFETCH(QByteArray, source);
        QFETCH(int, size);
        QFETCH(int, result);
        QFETCH(QByteArray, expected);
        Guarded dst(size);
        // The function returns an unsigned long, and QCOMPARE wants both sides of one type, hence
        // the cast.
        QCOMPARE(int(ZB_OS::strncpy(dst.bytes, source.constData(), size)), result);
        QCOMPARE(QByteArray(dst.bytes), expected);
        QVERIFY(dst.guardIntact());
    }

    void strncpyMissingArguments()
    {
        // The stated size of 0 just serves the first call. The array behind it has room for the
        // size of 4 passed later, and the guard is not checked here.
        Guarded dst(0, "abc");
        QCOMPARE(ZB_OS::strncpy(dst.bytes, "xyz", 0), 0ul);
        QCOMPARE(QByteArray(dst.bytes), QByteArray("abc")); // size 0 writes nothing
        // A null source still empties the destination, so the earlier "abc" must be gone.
        QCOMPARE(ZB_OS::strncpy(dst.bytes, nullptr, 4), 0ul);
        QCOMPARE(dst.bytes[0], '\0');
        QCOMPARE(ZB_OS::strncpy(nullptr, "xyz", 4), 0ul);
    }

    void strncpyCount_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("expected");
        // This form takes the size before the source and a count after it. The smallest of size -
        // 1, count and the source length decides: 19, 4 and 10 give 4 here, while 4, 9 and 10 give
        // 4 in the next row.
        QTest::newRow("count bounds") << 20 << 4 << 4 << QByteArray("0123");
        QTest::newRow("size bounds") << 5 << 9 << 4 << QByteArray("0123");
        // The buffer starts out full of 'X', so an empty result proves that the terminator is
        // written even when nothing is copied.
        QTest::newRow("count 0") << 20 << 0 << 0 << QByteArray("");
        QTest::newRow("count beyond source") << 20 << 15 << 10 << QByteArray("0123456789");
    }
    void strncpyCount()
    {
        QFETCH(int, size);
        QFETCH(int, count);
        QFETCH(int, result);
        QFETCH(QByteArray, expected);
        Guarded dst(size);
        QCOMPARE(int(ZB_OS::strncpy(dst.bytes, size, "0123456789", count)), result);
        QCOMPARE(QByteArray(dst.bytes), expected);
        QVERIFY(dst.guardIntact());
    }

    void strncpyHugeCount()
    {
        Guarded dst(6);
        // The largest count would wrap to 0 if one were added to it for the terminator; the size
        // must still win and give 5.
        QCOMPARE(ZB_OS::strncpy(dst.bytes, 6ul, "0123456789", ~0ul), 5ul);
        QCOMPARE(QByteArray(dst.bytes), QByteArray("01234"));
        QVERIFY(dst.guardIntact());
    }

    void strncat_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("expected");
        // Size is that of the whole destination, unlike the count of the C function. Four
        // characters are there already, so 8 - 4 - 1 leaves room for three, and the result counts
        // just those.
        QTest::newRow("cut") << QByteArray("abcd") << 8 << 3 << QByteArray("abcd012");
        QTest::newRow("fits") << QByteArray("ab") << 16 << 5 << QByteArray("ab01234");
        QTest::newRow("onto empty") << QByteArray("") << 4 << 3 << QByteArray("012");
        QTest::newRow("already full") << QByteArray("abcdefg") << 8 << 0 << QByteArray("abcdefg");
    }
    void strncat()
    {
        QFETCH(QByteArray, start);
        QFETCH(int, size);
        QFETCH(int, result);
        QFETCH(QByteArray, expected);
        Guarded dst(size, start.constData());
        QCOMPARE(int(ZB_OS::strncat(dst.bytes, "01234", size)), result);
        QCOMPARE(QByteArray(dst.bytes), expected);
        QVERIFY(dst.guardIntact());
    }

    void strncatUnterminatedDestination()
    {
        Guarded dst(8);
        // Overwrites all eight bytes, so no terminator lies within the size. A search that ignored
        // the size would run on into the guard.
        std::memset(dst.bytes, 'a', 8);
        QCOMPARE(ZB_OS::strncat(dst.bytes, "xyz", 8), 0ul);
        // Nothing is appended, but the last byte is given up for a terminator, which leaves seven
        // of the eight letters.
        QCOMPARE(dst.bytes[7], '\0');
        QCOMPARE(QByteArray(dst.bytes), QByteArray("aaaaaaa"));
        QVERIFY(dst.guardIntact());
        QCOMPARE(ZB_OS::strncat(dst.bytes, "xyz", 0), 0ul);
        QCOMPARE(ZB_OS::strncat(nullptr, "xyz", 8), 0ul);
        QCOMPARE(ZB_OS::strncat(dst.bytes, nullptr, 8), 0ul);
    }

    void snprintf_x_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("fits with spare") << 8 << QByteArray("abc") << 3 << QByteArray("abc");
        QTest::newRow("fills exactly") << 4 << QByteArray("abc") << 3 << QByteArray("abc");
        QTest::newRow("one too long") << 4 << QByteArray("abcd") << 3 << QByteArray("abc");
        // The C function would return 10, the length it needed. This one returns the 3 characters
        // stored, so a cut text and an exact fit give the same result.
        QTest::newRow("much too long") << 4 << QByteArray("abcdefghij") << 3 << QByteArray("abc");
        QTest::newRow("size 1") << 1 << QByteArray("abc") << 0 << QByteArray("");
        QTest::newRow("empty text") << 4 << QByteArray("") << 0 << QByteArray("");
    }
    void snprintf_x()
    {
        QFETCH(int, size);
        QFETCH(QByteArray, text);
        QFETCH(int, result);
        QFETCH(QByteArray, expected);
        Guarded dst(size);
        QCOMPARE(ZB_OS::snprintf_x(dst.bytes, size, "%s", text.constData()), result);
        QCOMPARE(QByteArray(dst.bytes), expected);
        QVERIFY(dst.guardIntact());
    }

    void snprintf_xFormatsAndRefusesSizeZero()
    {
        char buf[32];
        QCOMPARE(ZB_OS::snprintf_x(buf, sizeof buf, "%d-%u-%s", -3, 7u, "x"), 6);
        QCOMPARE(QByteArray(buf), QByteArray("-3-7-x"));
        // A marker that shows the refused calls leave the buffer alone: at size 0 or below not
        // even a terminator is written.
        buf[0] = 'Q';
        QCOMPARE(ZB_OS::snprintf_x(buf, 0, "%s", "abc"), -1);
        QCOMPARE(ZB_OS::snprintf_x(buf, -5, "%s", "abc"), -1);
        QCOMPARE(buf[0], 'Q');
    }
};

QTEST_GUILESS_MAIN(tst_ZB_OS)
#include "tst_ZB_OS.moc"
