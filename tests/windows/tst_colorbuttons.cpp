// Every kind of colour button shows its colour exactly, under each style the
// program can run with: the colour map editor's palette entries, the main
// control window's colour buttons, the feature layers' colours, the area and
// path colours, the height colours and the tile details' area and path colours.
#include "colormap/ui/frmmapmain.h"
#include "core/ui/backcolor.h"
#include "core/ui/forms.h"
#include "editor/ui/frmkvareaspathsoptions.h"
#include "editor/ui/frmkvfeatures.h"
#include "editor/ui/frmkvheightcols.h"
#include "editor/ui/frmkvmain.h"
#include "platform/colors.h"
#include "tests/windows/tst_frmkvmap_theater.h"
#include "tileset/ui/frmbintiledet.h"
#include "tileset/ui/frmbintileedit.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <memory>

// Runs every colour button kind against every style and four colours, and checks one pixel of the
// button's face. m_run keeps the map editor's program forms alive, while the height, areas/paths
// and tile-detail forms are made by the test itself and owned by the three unique pointers.
class TstColorButtons : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void aColourButtonShowsItsColourExactly_data();
    void aColourButtonShowsItsColourExactly();

private:
    // Maps a row's kind name to its button, or to nullptr for an unknown name, which the test's
    // QVERIFY turns into a failure.
    QPushButton *buttonOfKind(const QString &kind) const;

    std::unique_ptr<kv::test::MapEditorRun> m_run;
    std::unique_ptr<FrmKVHeightCols> m_heights;
    std::unique_ptr<FrmKVAreasPathsOptions> m_areas;
    std::unique_ptr<FrmBINTileDet> m_tile;
};

// The main control window, the feature layers and the colour map editor must exist before any row
// runs. The tile details are opened with the arguments 1 and 0 from the tile-set editor.
void TstColorButtons::initTestCase()
{
    m_run = std::make_unique<kv::test::MapEditorRun>();
    const kv::Forms &f = kv::forms();
    QVERIFY(f.FrmKVMain && f.FrmKVFeatures && f.frmMAPMain);
    m_heights = std::make_unique<FrmKVHeightCols>();
    m_areas = std::make_unique<FrmKVAreasPathsOptions>();
    // reset takes ownership of the window that open returns.
    m_tile.reset(FrmBINTileDet::open(1, 0, f.FrmBINTileEdit));
    for (QWidget *w : {static_cast<QWidget *>(f.FrmKVMain), static_cast<QWidget *>(f.FrmKVFeatures),
                       static_cast<QWidget *>(f.frmMAPMain), static_cast<QWidget *>(m_heights.get()),
                       static_cast<QWidget *>(m_areas.get())})
        w->show();
}

// The test's own forms are released first and the run last, after everything that was opened from
// its windows.
void TstColorButtons::cleanupTestCase()
{
    m_heights.reset();
    m_areas.reset();
    m_tile.reset();
    m_run.reset();
}

QPushButton *TstColorButtons::buttonOfKind(const QString &kind) const
{
    const kv::Forms &f = kv::forms();
    // Index 37 picks the 38th of the editor's Command1 buttons.
    if (kind == "palette entry")
        return f.frmMAPMain->Command1.at(37);
    if (kind == "grid colour")
        return f.FrmKVMain->CmdGridCol;
    if (kind == "Color..")
        return f.FrmKVMain->CmdHeightCol;
    if (kind == "feature layer colour")
        return f.FrmKVFeatures->CmdAirportCol;
    if (kind == "area colour")
        return m_areas->cmdAreasWaterColor;
    if (kind == "path colour")
        return m_areas->cmdPathsBridgeColor;
    if (kind == "height band colour")
        return m_heights->cmdCol;
    if (kind == "single height colour")
        return m_heights->cmdDefCol;
    // The tile details' buttons are found by object name, so a renamed button gives nullptr.
    if (kind == "tile area colour")
        return m_tile->findChild<QPushButton *>("cmdAreaCol");
    if (kind == "selected tile path colour")
        return m_tile->findChild<QPushButton *>("CmdPathColSel");
    return nullptr;
}

// There is one row per style, kind and colour: with three styles that is 3 × 10 × 4 = 120 rows.
// Colours are 0x00BBGGRR, so pure red is 0x0000FF.
void TstColorButtons::aColourButtonShowsItsColourExactly_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("bgr");
    const QStringList kinds = {"palette entry",        "grid colour",      "Color..",
                               "feature layer colour", "area colour",      "path colour",
                               "height band colour",   "single height colour", "tile area colour",
                               "selected tile path colour"};
    const QList<QPair<const char *, int>> colours = {
        {"pure red", 0x0000FF}, {"12,34,56", 0x382212}, {"white", 0xFFFFFF}, {"black", 0x000000}};
    // Fusion is the default where no desktop names another; every style
    // this Qt offers is tried.
    for (const QString &style : QStyleFactory::keys())
        for (const QString &kind : kinds)
            for (const auto &[name, bgr] : colours)
                QTest::addRow("%s, %s, %s", qPrintable(style), qPrintable(kind), name) << style << kind << bgr;
}

void TstColorButtons::aColourButtonShowsItsColourExactly()
{
    QFETCH(QString, style);
    QFETCH(QString, kind);
    QFETCH(int, bgr);
    // Style keys and QStyle::name can differ in case, so the names are compared without it. The
    // style is set only on a change, so consecutive rows of one style do not replace it again.
    if (QApplication::style()->name().compare(style, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(style);
    QPushButton *button = buttonOfKind(kind);
    QVERIFY(button);
    kv::setBackColor(button, bgr);

    const QImage face = button->grab().toImage();
    QVERIFY(!face.isNull());
    // A captioned button is looked at beside its caption.
    const QPoint at = button->text().isEmpty() ? face.rect().center() : QPoint(6, face.height() / 2);
    // A QColor made from the raw pixel keeps every channel, so any shading or blending the style
    // draws over the face fails the comparison. On a captioned button the pixel is taken 6 from
    // the left at mid-height, away from the text.
    QCOMPARE(QColor(face.pixel(at)), kv::colorFromBgr(uint32_t(bgr)));
}

QTEST_MAIN(TstColorButtons)
#include "tst_colorbuttons.moc"
