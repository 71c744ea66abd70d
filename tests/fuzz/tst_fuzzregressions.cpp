// Replays every input the fuzzer ever found a fault with
// (tests/fuzz/regressions/<target>/), and every target's seeds, through the
// same targets: each must end in a successful read or the reader's
// FileError. A crash or a sanitizer report ends this test program.
#include "fuzz/fuzztarget.h"
#include <QDir>
#include <QFile>
#include <QtTest>

class TestFuzzRegressions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { kv::fuzz::initialize(); }

    void replay_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("input");
        for (const kv::fuzz::Target &target : kv::fuzz::targets()) {
            int n = 0;
            for (const QByteArray &seed : target.seeds())
                QTest::addRow("%s/seed-%d", target.name, ++n) << QString(target.name) << seed;
        }
        QDir root(KV_REGRESSIONS_DIR);
        for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            QDir folder(root.filePath(name));
            for (const QString &file : folder.entryList(QDir::Files, QDir::Name)) {
                QFile in(folder.filePath(file));
                QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(in.fileName()));
                QTest::addRow("%s/%s", qPrintable(name), qPrintable(file)) << name << in.readAll();
            }
        }
    }

    void replay()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, input);
        const kv::fuzz::Target *found = kv::fuzz::findTarget(target.toStdString());
        QVERIFY2(found, qPrintable("no fuzz target named " + target));
        found->run(reinterpret_cast<const uint8_t *>(input.constData()), static_cast<size_t>(input.size()));
    }
};

QTEST_GUILESS_MAIN(TestFuzzRegressions)
#include "tst_fuzzregressions.moc"
