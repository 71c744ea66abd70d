/*
 * Checks the fourteen built-in sounds S1 to S14. Each must decode as plain PCM wave data with a
 * consistent 44-byte header, last between 0.05 and 1 second, differ from the others and come back
 * identically on each call. Any other name gives empty bytes and plays nothing, and playback must
 * survive with or without audio output. randomSoundNumber must map a value in [0, 1) to a number
 * from 1 to 14.
 */
#include "platform/sound.h"

#include <QSet>
#include <QTest>
#include <QtEndian>

using namespace kv;

namespace {

// Reads a little-endian field at a byte offset; the caller checks that the file is longer than 44
// bytes before reading offsets up to 43.
quint32 le32(const QByteArray &b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 le16(const QByteArray &b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

} // namespace

class TstSound : public QObject {
    Q_OBJECT
private slots:
    void carriesFourteenDistinctWaveFiles();
    void knowsNoOtherNames_data();
    void knowsNoOtherNames();
    void playsWithoutCrashingWhereverItRuns();
    void picksASoundNumberFromOneToFourteen_data();
    void picksASoundNumberFromOneToFourteen();
};

void TstSound::carriesFourteenDistinctWaveFiles()
{
    QSet<QByteArray> seen;
    for (int n = 1; n <= 14; ++n) {
        const QByteArray wav = waveResource(QStringLiteral("S%1").arg(n));
        QVERIFY2(wav.size() > 44, qPrintable(QStringLiteral("S%1").arg(n)));
        QCOMPARE(wav.left(4), QByteArray("RIFF"));
        // The RIFF size counts everything after its own 8 bytes, so a 1000-byte file stores 992.
        QCOMPARE(le32(wav, 4), quint32(wav.size() - 8));
        QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
        QCOMPARE(le32(wav, 16), 16u);           // PCM format chunk
        QCOMPARE(le16(wav, 20), quint16(1));    // PCM
        const quint16 channels = le16(wav, 22);
        const quint32 rate = le32(wav, 24);
        const quint16 bits = le16(wav, 34);
        QVERIFY(channels == 1 || channels == 2);
        QVERIFY(bits == 8 || bits == 16);
        QCOMPARE(le16(wav, 32), quint16(channels * bits / 8));
        QCOMPARE(le32(wav, 28), rate * channels * bits / 8);
        QCOMPARE(wav.mid(36, 4), QByteArray("data"));
        // The data size equals the bytes after the 44-byte header, so the data chunk runs to the
        // end with nothing after it.
        QCOMPARE(le32(wav, 40), quint32(wav.size() - 44));
        // Short sounds: well under a second, but long enough to hear.
        const double seconds = double(le32(wav, 40)) / le32(wav, 28);
        QVERIFY(seconds > 0.05 && seconds < 1.0);
        // Only the samples go into the set, so two sounds that differ only in their headers still
        // count as one.
        seen.insert(wav.mid(44));
        QCOMPARE(waveResource(QStringLiteral("S%1").arg(n)), wav); // the same every time
    }
    QCOMPARE(seen.size(), 14);
}

void TstSound::knowsNoOtherNames_data()
{
    QTest::addColumn<QString>("name");
    // Case, leading zeros, trailing blanks, out-of-range numbers and other names are all unknown;
    // the empty name gets the row label empty because a row needs a name.
    for (const char *name : {"S0", "S15", "s1", "S01", "S", "", "S1 ", "DEF", "S-1"})
        QTest::newRow(name[0] ? name : "empty") << QString::fromLatin1(name);
}

void TstSound::knowsNoOtherNames()
{
    QFETCH(QString, name);
    QVERIFY(waveResource(name).isEmpty());
    playWaveResource(name); // silently nothing
}

void TstSound::playsWithoutCrashingWhereverItRuns()
{
    // With or without an audio output: a sound replacing another, and the
    // event loop running while they would play.
    for (int n = 1; n <= 14; ++n)
        playWaveResource(QStringLiteral("S%1").arg(n));
    QTest::qWait(50);
    playWaveResource(QStringLiteral("S3"));
    QTest::qWait(50);
}

void TstSound::picksASoundNumberFromOneToFourteen_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("number");
    QTest::newRow("0") << 0.0 << 1;
    QTest::newRow("just below 1/14") << 0.0714 << 1;
    // The rows fit number = floor(r × 14) + 1: 0.0714 × 14 = 0.9996 gives 1, 1/14 gives 2, 0.5
    // gives 8 and 0.99999 × 14 = 13.9999 gives 14.
    QTest::newRow("1/14") << 1.0 / 14 << 2;
    QTest::newRow("0.5") << 0.5 << 8;
    QTest::newRow("just below 1") << 0.99999 << 14;
}

void TstSound::picksASoundNumberFromOneToFourteen()
{
    QFETCH(double, r);
    QFETCH(int, number);
    QCOMPARE(randomSoundNumber(r), number);
}

QTEST_MAIN(TstSound)
#include "tst_sound.moc"
