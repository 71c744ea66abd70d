// Fills the search results window, offscreen, with the 4,194,304 results an
// empty pattern finds on a MapWidth 2048 map, and compares it with one pass
// over LxArr reading all five fields of every post, in the same run. Prints
// the medians and the ratios: the fill alone, and the fill with the list's
// first drawing (the view lays its rows out there).
#include "bench/benchtiming.h"
#include "core/programstate.h"
#include "editor/searchresultsmodel.h"
#include "editor/ui/frmkvsearchresults.h"

#include <QApplication>
#include <QTableView>
#include <cstdio>
#include <numeric>

using kv::bench::median;
using kv::bench::timeMs;

namespace {

constexpr int32_t kMapWidth = 2048;
constexpr int kRepetitions = 9;

// Patches of terrain, as a theater has them, not noise.
kv::LxArray makeMap()
{
    kv::LxArray posts(std::size_t(kMapWidth) * kMapWidth);
    for (int32_t y = 0; y < kMapWidth; ++y)
        for (int32_t x = 0; x < kMapWidth; ++x) {
            const int32_t patch = (y / 37) * 61 + x / 53;
            posts[std::size_t(y) * kMapWidth + x] =
                kv::LxPost{patch % 900, int16_t((x / 7 + y / 5) % 3000), uint8_t(patch % 16), uint8_t(x & 3),
                           uint8_t(y & 3)};
        }
    return posts;
}

volatile int64_t g_sink = 0;

void referencePass(const kv::LxArray &posts)
{
    int64_t sum = 0;
    for (const kv::LxPost &p : posts)
        sum += p.TileOffset + p.Elevation + p.Palette + p.X1 + p.X2;
    g_sink = sum;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kv::ProgramState &s = kv::state();
    s.MapWidth = kMapWidth;
    s.LxArr = makeMap();
    // An empty pattern matches every post, in scan order.
    std::vector<int32_t> all(std::size_t(kMapWidth) * kMapWidth + 1);
    std::iota(all.begin() + 1, all.end(), 1);

    frmKVSearchResults w;
    w.show();
    QApplication::processEvents();
    // Every timed fill starts from an empty, drawn list.
    auto empty = [&] {
        s.SearchResults = {0};
        w.PopulateResList();
        w.ListRes->viewport()->repaint();
        s.SearchResults = all;
    };

    std::vector<double> reference, fill, fillAndDraw;
    for (int i = 0; i < kRepetitions; ++i) {
        reference.push_back(timeMs([&] { referencePass(s.LxArr); }));
        empty();
        fill.push_back(timeMs([&] { w.PopulateResList(); }));
        empty();
        fillAndDraw.push_back(timeMs([&] {
            w.PopulateResList();
            w.ListRes->viewport()->repaint();
        }));
    }
    // The view knows every row: the last one can be scrolled to and shows its post.
    const QModelIndex last = w.results()->index(kMapWidth * kMapWidth - 1, 1);
    w.ListRes->scrollTo(last);
    w.ListRes->viewport()->repaint();
    if (w.results()->rowCount() != kMapWidth * kMapWidth || !w.ListRes->visualRect(last).isValid()
        || last.data().toString() != QString::number(kMapWidth - 1))
        qFatal("the list does not show its %d rows", kMapWidth * kMapWidth);

    const double ref = median(reference), f = median(fill), fd = median(fillAndDraw);
    std::printf("results: %d, %d repetitions (medians)\n", w.results()->rowCount(), kRepetitions);
    std::printf("reference pass over LxArr:      %8.2f ms\n", ref);
    std::printf("fill (PopulateResList):         %8.2f ms  ratio %.2f\n", f, f / ref);
    std::printf("fill and first drawing of list: %8.2f ms  ratio %.2f\n", fd, fd / ref);
    return 0;
}
