/*
 * Loads the built grid library with dlopen before any test, binds each of its exports by unmangled
 * name into a table of pointers typed after the header's declarations, and runs every case through
 * those pointers. The first test checks each looked-up pointer against the function the test
 * binary is linked to. The rest pin down the arithmetic: serials counted row by row from 1 with
 * 32-bit wrap, reducers over four 16-bit values, and BreakElv shrinking a square grid by
 * two-by-two blocks. They also cover KV_Rotate's count and direction handling, and
 * KV_ReverseString, whose stderr output is captured by redirecting the descriptor.
 */
#include "library/gridmath.h"

#include <QTemporaryFile>
#include <QtTest>

#include <array>
#include <cstdio>
#include <functional>
#include <dlfcn.h>
#include <unistd.h>

// Every case runs through the entry points looked up by plain name in the
// built libKelvane.so, the way the program binds them.
namespace {

// Each slot has the exact type of its header declaration, so a call through it uses the same
// signature; slots stay null until initTestCase binds them.
struct GridApi {
    decltype(&XYToSerial) xyToSerial = nullptr;
    decltype(&SegToSerial) segToSerial = nullptr;
    decltype(&ElvRMS) elvRms = nullptr;
    decltype(&ElvSimpleMean) elvSimpleMean = nullptr;
    decltype(&ElvMax) elvMax = nullptr;
    decltype(&BreakElv) breakElv = nullptr;
    decltype(&KV_Rotate) rotate = nullptr;
    decltype(&KV_ReverseString) reverseString = nullptr;
};

// Shared by all tests, filled once in initTestCase and closed in cleanupTestCase.
GridApi api;
void *libraryHandle = nullptr;

// dlsym returns a data pointer that is cast to the slot's function pointer type; a name not found
// leaves the slot null, which the comparison test then reports.
template <typename F> void bind(F &slot, const char *name)
{
    slot = reinterpret_cast<F>(dlsym(libraryHandle, name));
}

// A 16-bit argument with junk in the high half of its slot.
int32_t withJunk(int16_t v)
{
    // The low 16 bits hold v and the high 16 bits a fixed pattern: -5 gives low half 0xFFFB, so a
    // function reading only the signed low half still sees -5.
    return int32_t(0x5A5A0000u | uint16_t(v));
}

// Read as a 4 by 4 grid, each cell holds its own serial, so each result shows which cells it came
// from.
const std::array<int16_t, 16> oneToSixteen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// No case computes this value; it marks output slots that must stay unwritten.
constexpr int16_t untouched = -999;

using Cells = QList<int>;

// stderr is flushed before the redirection so earlier output stays out of the capture, and again
// after the call so all of its output gets in. The saved descriptor then restores stderr before
// the file is read from the start. If the temporary file cannot be opened, the call is not made
// and a placeholder is returned.
QString capturedStderrOf(const std::function<void()> &call)
{
    QTemporaryFile capture;
    if (!capture.open())
        return QStringLiteral("<no capture file>");
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(capture.handle(), STDERR_FILENO);
    call();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    capture.seek(0);
    return QString::fromLatin1(capture.readAll());
}

} // namespace

