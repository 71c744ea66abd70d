#pragma once
#include "core/progress.h"
#include "mapview/overviewimage.h"

#include <QImage>
#include <QWidget>
#include <cstdint>

class QLabel;
class QPushButton;

// The theater preview: the whole L2 map at a quarter of one pixel per post,
// coloured by height band, with the map window's view outlined in green and
// the export region in the export colour. A left click moves the map view
// there; "Save Pic" saves the full-size overview as a BMP file.
class FrmKVTheaterPreview : public QWidget {
    Q_OBJECT
public:
    explicit FrmKVTheaterPreview(QWidget *parent = nullptr);
    ~FrmKVTheaterPreview() override;

    QLabel *Picture1;      // the visible preview; receives the clicks
    QPushButton *Command1; // "Save Pic"

    // The full-size overview (one pixel per post, north row at the top):
    // what "Save Pic" writes. Null until the first overview is built.
    const QImage &Picture0() const { return m_overview.full(); }
    // What Picture1 shows now (the reduced overview with its boxes).
    const QImage &shownPicture() const { return m_shown; }

    // Builds Picture0 from the loaded map (LxArr, MapWidth, the preview
    // colours) and sizes the window; progress after each map row.
    void buildOverview(const kv::Progress &progress);

    // Repaints Picture1: the reduced overview with the view box of the map
    // window whose lower-left post is (originX, originY), 0-based, at zoom,
    // and the export box when the map window shows it. Called after every
    // map drawing.
    void MakeViewPort(int32_t originX, int32_t originY, int16_t zoom);

    // A press on Picture1 at (x, y) twips: with the left button and the map
    // window not busy, the pressed post becomes the view's lower-left post.
    void Picture1_MouseDown(Qt::MouseButton button, double xTwips, double yTwips);

public slots:
    void Command1_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPicture(const QImage &picture);

    kv::OverviewImage m_overview;
    QImage m_shown;
    // Picture1 shows a view port (boxes included) of a drawing of the map.
    bool m_viewPortShown = false;
};

namespace MdlFalcon {

// Builds the theater preview's overview image of the loaded map (creating
// the preview window, hidden, when it does not exist yet). onMainWindow
// false: progress on the start-up window's bar with the status "Making
// Image..."; true: on the main control window's PB3. A given progress
// replaces the named window's own (the start-up load passes its bar, which
// lets events run and notices an exit). Logs "Exiting ShowLfile...".
void ShowLfile(bool onMainWindow, const kv::Progress &progress = {});

} // namespace MdlFalcon
