// A theater maker's way through the colour map editor, offscreen: the sample
// theater loaded through the program's own start, the editor reached from
// the control window and from a post's locate-colour command, colours and
// alpha changed, the palette exported and imported in every format, saved,
// seen on the map, and found again after loading the theater anew.
#include "colormap/ui/frmmapdet.h"
#include "colormap/ui/frmmapmain.h"
#include "colormap/ui/frmmapsetalpha.h"
#include "core/programstate.h"
#include "core/ui/backcolor.h"
#include "core/ui/forms.h"
#include "core/ui/frmmain.h"
#include "core/ui/frmstartup.h"
#include "core/ui/module1.h"
#include "editor/ui/frmkvmain.h"
#include "mapview/ui/frmkvmap.h"
#include "tests/fixtures/sampletheater.h"
#include "tests/support/dialogscript.h"
#include "tests/windows/programfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using kv::test::DialogScript;

namespace {

// Starts the program and loads the theater its settings name.
bool loadTheater(kv::test::ProgramRun &run, const kv::fixtures::Theater &t)
{
    kv::test::writeFile(run.programFile("KV.ini"), kv::fixtures::firstStartSettings(t));
    DialogScript script;
    script.answerMessage(kv::MsgAnswer::No); // no automatic update check
    Module1::Main();
    QTest::mouseClick(kv::forms().FrmMain->findChild<QLabel *>("Picture1"), Qt::LeftButton);
    if (!kv::forms().FrmStartUp)
        return false;
    QTest::mouseClick(kv::forms().FrmStartUp->CmdShowTheater, Qt::LeftButton);
    kv::test::flushDeletes();
    return script.verify() && kv::forms().FrmKVMain && kv::forms().FrmKVMain->isVisible();
}

// The mean of one channel (0 red, 1 green, 2 blue) over the map picture.
double meanChannel(const QImage &image, int channel)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            sum += channel == 0 ? qRed(p) : channel == 1 ? qGreen(p) : qBlue(p);
        }
    return sum / (image.width() * image.height());
}

int32_t color(uint8_t r, uint8_t g, uint8_t b)
{
    return r + 256 * g + 65536 * b;
}

} // namespace

class TstFrmMAPMainFlow : public QObject {
    Q_OBJECT
private slots:
    void aTheaterMakerRecoloursThePaletteAndFindsItAgain();
};