class TestGridMath : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // RTLD_NOW resolves every symbol at load, so a missing dependency fails here with
        // dlerror's message instead of at a later call.
        libraryHandle = dlopen(KV_GRID_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(libraryHandle != nullptr, dlerror());
        // Bound by plain C names; an export under a C++-mangled name would not be found and its
        // slot would stay null.
        bind(api.xyToSerial, "XYToSerial");
        bind(api.segToSerial, "SegToSerial");
        bind(api.elvRms, "ElvRMS");
        bind(api.elvSimpleMean, "ElvSimpleMean");
        bind(api.elvMax, "ElvMax");
        bind(api.breakElv, "BreakElv");
        bind(api.rotate, "KV_Rotate");
        bind(api.reverseString, "KV_ReverseString");
    }

    void cleanupTestCase()
    {
        if (libraryHandle)
            dlclose(libraryHandle);
    }

    // Each pointer from dlsym must be the same address as the function the test links, so each
    // name resolves to that very definition.
    void everyExportIsFoundUnmangledAndIsTheLinkedFunction()
    {
        QCOMPARE(reinterpret_cast<void *>(api.xyToSerial), reinterpret_cast<void *>(&XYToSerial));
        QCOMPARE(reinterpret_cast<void *>(api.segToSerial), reinterpret_cast<void *>(&SegToSerial));
        QCOMPARE(reinterpret_cast<void *>(api.elvRms), reinterpret_cast<void *>(&ElvRMS));
        QCOMPARE(reinterpret_cast<void *>(api.elvSimpleMean), reinterpret_cast<void *>(&ElvSimpleMean));
        QCOMPARE(reinterpret_cast<void *>(api.elvMax), reinterpret_cast<void *>(&ElvMax));
        QCOMPARE(reinterpret_cast<void *>(api.breakElv), reinterpret_cast<void *>(&BreakElv));
        QCOMPARE(reinterpret_cast<void *>(api.rotate), reinterpret_cast<void *>(&KV_Rotate));
        QCOMPARE(reinterpret_cast<void *>(api.reverseString), reinterpret_cast<void *>(&KV_ReverseString));
    }

    void xyToSerialCountsRowByRowFromOne_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("serial");
        // serial = x + (y - 1) * width: (64, 64) at width 64 is 64 + 63 * 64 = 4096, and (0, 0) at
        // width 10 is 0 - 10 = -10.
        QTest::newRow("first cell") << 1 << 1 << 64 << 1;
        QTest::newRow("last cell") << 64 << 64 << 64 << 4096;
        QTest::newRow("second row") << 1 << 2 << 64 << 65;
        QTest::newRow("width one") << 1 << 7 << 1 << 7;
        QTest::newRow("zero and negatives are not refused") << 0 << 0 << 10 << -10;
        // 32768 * 65536 is 2^31, one past the largest int32, so adding 1 wraps to the minimum plus
        // 1; 65536 * 65536 = 2^32 wraps to 0.
        QTest::newRow("overflow wraps") << 1 << 32769 << 65536 << std::numeric_limits<int32_t>::min() + 1;
        QTest::newRow("wraps round to zero") << 0 << 65537 << 65536 << 0;
    }
    void xyToSerialCountsRowByRowFromOne()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, width);
        QFETCH(int, serial);
        QCOMPARE(api.xyToSerial(x, y, width), serial);
    }

    void segToSerialPlacesThePostInsideItsSegment_data()
    {
        QTest::addColumn<int>("segX");
        QTest::addColumn<int>("segY");
        QTest::addColumn<int>("inX");
        QTest::addColumn<int>("inY");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("serial");
        // Segments are 16 by 16 posts: x is (segX - 1) * 16 + inX, y likewise, then numbered as
        // xyToSerial does, so segment (1, 2) post (1, 1) has y 17 and serial 16 * 64 + 1 = 1025.
        QTest::newRow("first post") << 1 << 1 << 1 << 1 << 64 << 1;
        QTest::newRow("second segment across") << 2 << 1 << 1 << 1 << 64 << 17;
        QTest::newRow("second segment up") << 1 << 2 << 1 << 1 << 64 << 1025;
        QTest::newRow("last post of first segment") << 1 << 1 << 16 << 16 << 64 << 976;
        QTest::newRow("last post of the map") << 4 << 4 << 16 << 16 << 64 << 4096;
        // segY 2049 gives y = 2048 * 16 + 1 = 32769, the same wrap as xyToSerial's overflow row.
        QTest::newRow("overflow wraps") << 1 << 2049 << 1 << 1 << 65536 << std::numeric_limits<int32_t>::min() + 1;
    }
    void segToSerialPlacesThePostInsideItsSegment()
    {
        QFETCH(int, segX);
        QFETCH(int, segY);
        QFETCH(int, inX);
        QFETCH(int, inY);
        QFETCH(int, width);
        QFETCH(int, serial);
        QCOMPARE(api.segToSerial(segX, segY, inX, inY, width), serial);
    }

    void reducersReadTheLowHalfOfEachSlotAsSigned_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("d");
        QTest::addColumn<int>("rms");
        QTest::addColumn<int>("mean");
        QTest::addColumn<int>("max");
        // rms is the square root of the mean of the squares, rounded up and capped at 32767; mean
        // is the sum over 4 truncated toward zero; max compares signed values. For one to four the
        // squares sum to 30, 30 / 4 = 7.5 and the root is about 2.74, so 3; the mean 10 / 4 gives
        // 2.
        QTest::newRow("four hundreds") << 100 << 100 << 100 << 100 << 100 << 100 << 100;
        QTest::newRow("zeros") << 0 << 0 << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("root 2.5 rounds up") << 3 << 4 << 0 << 0 << 3 << 1 << 4;
        QTest::newRow("root 0.5 rounds up") << 1 << 0 << 0 << 0 << 1 << 0 << 1;
        QTest::newRow("negatives") << -100 << -100 << -100 << -100 << 100 << -100 << -100;
        QTest::newRow("one to four") << 1 << 2 << 3 << 4 << 3 << 2 << 4; // sqrt(7.5)
        // -5 / 4 = -1.25 truncates to -1; the squares sum to 7, and the root of 1.75 is about
        // 1.32, so rms 2.
        QTest::newRow("mean truncates toward zero") << -1 << -1 << -1 << -2 << 2 << -1 << -1;
        QTest::newRow("max compares signed") << -5 << -3 << -7 << -4 << 5 << -4 << -3;
        QTest::newRow("largest heights") << 32767 << 32767 << 32767 << 32767 << 32767 << 32767 << 32767;
        // Four values of -32768 have root 32768, one above the int16 range, so the result is
        // capped at 32767.
        QTest::newRow("lowest heights clamp the root")
            << -32768 << -32768 << -32768 << -32768 << 32767 << -32768 << -32768;
        QTest::newRow("junk above four hundreds")
            << withJunk(100) << withJunk(100) << withJunk(100) << withJunk(100) << 100 << 100 << 100;
        QTest::newRow("junk above negatives")
            << withJunk(-5) << withJunk(-3) << withJunk(-7) << withJunk(-4) << 5 << -4 << -3;
        // Only the low 16 bits count: 65535 is 0xFFFF, read as -1, and 32768 is read as -32768,
        // whose root of 32768^2 / 4 is 16384 and whose mean over four is -8192.
        QTest::newRow("65535 is -1") << 65535 << 65535 << 65535 << 65535 << 1 << -1 << -1;
        QTest::newRow("32768 is the lowest height") << 32768 << 0 << 0 << 0 << 16384 << -8192 << 0;
    }
    void reducersReadTheLowHalfOfEachSlotAsSigned()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, c);
        QFETCH(int, d);
        QFETCH(int, rms);
        QFETCH(int, mean);
        QFETCH(int, max);
        QCOMPARE(api.elvRms(a, b, c, d), rms);
        QCOMPARE(api.elvSimpleMean(a, b, c, d), mean);
        QCOMPARE(api.elvMax(a, b, c, d), max);
    }

    void rmsIsTheSmallestWholeNumberNotBelowTheRoot()
    {
        // Near every perfect square the result must step exactly there.
        for (int r = 1; r <= 32767; r += 97) {
            // Four equal values have the value itself as exact root; lowering one by 1 puts the
            // root just below r, which rounds up to r again.
            const int v = r; // four equal values: the root is the value itself
            QCOMPARE(api.elvRms(v, v, v, v), r);
            QCOMPARE(api.elvRms(v, v, v, v - 1), r); // just below r, rounds up to r
        }
        // Squares 4 + 4 + 4 + 9 = 21, 21 / 4 = 5.25, root about 2.29, rounded up to 3.
        QCOMPARE(api.elvRms(2, 2, 2, 3), 3); // sqrt(5.25)
    }

    void breakElvHalvesTheGridWithTheChosenReducer_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<Cells>("target");
        // Type 1 is root mean square, 2 mean and 3 max over each 2 by 2 block of the 4 by 4 grid.
        // The first block holds 1, 2, 5 and 6: rms is the root of 16.5, about 4.06, so 5; the mean
        // is 14 / 4 = 3; the max is 6.
        QTest::newRow("root mean square") << 1 << Cells{5, 6, 12, 14};
        QTest::newRow("mean") << 2 << Cells{3, 5, 11, 13};
        QTest::newRow("max") << 3 << Cells{6, 8, 14, 16};
        QTest::newRow("unknown type leaves the target") << 5 << Cells{untouched, untouched, untouched, untouched};
        QTest::newRow("zero type leaves the target") << 0 << Cells{untouched, untouched, untouched, untouched};
        // Bits set high in the type slot do not change the choice of max.
        QTest::newRow("max with junk in the type slot") << int(0x70000003) << Cells{6, 8, 14, 16};
    }
    void breakElvHalvesTheGridWithTheChosenReducer()
    {
        QFETCH(int, type);
        QFETCH(Cells, target);
        std::array<int16_t, 5> out;
        out.fill(untouched);
        // Arguments are the source, its element count, its side, the type and the output; a side
        // of 4 gives (4 / 2)^2 = 4 results, so out[4] must stay untouched. Every row of this table
        // returns 0.
        QCOMPARE(api.breakElv(oneToSixteen.data(), 16, 4, type, out.data()), 0);
        QCOMPARE((Cells{out[0], out[1], out[2], out[3]}), target);
        QCOMPARE(out[4], untouched);
    }

    void breakElvStoresTheLowSixteenBitsOfTheResult()
    {
        // Four values of -32768: the rms 32768 is capped to 32767, while the mean stays -32768.
        const std::array<int16_t, 4> source = {-32768, -32768, -32768, -32768};
        int16_t out = 0;
        QCOMPARE(api.breakElv(source.data(), 4, 2, 1, &out), 0);
        QCOMPARE(out, int16_t(32767));
        QCOMPARE(api.breakElv(source.data(), 4, 2, 2, &out), 0);
        QCOMPARE(out, int16_t(-32768));
    }

    void breakElvKeepsOrientationOnALargerGrid()
    {
        // cell (x, y) of a 6 x 6 grid holds its serial; the max of block (bx, by)
        // is the serial of its upper right cell.
        std::array<int16_t, 36> source;
        for (int i = 0; i < 36; ++i)
            source[i] = int16_t(i + 1);
        std::array<int16_t, 10> out;
        out.fill(untouched);
        QCOMPARE(api.breakElv(source.data(), 36, 6, 3, out.data()), 0);
        for (int by = 1; by <= 3; ++by)
            for (int bx = 1; bx <= 3; ++bx)
                QCOMPARE(int(out[(by - 1) * 3 + bx - 1]), api.xyToSerial(2 * bx, 2 * by, 6));
        // Nine blocks fill out[0] to out[8]; out[9] shows there is no tenth write.
        QCOMPARE(out[9], untouched);
    }

    void breakElvWithoutASideWritesNothing_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -4;
    }
    void breakElvWithoutASideWritesNothing()
    {
        QFETCH(int, n);
        std::array<int16_t, 4> out;
        out.fill(untouched);
        // A side of 0 or below gives no blocks; the call still returns 0 and writes nothing.
        QCOMPARE(api.breakElv(oneToSixteen.data(), 16, n, 3, out.data()), 0);
        QCOMPARE((Cells{out[0], out[1], out[2], out[3]}), (Cells{untouched, untouched, untouched, untouched}));
    }

    void breakElvRefusesASourceTooSmallForItsSide()
    {
        std::array<int16_t, 4> out;
        out.fill(untouched);
        // A count of 15 is below 4 * 4, so no block is read or written.
        QCOMPARE(api.breakElv(oneToSixteen.data(), 15, 4, 3, out.data()), 0);
        QCOMPARE((Cells{out[0], out[1], out[2], out[3]}), (Cells{untouched, untouched, untouched, untouched}));
    }

    void breakElvWithAnOddSideReadsOnlyWholeBlocks()
    {
        // 3 x 3 source: one whole block (1, 2, 4, 5); the last row and column stay out.
        const std::array<int16_t, 9> source = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        std::array<int16_t, 2> out;
        out.fill(untouched);
        QCOMPARE(api.breakElv(source.data(), 9, 3, 3, out.data()), 0);
        // The max of the one block 1, 2, 4, 5 is 5; out[1] shows the partial row and column give
        // no second result.
        QCOMPARE(out[0], int16_t(5));
        QCOMPARE(out[1], untouched);
    }

    void kvRotateShiftsByTheLowHalfOfTheCount_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("result");
        // For these positive values direction 0 rotates left and 1 right: 1 right by one lands in
        // the sign bit, 2 left by 31 comes round to 1, and 0x12345678 left by eight moves the 0x12
        // byte to the bottom.
        QTest::newRow("left by one") << 1 << 0 << 1 << 2;
        QTest::newRow("right by one") << 1 << 1 << 1 << std::numeric_limits<int32_t>::min();
        QTest::newRow("left wraps the top bits") << 1073741824 << 0 << 2 << 1;
        QTest::newRow("negative left fills with sign") << -2 << 0 << 1 << -1;
        QTest::newRow("negative right is arithmetic") << -2 << 1 << 1 << -1;
        QTest::newRow("negative right by four") << -256 << 1 << 4 << -16;
        QTest::newRow("rotate by 31 left") << 2 << 0 << 31 << 1;
        QTest::newRow("rotate by 31 right") << 1 << 1 << 31 << 2;
        QTest::newRow("pattern left by eight") << 0x12345678 << 0 << 8 << 0x34567812;
        // In these rows a count of 0, 32 or a negative, or a direction other than 0 and 1, gives
        // 0.
        QTest::newRow("count zero") << 1 << 0 << 0 << 0;
        QTest::newRow("count 32") << 1 << 0 << 32 << 0;
        QTest::newRow("negative count") << 1 << 0 << -1 << 0;
        QTest::newRow("direction two") << 1 << 2 << 1 << 0;
        QTest::newRow("direction reads the whole slot") << 1 << 0x10000 << 1 << 0;
        // Only the count's low 16 bits are read, signed: 0x7FFF0005 counts 5, so 1 becomes 32,
        // while 0x0001FFFF reads as -1 and gives 0; the direction is read whole, so 0x10000 is not
        // direction 0.
        QTest::newRow("count with junk above five") << 1 << 0 << int(0x7FFF0005) << 32;
        QTest::newRow("count whose low half is negative") << 1 << 0 << int(0x0001FFFF) << 0;
    }
    void kvRotateShiftsByTheLowHalfOfTheCount()
    {
        QFETCH(int, value);
        QFETCH(int, direction);
        QFETCH(int, count);
        QFETCH(int, result);
        QCOMPARE(api.rotate(value, direction, count), result);
    }

    void kvReverseStringPrintsTheTextAndReversesItInPlace_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("reversed");
        QTest::newRow("word") << QByteArray("Kelvane") << QByteArray("enavleK");
        QTest::newRow("even length") << QByteArray("ab") << QByteArray("ba");
        QTest::newRow("one character") << QByteArray("x") << QByteArray("x");
        QTest::newRow("empty") << QByteArray("") << QByteArray("");
        QTest::newRow("8-bit bytes") << QByteArray("\xe9t\xe9") << QByteArray("\xe9t\xe9");
        QTest::newRow("8-bit bytes move") << QByteArray("a\xfc") << QByteArray("\xfc" "a");
    }
    void kvReverseStringPrintsTheTextAndReversesItInPlace()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, reversed);
        // The NUL ends the text the function sees, so the five bytes from it onward must come back
        // unchanged.
        QByteArray buffer = text + QByteArray("\0tail", 5); // nothing after the NUL moves
        const QString printed = capturedStderrOf([&] { api.reverseString(buffer.data()); });
        // The text is written as given, then a newline, to stderr; Latin-1 decoding maps each
        // 8-bit byte to one character so the comparison is byte for byte.
        QCOMPARE(printed, QString::fromLatin1(text + '\n'));
        QCOMPARE(buffer, reversed + QByteArray("\0tail", 5));
    }

    void kvReverseStringIgnoresANullPointer()
    {
        // A null pointer prints nothing.
        const QString printed = capturedStderrOf([] { api.reverseString(nullptr); });
        QVERIFY(printed.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestGridMath)
#include "tst_gridmath.moc"
