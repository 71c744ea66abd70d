// The area and path options: the nine settings shown, changed only by OK,
// and the map drawn with them.
#include "core/programstate.h"
#include "core/ui/backcolor.h"
#include "editor/ui/frmkvareaspathsoptions.h"
#include "tests/support/dialogscript.h"
#include "tests/windows/colourdialogs_fixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

using kv::test::click;
using kv::test::clickAndAnswer;
using kv::test::pixelsIn;

namespace {

// The nine settings the dialog edits, in one comparable row.
QList<int32_t> nineSettings()
{
    // The two switches come back as the int16_t values -1 (on) or 0 (off), widened to int32_t so
    // they can sit in one list with the colours and be compared by QCOMPARE.
    const kv::SettingsRecord &s = kv::state().Settings;
    return {s.KV_Show_Areas,       s.KV_Areas_Filled,    s.KVAreas_Water_Color,
            s.KVAreas_Forest_Color, s.KV_Show_Paths,      s.KVPaths_River_Color,
            s.KVPaths_Road_Color,  s.KVPaths_Rail_Color, s.KVPaths_Bridge_Color};
}

// Writes the list back in the same order as nineSettings(), so setNine(x) followed by
// nineSettings() gives x again; v needs at least nine entries, and the three switch entries are
// narrowed to int16_t.
void setNine(const QList<int32_t> &v)
{
    kv::SettingsRecord &s = kv::state().Settings;
    s.KV_Show_Areas = int16_t(v[0]);
    s.KV_Areas_Filled = int16_t(v[1]);
    s.KVAreas_Water_Color = v[2];
    s.KVAreas_Forest_Color = v[3];
    s.KV_Show_Paths = int16_t(v[4]);
    s.KVPaths_River_Color = v[5];
    s.KVPaths_Road_Color = v[6];
    s.KVPaths_Rail_Color = v[7];
    s.KVPaths_Bridge_Color = v[8];
}

// The dialog's controls in the order of nineSettings().
QList<QWidget *> nineControls(FrmKVAreasPathsOptions *d)
{
    // The order must match nineSettings() exactly, because shownValues() and the click loops pair
    // index i of this list with index i of the settings.
    return {d->chkShowAreas,       d->chkFilled,         d->cmdAreasWaterColor,
            d->cmdAreasForestCol,  d->chkShowPaths,      d->cmdPathsRiverColor,
            d->cmdPathsRoadColor,  d->cmdPathsRailColor, d->cmdPathsBridgeColor};
}

// Reads each control the way the dialog shows a setting: a ticked box gives -1 and an unticked one
// 0, like the stored switches; a colour button gives its back colour from kv::backColor.
QList<int32_t> shownValues(FrmKVAreasPathsOptions *d)
{
    QList<int32_t> v;
    for (QWidget *w : nineControls(d))
        v << (qobject_cast<QCheckBox *>(w) ? (static_cast<QCheckBox *>(w)->isChecked() ? -1 : 0) : kv::backColor(w));
    return v;
}

// Show Areas on, Filled off and Show Paths off, so that both directions of a toggle are covered;
// the six colours all differ, so each button's preset can be told apart in the colour dialog
// calls.
const QList<int32_t> kBefore = {-1, 0, 0x010101, 0x020202, 0, 0x030303, 0x040404, 0x050505, 0x060606};

} // namespace

class TstFrmKVAreasPathsOptions : public QObject {
    Q_OBJECT
private slots:
    void showsTheNineSettingsInTheirFrames();
    void okAppliesEveryControlAndRedrawsOnce();
    void okWithNothingChangedStillRedrawsOnce();
    void theCloseBoxAppliesNothingAndDoesNotRedraw();
    void theMapFollowsTheOptions();
};