void TstFrmMAPMainFlow::aTheaterMakerRecoloursThePaletteAndFindsItAgain()
{
    QTemporaryDir theaterDir;
    const kv::fixtures::Theater t = kv::fixtures::buildTheater(theaterDir.filePath("Sample"),
                                                               kv::fixtures::sampleTheaterPlan());
    kv::Palette saved{};
    {
        kv::test::ProgramRun run;
        QVERIFY(loadTheater(run, t));
        const kv::Forms &f = kv::forms();
        frmMAPMain *editor = f.frmMAPMain;
        f.FrmKVMain->chkApplyMAP->click();
        QVERIFY(f.FrmKVMain->chkApplyMAP->isChecked());
        const double redBefore = meanChannel(f.FrmKVMap->PicShowImage(), 0);

        // From the control window and back.
        QTest::mouseClick(f.FrmKVMain->cmdOpenMap, Qt::LeftButton);
        QVERIFY(editor->isVisible());
        QVERIFY(!f.FrmKVMain->isVisible());
        QTest::mouseClick(editor->cmdKelvane, Qt::LeftButton);
        QVERIFY(!editor->isVisible());
        QVERIFY(f.FrmKVMain->isVisible());

        // From a post's locate-colour command: its entry flashes.
        const int serial = 100 * t.MapWidth + 100;
        const int located = kv::state().LxArr[std::size_t(serial - 1)].Palette;
        f.FrmKVMap->MenuSerial = serial;
        f.FrmKVMap->findChild<QAction *>("mnuLocColMAP")->trigger();
        QVERIFY(editor->isVisible());
        QVERIFY(editor->isFlashing());
        QCOMPARE(editor->windowTitle().startsWith(QLatin1Char('*')), false);

        DialogScript script;
        // All red, then the located entry blue by a click.
        script.answerColor(uint32_t(color(255, 0, 0))).answerColor(uint32_t(color(0, 0, 255)));
        QTest::mouseClick(editor->Command2, Qt::LeftButton);
        QTest::mouseClick(editor->Command1.at(located), Qt::LeftButton);
        QVERIFY(!editor->isFlashing());
        // Entry 3 in detail, then every alpha.
        QTimer::singleShot(0, [] {
            auto *d = qobject_cast<frmMAPDet *>(QApplication::activeModalWidget());
            d->Text1->setText("10");
            d->Text2->setText("20");
            d->Text3->setText("30");
            QTest::mouseClick(d->Command1, Qt::LeftButton);
        });
        QTest::mousePress(editor->Command1.at(3), Qt::RightButton);
        QTimer::singleShot(0, [] {
            auto *d = qobject_cast<frmMAPSetAlpha *>(QApplication::activeModalWidget());
            d->Text1->setText("128");
            QTest::mouseClick(d->Command1, Qt::LeftButton);
        });
        QTest::mouseClick(editor->Command5, Qt::LeftButton);
        QVERIFY(script.verify());
        const kv::Palette edited = kv::state().ColorMap.Palette;
        QCOMPARE(edited[3], (kv::PaletteEntry{10, 20, 30, 128}));
        QCOMPARE(edited[std::size_t(located)], (kv::PaletteEntry{0, 0, 255, 128}));
        QCOMPARE(edited[200], (kv::PaletteEntry{255, 0, 0, 128}));

        // Out in every format, and each one back in over a grey palette.
        const QString folder = theaterDir.filePath("palettes");
        QDir().mkpath(folder);
        const QStringList names = {folder + "/p.act", folder + "/p.pal", folder + "/p.bmp"};
        for (int type = 1; type <= 3; ++type) {
            script.answerSaveFile(names[type - 1], type);
            QTest::mouseClick(editor->Command3, Qt::LeftButton);
        }
        for (int type = 1; type <= 3; ++type) {
            script.answerColor(uint32_t(color(90, 90, 90)));
            QTest::mouseClick(editor->Command2, Qt::LeftButton);
            script.answerOpenFile(names[type - 1], type);
            QTest::mouseClick(editor->Command4, Qt::LeftButton);
            QVERIFY(script.verify());
            QCOMPARE(kv::state().ColorMap.Palette, edited);
            QCOMPARE(kv::backColor(editor->Command1.at(3)), color(10, 20, 30));
        }

        // Saved, and the map's tint shows the red palette.
        QTest::mouseClick(editor->cmdSaveMAP, Qt::LeftButton);
        QVERIFY(script.verify());
        QVERIFY(!editor->windowTitle().startsWith(QLatin1Char('*')));
        QCOMPARE(kv::readMapFile(t.MapPath).Palette, edited);
        QTest::mouseClick(editor->cmdKelvane, Qt::LeftButton);
        QVERIFY(f.FrmKVMap->isVisible());
        QVERIFY(meanChannel(f.FrmKVMap->PicShowImage(), 0) > redBefore + 20);
        saved = edited;
    }
    kv::test::ProgramRun again;
    QVERIFY(loadTheater(again, t));
    QCOMPARE(kv::state().ColorMap.Palette, saved);
    QCOMPARE(kv::backColor(kv::forms().frmMAPMain->Command1.at(3)), color(10, 20, 30));
    QCOMPARE(kv::forms().frmMAPMain->Command1.at(3)->toolTip(), QStringLiteral("#:3 {R:10, G:20, B:30, A:128}"));
}

QTEST_MAIN(TstFrmMAPMainFlow)
#include "tst_frmmapmain_flow.moc"
