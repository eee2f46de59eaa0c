// The proof-image viewer on an 8,000 x 8,000 picture: a quarter turn with the repaint of the
// view that follows, beside turning the picture's pixels once (what a turn of the bitmap costs).
#include "WidgetBenchMain.h"
#include "reason/u_frm_image.h"

#include <benchmark/benchmark.h>

#include <QGraphicsView>
#include <QImage>
#include <QPushButton>
#include <QWidget>

namespace {

const QImage& BigPicture() {
    static const QImage picture = [] {
        QImage image(8000, 8000, QImage::Format_RGB32);
        image.fill(QColor(30, 90, 200));
        return image;
    }();
    return picture;
}

void BM_TurnLargePicture(benchmark::State& state) {
    QWidget owner;
    Tfrm_image* viewer = Tfrm_image::Open(&owner, {.picture = BigPicture()});
    viewer->resize(1400, 900);
    viewer->ImgView->viewport()->grab();
    for (auto _ : state) {
        viewer->Button1->click();
        benchmark::DoNotOptimize(viewer->ImgView->viewport()->grab());
    }
    delete viewer;
}
BENCHMARK(BM_TurnLargePicture)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Baseline_TurnPixels(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(BigPicture().transformed(QTransform().rotate(90)));
}
BENCHMARK(BM_Baseline_TurnPixels)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

TV_WIDGET_BENCH_MAIN();