void TstFrmKVAreasPathsOptions::showsTheNineSettingsInTheirFrames()
{
    kv::test::ProgramRun run;
    setNine(kBefore);
    FrmKVAreasPathsOptions d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Areas/Paths Options"));
    QVERIFY(d.isModal());
    QCOMPARE(shownValues(&d), kBefore);
    QCOMPARE(d.FrameAreas->title(), QStringLiteral("Areas"));
    QCOMPARE(d.FramePaths->title(), QStringLiteral("Paths"));
    QCOMPARE(d.Command1->text(), QStringLiteral("OK"));
    QCOMPARE(d.chkShowAreas->text(), QStringLiteral("Show Areas on Map"));
    QCOMPARE(d.chkFilled->text(), QStringLiteral("Filled"));
    QCOMPARE(d.chkShowPaths->text(), QStringLiteral("Show Paths on Map"));
    for (QWidget *w : std::initializer_list<QWidget *>{d.chkShowAreas, d.chkFilled, d.cmdAreasWaterColor, d.cmdAreasForestCol})
        QCOMPARE(w->parentWidget(), d.FrameAreas);
    for (QWidget *w : std::initializer_list<QWidget *>{d.chkShowPaths, d.cmdPathsRiverColor, d.cmdPathsRoadColor, d.cmdPathsRailColor,
                       d.cmdPathsBridgeColor})
        QCOMPARE(w->parentWidget(), d.FramePaths);
    QStringList labels;
    // Each label must have a buddy, or the dereference fails; the list is sorted so that
    // findChildren's order does not matter to the comparison.
    for (const QLabel *l : d.findChildren<QLabel *>())
        labels << l->text() + QLatin1Char('=') + l->buddy()->objectName();
    labels.sort();
    QCOMPARE(labels, (QStringList{"Bridge:=cmdPathsBridgeColor", "Railroad:=cmdPathsRailColor",
                                  "River:=cmdPathsRiverColor", "Road:=cmdPathsRoadColor",
                                  "Thick Forest:=cmdAreasForestCol", "Water:=cmdAreasWaterColor"}));
}

void TstFrmKVAreasPathsOptions::okAppliesEveryControlAndRedrawsOnce()
{
    kv::test::LoadedEditor e;
    QVERIFY(e.loaded());
    setNine(kBefore);
    kv::test::DialogScript script;
    script.cancelColor();
    for (uint32_t c = 0x0A0A0A; c <= 0x0F0F0F; c += 0x010101)
        script.answerColor(c);
    QList<int32_t> beforeOK;
    QVERIFY(clickAndAnswer<FrmKVAreasPathsOptions>(e.main->cmdAreasOptions, [&](FrmKVAreasPathsOptions *d) {
        click(d->cmdAreasWaterColor); // cancelled: stays
        for (QWidget *w : nineControls(d))
            if (auto *box = qobject_cast<QCheckBox *>(w))
                click(box);
            else
                click(static_cast<QPushButton *>(w));
        // Taken while the dialog is still open: the settings must still equal kBefore, so the
        // controls alone change nothing until OK.
        beforeOK = nineSettings();
        click(d->Command1);
    }));
    QVERIFY(script.verify());
    QCOMPARE(beforeOK, kBefore);
    // Call 1 is the second Water click; it is preset with 0x010101 because the cancelled call 0
    // left the button as it was, and call 6 is Bridge with its own 0x060606.
    QCOMPARE(script.calls().at(1).initialColor, 0x010101u);
    QCOMPARE(script.calls().at(6).initialColor, 0x060606u);
    // Each box was clicked once, so -1 becomes 0 and 0 becomes -1, and each colour takes the
    // answer given in nineControls order.
    QCOMPARE(nineSettings(), (QList<int32_t>{0, -1, 0x0A0A0A, 0x0B0B0B, -1, 0x0C0C0C, 0x0D0D0D, 0x0E0E0E, 0x0F0F0F}));
    QCOMPARE(e.redraws->count(), 1);
}

