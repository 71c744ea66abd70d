// The windows and dialogs of a fixed size carry the window flags of a fixed
// border: no maximise button and no maximise action, whatever the window
// manager (one that reads only the flags would otherwise offer to maximise
// them, and a dialog that can be resized is blown up to the screen).
#include "colormap/ui/frmmapdet.h"
#include "colormap/ui/frmmapmain.h"
#include "colormap/ui/frmmapsetalpha.h"
#include "core/programstate.h"
#include "core/ui/forms.h"
#include "core/ui/frmabout.h"
#include "editor/ui/frmkvareaspathsoptions.h"
#include "editor/ui/frmkvheightcols.h"
#include "editor/ui/frmkvmain.h"
#include "editor/ui/frmkvsearchoptions.h"
#include "mapview/ui/frmkvmap.h"
#include "rebuild/ui/frmkvrebiuldtheater.h"
#include "tests/windows/tst_frmkvmap_theater.h"
#include "tileset/ui/frmbinareasedit.h"
#include "tileset/ui/frmbinoptions.h"
#include "tileset/ui/frmbintiledet.h"
#include "tileset/ui/frmbintileedit.h"
#include "updater/ui/frmdisptxt.h"
#include "updater/ui/frmdownload.h"

#include <QPointer>
#include <QTest>
#include <functional>
#include <memory>

using Factory = std::function<QWidget *()>;
Q_DECLARE_METATYPE(Factory)

class TstFixedSizeWindows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void aFixedSizeWindowOffersNoMaximise_data();
    void aFixedSizeWindowOffersNoMaximise();
    void aFixedSizeWindowFitsASmallScreen_data() { aFixedSizeWindowOffersNoMaximise_data(); }
    void aFixedSizeWindowFitsASmallScreen();

private:
    std::unique_ptr<kv::test::MapEditorRun> m_run;
};

void TstFixedSizeWindows::init()
{
    m_run = std::make_unique<kv::test::MapEditorRun>();
}

void TstFixedSizeWindows::cleanup()
{
    m_run.reset();
}

void TstFixedSizeWindows::aFixedSizeWindowOffersNoMaximise_data()
{
    QTest::addColumn<Factory>("make");
    QTest::addColumn<bool>("owned"); // made for the test, not one of the program's windows

    const auto form = [](auto member) { return Factory([member] { return static_cast<QWidget *>(kv::forms().*member); }); };
    QTest::newRow("main control window") << form(&kv::Forms::FrmKVMain) << false;
    QTest::newRow("map window") << form(&kv::Forms::FrmKVMap) << false;
    QTest::newRow("colour map editor") << form(&kv::Forms::frmMAPMain) << false;
    QTest::newRow("tile-set editor") << form(&kv::Forms::FrmBINTileEdit) << false;
    QTest::newRow("rebuild tool") << Factory([] { return new FrmKVRebiuldTheater; }) << true;
    QTest::newRow("Height Color Selection") << Factory([] { return new FrmKVHeightCols; }) << true;
    QTest::newRow("Areas/Paths Options") << Factory([] { return new FrmKVAreasPathsOptions; }) << true;
    QTest::newRow("Search For a Tile...") << Factory([] { return new frmKVSearchOptions; }) << true;
    QTest::newRow("About") << Factory([] { return new FrmAbout; }) << true;
    QTest::newRow("palette entry details") << Factory([] { return new frmMAPDet(5); }) << true;
    QTest::newRow("alpha of all entries")
        << Factory([] { return new frmMAPSetAlpha(kv::forms().frmMAPMain); }) << true;
    QTest::newRow("BIN Editor Options") << Factory([] { return new FrmBINOPtions; }) << true;
    QTest::newRow("tile details") << Factory([] { return FrmBINTileDet::open(1, 0, kv::forms().FrmBINTileEdit); }) << true;
    QTest::newRow("area details") << Factory([] {
        auto *details = FrmBINTileDet::open(1, 0, kv::forms().FrmBINTileEdit);
        kv::state().WorkingTile.Areas.push_back({});
        auto *area = new FrmBINAreasEdit(details, int32_t(kv::state().WorkingTile.Areas.size()));
        area->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(area, &QObject::destroyed, details, &QObject::deleteLater);
        return area;
    }) << true;
    QTest::newRow("update download") << Factory([] { return new frmDownload; }) << true;
    QTest::newRow("update read-me") << Factory([] { return new frmDispTxt; }) << true;
}

void TstFixedSizeWindows::aFixedSizeWindowOffersNoMaximise()
{
    QFETCH(Factory, make);
    QFETCH(bool, owned);
    QPointer<QWidget> window = make();
    QVERIFY(window && window->isWindow());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    QCOMPARE(window->minimumSize(), window->maximumSize());
    QCOMPARE(window->size(), window->minimumSize());
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY2(!(flags & Qt::WindowMaximizeButtonHint), qPrintable(QString::number(flags.toInt(), 16)));
    // Customised, so that no default buttons are added for the window type.
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(flags & Qt::MSWindowsFixedSizeDialogHint);

    window->hide();
    if (owned)
        delete window;
}

// A window that cannot be resized must fit the smallest screen the program
// is used on, 1024 × 768, with room for a title bar: otherwise its lowest
// controls can never be reached.
void TstFixedSizeWindows::aFixedSizeWindowFitsASmallScreen()
{
    constexpr int kTitleBar = 32;
    QFETCH(Factory, make);
    QFETCH(bool, owned);
    QPointer<QWidget> window = make();
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QSize size = window->frameGeometry().size();
    QVERIFY2(size.width() <= 1024 && size.height() + kTitleBar <= 768,
             qPrintable(QStringLiteral("%1 × %2").arg(size.width()).arg(size.height())));
    window->hide();
    if (owned)
        delete window;
}

QTEST_MAIN(TstFixedSizeWindows)
#include "tst_fixedsizewindows.moc"
