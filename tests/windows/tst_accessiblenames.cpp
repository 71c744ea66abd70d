// Every control of every window can be named by a screen reader: its own
// text, an accessible name, or a label that is its buddy.
#include "core/ui/frmstartup.h"
#include "colormap/ui/frmmapmain.h"
#include "editor/ui/frmkvareaspathsoptions.h"
#include "editor/ui/frmkvfeatures.h"
#include "editor/ui/frmkvheightcols.h"
#include "editor/ui/frmkvsearchresults.h"
#include "editor/ui/frmkvtiledetails.h"
#include "editor/ui/frmkvtilepal.h"
#include "mapview/ui/frmkvtheaterpreview.h"
#include "tileset/ui/frmbinoptions.h"
#include "tileset/ui/frmbintileedit.h"
#include "tests/windows/tst_frmkvmain_fixture.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

QStringList unnamedControls(const QWidget *window, int *seen = nullptr)
{
    QSet<const QWidget *> labelled;
    for (const QLabel *label : window->findChildren<QLabel *>())
        if (label->buddy())
            labelled.insert(label->buddy());

    QStringList unnamed;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        const bool control = qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
                             || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSlider *>(w);
        if (!control || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue; // Qt's own parts (inside spin boxes, dialogs' button boxes) name themselves
        if (seen)
            ++*seen;
        const auto *button = qobject_cast<const QAbstractButton *>(w);
        if (!w->accessibleName().isEmpty() || labelled.contains(w) || (button && !button->text().isEmpty()))
            continue;
        unnamed << window->objectName() + QLatin1Char('.') + w->objectName();
    }
    return unnamed;
}

} // namespace

class TstAccessibleNames : public QObject {
    Q_OBJECT
private slots:
    void everyControlOfTheMapEditorHasAName()
    {
        kv::test::LoadedEditor editor;
        QVERIFY(editor.loaded());
        const kv::Forms &f = kv::forms();
        const QList<QWidget *> windows = {f.FrmKVMain, f.FrmKVMap, f.FrmKVTilePal, f.FrmKVTheaterPreview,
                                          f.FrmKVFeatures, f.frmKVSearchResults, f.frmMAPMain, f.FrmBINTileEdit};
        QStringList unnamed;
        int seen = 0;
        for (QWidget *w : windows)
            if (w)
                unnamed << unnamedControls(w, &seen);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
        QVERIFY(seen > 40); // the control window alone has more
        QAbstractButton *probe = new QPushButton(f.FrmKVMain);
        probe->setObjectName(QStringLiteral("probe"));
        QCOMPARE(unnamedControls(f.FrmKVMain), QStringList{QStringLiteral("FrmKVMain.probe")});
    }

    void everyControlOfTheStartUpWindowAndThePostDialogHasAName()
    {
        kv::test::ProgramRun run;
        Module1::LoadSettings();
        kv::state().Settings.Auto_Check_for_Updates = 0;
        FrmStartUp startUp;
        FrmKVTileDetails details(false);
        const QStringList unnamed = unnamedControls(&startUp) + unnamedControls(&details);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
    }

    void everyControlOfTheColourDialogsHasAName()
    {
        kv::test::ProgramRun run;
        FrmKVHeightCols heights;
        FrmKVAreasPathsOptions areas;
        FrmBINOPtions tileSetOptions;
        const QStringList unnamed =
            unnamedControls(&heights) + unnamedControls(&areas) + unnamedControls(&tileSetOptions);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
    }
};

QTEST_MAIN(TstAccessibleNames)
#include "tst_accessiblenames.moc"