void TstFrmKVAreasPathsOptions::okWithNothingChangedStillRedrawsOnce()
{
    kv::test::LoadedEditor e;
    QVERIFY(e.loaded());
    setNine(kBefore);
    QVERIFY(clickAndAnswer<FrmKVAreasPathsOptions>(e.main->cmdAreasOptions,
                                                   [](FrmKVAreasPathsOptions *d) { click(d->Command1); }));
    QCOMPARE(nineSettings(), kBefore);
    QCOMPARE(e.redraws->count(), 1);
}

void TstFrmKVAreasPathsOptions::theCloseBoxAppliesNothingAndDoesNotRedraw()
{
    kv::test::LoadedEditor e;
    QVERIFY(e.loaded());
    setNine(kBefore);
    kv::test::DialogScript script;
    // Only the two colour buttons clicked below open a dialog, so exactly two answers are queued.
    script.answerColor(0x0A0A0A).answerColor(0x0B0B0B);
    QVERIFY(clickAndAnswer<FrmKVAreasPathsOptions>(e.main->cmdAreasOptions, [](FrmKVAreasPathsOptions *d) {
        click(d->cmdAreasForestCol);
        click(d->cmdPathsBridgeColor);
        click(d->chkShowPaths);
        click(d->chkFilled);
        d->close();
    }));
    QVERIFY(script.verify());
    QCOMPARE(nineSettings(), kBefore);
    QCOMPARE(e.redraws->count(), 0);
}

void TstFrmKVAreasPathsOptions::theMapFollowsTheOptions()
{
    kv::test::MapEditorRun r(kv::test::areasAndPathsPlan());
    r.Main->show();
    // The master setting is turned on before any options are applied.
    kv::state().Settings.KV_Master_Paths_Areas = -1;
    // Everything starts off, so the first OK below turns all three switches on.
    setNine({0, 0, 0x010101, 0x020202, 0, 0x030303, 0x040404, 0x050505, 0x060606});
    // Two colours that differ from the six preset ones, so pixelsIn counts only what these options
    // draw.
    constexpr int32_t kForest = 0x2060E0, kRiver = 0xE06020;

    kv::test::DialogScript script;
    script.answerColor(kForest).answerColor(kRiver);
    QVERIFY(clickAndAnswer<FrmKVAreasPathsOptions>(r.Main->cmdAreasOptions, [](FrmKVAreasPathsOptions *d) {
        click(d->chkShowAreas);
        click(d->chkFilled);
        click(d->chkShowPaths);
        click(d->cmdAreasForestCol);
        click(d->cmdPathsRiverColor);
        click(d->Command1);
    }));
    QVERIFY(script.verify());
    QImage picture = r.Map->PicShowImage();
    const int forest = pixelsIn(picture, kForest);
    QVERIFY(forest > 0);
    QVERIFY(pixelsIn(picture, kRiver) > 0);

    // Paths off, areas on: areas only.
    QVERIFY(clickAndAnswer<FrmKVAreasPathsOptions>(r.Main->cmdAreasOptions, [](FrmKVAreasPathsOptions *d) {
        click(d->chkShowPaths);
        click(d->Command1);
    }));
    picture = r.Map->PicShowImage();
    // With the rivers gone, forest pixels they covered may show, so the count can only stay the
    // same or grow.
    QVERIFY(pixelsIn(picture, kForest) >= forest);
    QCOMPARE(pixelsIn(picture, kRiver), 0);

    // Unfilled areas are their outlines only.
    QVERIFY(clickAndAnswer<FrmKVAreasPathsOptions>(r.Main->cmdAreasOptions, [](FrmKVAreasPathsOptions *d) {
        click(d->chkFilled);
        click(d->Command1);
    }));
    const int outline = pixelsIn(r.Map->PicShowImage(), kForest);
    // An outline takes fewer pixels than the filled area measured earlier, but more than none.
    QVERIFY(outline > 0 && outline < forest);
    r.Main->hide();
}

QTEST_MAIN(TstFrmKVAreasPathsOptions)
#include "tst_frmkvareaspathsoptions.moc"
