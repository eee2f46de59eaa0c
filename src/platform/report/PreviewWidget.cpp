/*
 * Shows one page of a Document on a dark ground inside a scroll area, drawn with PaintPage at the
 * zoom's scale. The owner holds the document pointer, the page and the zoom. The inner view reads
 * them while it paints, and it is resized to the paper plus a border whenever the document or the
 * zoom changes.
 */
#include "platform/report/PreviewWidget.h"

#include "platform/report/Painter.h"

#include <QPaintEvent>
#include <QPainter>

namespace tv::report {

namespace {
constexpr int kGap = 12;  // grey border around the paper
}

class PreviewWidget::PageView : public QWidget {
public:
    explicit PageView(PreviewWidget* owner) : QWidget(owner), owner_(owner) {}

    // 100 % maps a millimetre to the screen's logical dots: at 96 dpi an A4 sheet of 210 × 297 mm
    // comes to 794 × 1123 pixels.
    double PxPerMm() const { return logicalDpiX() / 25.4 * owner_->zoom_ / 100.0; }

    QSize PaperSize() const {
        const Document* doc = owner_->doc_;
        // Without a document, the empty paper keeps A4 portrait size.
        const QSizeF mm = doc ? doc->pageSize : QSizeF(210, 297);
        const double k = PxPerMm();
        return QSize(qRound(mm.width() * k), qRound(mm.height() * k));
    }

    void Resize() { resize(PaperSize() + QSize(2 * kGap, 2 * kGap)); }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.fillRect(event->rect(), palette().color(QPalette::Dark));
        const QRect paper(QPoint(kGap, kGap), PaperSize());
        // A black copy 3 pixels down and to the right is the paper's shadow.
        p.fillRect(paper.translated(3, 3), Qt::black);
        p.fillRect(paper, Qt::white);
        const Document* doc = owner_->doc_;
        if (!doc || owner_->page_ < 1 || owner_->page_ > doc->pageCount()) return;
        // The clip keeps text that runs past its box off the border; page_ is 1-based, while
        // PaintPage takes a 0-based index.
        p.setClipRect(paper);
        p.translate(paper.topLeft());
        PaintPage(p, *doc, owner_->page_ - 1, PxPerMm());
    }

private:
    PreviewWidget* owner_;
};

PreviewWidget::PreviewWidget(QWidget* parent) : QScrollArea(parent), view_(new PageView(this)) {
    setWidget(view_);
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    view_->Resize();
}

void PreviewWidget::setDocument(const Document* doc) {
    doc_ = doc;
    // A new document starts at its first page without emitting pageChanged.
    page_ = 1;
    refresh();
}

void PreviewWidget::setPageNumber(int page) {
    if (page < 1 || page > pageCount() || page == page_) return;
    page_ = page;
    view_->update();
    emit pageChanged(page_);
}

void PreviewWidget::setZoom(int percent) {
    percent = std::clamp(percent, kMinZoom, kMaxZoom);
    if (percent == zoom_) return;
    zoom_ = percent;
    refresh();
}

void PreviewWidget::refresh() {
    view_->Resize();
    view_->update();
}

}  // namespace tv::report
