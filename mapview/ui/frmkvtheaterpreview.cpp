#include "mapview/ui/frmkvtheaterpreview.h"

#include "core/debuglog.h"
#include "core/numtext.h"
#include "core/programstate.h"
#include "core/ui/coolicon.h"
#include "core/ui/errorbox.h"
#include "core/ui/forms.h"
#include "core/ui/frmstartup.h"
#include "editor/ui/frmkvmain.h"
#include "mapview/overviewbitmap.h"
#include "mapview/ui/frmkvmap.h"
#include "platform/dialogs.h"
#include "platform/fileerror.h"
#include "platform/units.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

namespace {

kv::PreviewColors previewColors()
{
    const kv::ProgramState &s = kv::state();
    kv::PreviewColors c;
    c.Preview_Sea = uint32_t(s.Preview_Sea);
    c.Preview_Level_1 = uint32_t(s.Preview_Level_1);
    c.Preview_Level_2 = uint32_t(s.Preview_Level_2);
    c.Preview_Level_3 = uint32_t(s.Preview_Level_3);
    c.Preview_Level_4 = uint32_t(s.Preview_Level_4);
    c.Preview_Level_5 = uint32_t(s.Preview_Level_5);
    c.Preview_Level_6 = uint32_t(s.Preview_Level_6);
    c.Preview_Level_7 = uint32_t(s.Preview_Level_7);
    c.Preview_Level_8 = uint32_t(s.Preview_Level_8);
    return c;
}

// Clears the map window's busy flag however the view move ends.
struct BusyScope {
    QPointer<FrmKVMap> map;
    explicit BusyScope(FrmKVMap *m) : map(m) { map->Busy = -1; }
    ~BusyScope()
    {
        if (map)
            map->Busy = 0;
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
};

} // namespace

FrmKVTheaterPreview::FrmKVTheaterPreview(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmKVTheaterPreview"));
    setWindowTitle(QStringLiteral("Theater Preview"));

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAccessibleName(QStringLiteral("Theater overview"));
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1->move(0, 0);
    Picture1->installEventFilter(this);

    Command1 = new QPushButton(QStringLiteral("Save Pic"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    Command1->resize(Command1->sizeHint());
    connect(Command1, &QPushButton::clicked, this, &FrmKVTheaterPreview::Command1_Click);

    kv::SetIcon(this, QStringLiteral("DEF"), false);
    showPicture(QImage());
}

FrmKVTheaterPreview::~FrmKVTheaterPreview()
{
    if (kv::forms().FrmKVTheaterPreview == this)
        kv::forms().FrmKVTheaterPreview = nullptr;
}

void FrmKVTheaterPreview::buildOverview(const kv::Progress &progress)
{
    const kv::ProgramState &s = kv::state();
    QImage overview = kv::ShowLfile(s.LxArr, s.MapWidth, previewColors(), progress);
    m_overview.setImage(std::move(overview), kv::twipsPerPixelX(), kv::twipsPerPixelY());
    // Until the map is drawn the preview shows the overview without boxes.
    // Once it is, the picture keeps its view and export boxes until the next
    // drawing repaints it: a rebuild after a block import must not drop them.
    showPicture(m_viewPortShown ? QImage(m_shown) : m_overview.reduced());
}

void FrmKVTheaterPreview::showPicture(const QImage &picture)
{
    m_shown = picture;
    Picture1->setPixmap(QPixmap::fromImage(picture));

    // Picture1 is a quarter of the map in twips each way; the button sits
    // 90 twips below it; the window is 180 twips wider and the button's
    // height plus 600 twips taller.
    const double mapWidth = double(m_overview.full().width());
    const double picW = mapWidth * kv::twipsPerPixelX() / 4.0;
    const double picH = mapWidth * kv::twipsPerPixelY() / 4.0;
    Picture1->resize(kv::TwipsToPixels(picW, true), kv::TwipsToPixels(picH, false));
    Command1->move(0, kv::TwipsToPixels(picH + 90, false));
    const double buttonH = kv::pixelsToTwips(Command1->height(), false);
    resize(std::max(kv::TwipsToPixels(picW + 180, true), Command1->width()),
           kv::TwipsToPixels(picH + buttonH + 600, false));
}

void FrmKVTheaterPreview::MakeViewPort(int32_t originX, int32_t originY, int16_t zoom)
{
    const FrmKVMap *map = kv::forms().FrmKVMap;
    const int16_t tilesPerSide = map ? map->TilesPerSide : int16_t(5);
    const bool showExpArea = map && map->ShowExpArea != 0;
    const QImage &picture = m_overview.MakeViewPort(
        originX, originY, zoom, tilesPerSide, showExpArea, map ? map->ExportX1 : -1, map ? map->ExportY1 : -1,
        map ? map->ExportX2 : -1, map ? map->ExportY2 : -1, uint32_t(kv::state().ExpAreaColor));
    m_viewPortShown = !picture.isNull();
    showPicture(picture);
}

void FrmKVTheaterPreview::Picture1_MouseDown(Qt::MouseButton button, double xTwips, double yTwips)
{
    FrmKVMap *map = kv::forms().FrmKVMap;
    if (!map || map->Busy != 0 || button != Qt::LeftButton)
        return;
    const int32_t mapWidth = kv::state().MapWidth;
    auto *hBar = map->findChild<QScrollBar *>(QStringLiteral("HScroll1"));
    auto *vBar = map->findChild<QScrollBar *>(QStringLiteral("VScroll1"));
    // Before a theater is loaded there is no view to move.
    if (m_overview.full().isNull() || mapWidth < 1 || !hBar || !vBar)
        return;

    const QPoint post = m_overview.clickToOrigin(xTwips, yTwips, mapWidth);
    int px = post.x();
    int py = post.y(); // posts up from the south edge
    if (px > hBar->maximum())
        px = hBar->maximum();
    if (px < hBar->minimum())
        px = hBar->minimum();
    if (py > -vBar->minimum())
        py = -vBar->minimum();
    if (py < vBar->maximum())
        py = vBar->maximum();

    QPointer<FrmKVMap> guard(map);
    {
        // The bars' change handlers move the view without drawing it; the
        // map is drawn once below, not once per bar.
        BusyScope busy(map);
        hBar->setValue(kv::toInt16Clamped(px));
        vBar->setValue(kv::toInt16Clamped(-py));
        QCoreApplication::processEvents();
    }
    if (guard)
        guard->RefreshPicArray(guard->Zoom);
}

void FrmKVTheaterPreview::Command1_Click()
{
    kv::FileDialogOptions options;
    options.filter = QStringLiteral("Bitmap files (*.bmp)|*.bmp");
    options.overwritePrompt = true;
    const std::optional<kv::FileChoice> choice = kv::dialogs().saveFile(options);
    if (!choice || choice->path.isEmpty())
        return; // cancelled: nothing written, nothing said
    try {
        kv::SaveBitmapFile(choice->path, Picture0());
    } catch (const kv::FileError &e) {
        // A picture that was not saved must not pass for one that was.
        kv::showErrorBox(e.message());
    }
}

void FrmKVTheaterPreview::closeEvent(QCloseEvent *event)
{
    // Closed by the user: the window only hides, and the switch that
    // shows it follows.
    FrmKVMain *m = kv::forms().FrmKVMain;
    kv::hideOnUserClose(this, event, m ? m->chkShowTheater : nullptr);
}

bool FrmKVTheaterPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Picture1 && event->type() == QEvent::MouseButtonPress) {
        const auto *me = static_cast<QMouseEvent *>(event);
        const QPointF at = me->position();
        Picture1_MouseDown(me->button(), at.x() * kv::twipsPerPixelX(), at.y() * kv::twipsPerPixelY());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

namespace MdlFalcon {

void ShowLfile(bool onMainWindow, const kv::Progress &progress)
{
    kv::Forms &f = kv::forms();
    if (!f.FrmKVTheaterPreview)
        f.FrmKVTheaterPreview = new FrmKVTheaterPreview;
    QPointer<FrmKVTheaterPreview> preview(f.FrmKVTheaterPreview);

    // Each progress step lets pending events run.
    kv::Progress bar = progress;
    QPointer<FrmKVMain> main(f.FrmKVMain);
    if (!onMainWindow) {
        if (!bar.value && !bar.status && f.FrmStartUp) {
            QPointer<FrmStartUp> startUp(f.FrmStartUp);
            bar.value = [startUp](double percent) {
                if (startUp)
                    startUp->SetPB1(percent);
                QCoreApplication::processEvents();
            };
            bar.status = [startUp](const QString &text) {
                if (startUp)
                    startUp->Label2->setText(text);
            };
        }
        bar.set(0);
        bar.say(QStringLiteral("Making Image..."));
    } else {
        if (main) {
            main->PBMin = 0;
            main->PBRange = 100;
            main->SetPB3(0);
            if (main->PB3)
                main->PB3->show();
        }
        if (!bar.value)
            bar.value = [main](double percent) {
                if (main)
                    main->SetPB3(kv::toInt32Clamped(kv::roundHalfEven(percent)));
                QCoreApplication::processEvents();
            };
    }

    if (preview)
        preview->buildOverview(bar);

    // Resetting the bar lets pending events run once more.
    if (!onMainWindow) {
        bar.say(QString());
        bar.set(0);
    } else {
        bar.set(0);
        if (main && main->PB3)
            main->PB3->hide();
    }
    kv::DebugWrite(QStringLiteral("Exiting ShowLfile..."));
}

} // namespace MdlFalcon
