#pragma once
// The map editor over a small theater of forest areas and river lines with
// heights, for the tests of the height colour table and the area and path
// options: the dialogs are opened through the main control window's
// buttons, answered while they show, and the map's picture is searched for
// the colours they set.
#include "platform/colors.h"
#include "tests/windows/tst_frmkvmain_fixture.h"
#include "tests/windows/tst_frmkvmap_theater.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>

namespace kv::test {

// Posts alternate between a tile with a forest area over its middle and a
// tile with a river line, all at 120 feet.
inline fixtures::TheaterPlan areasAndPathsPlan()
{
    fixtures::TheaterPlan plan = fixtures::defaultTheaterPlan(32);
    plan.PostAt = [](int x, int) {
        LxPost p;
        p.TileOffset = x % 2 ? fixtures::tileNumber(3, 1) : fixtures::tileNumber(2, 2);
        p.Elevation = 120;
        return p;
    };
    return plan;
}

// The pixels of the picture in exactly this colour (0x00BBGGRR).
inline int pixelsIn(const QImage &picture, int32_t bgr)
{
    const QRgb want = colorFromBgr(uint32_t(bgr)).rgb() & 0xFFFFFFu;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            n += (line[x] & 0xFFFFFFu) == want;
    }
    return n;
}

// Clicks the button that opens a modal dialog of type Dialog and lets act
// work on the dialog while it shows; act must close it.
template <typename Dialog> bool clickAndAnswer(QPushButton *opener, std::function<void(Dialog *)> act)
{
    bool shown = false;
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<Dialog *>(w); d && d->isVisible() && d->isModal()) {
                shown = true;
                act(d);
                return;
            }
    });
    QTest::mouseClick(opener, Qt::LeftButton);
    return shown;
}

} // namespace kv::test
