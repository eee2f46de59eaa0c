#pragma once
// The preview control: one page of a page model at a zoom, in a scroll area.
#include "platform/report/PageModel.h"

#include <QScrollArea>

namespace tv::report {

class PreviewWidget : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kMinZoom = 10;
    static constexpr int kMaxZoom = 400;

    explicit PreviewWidget(QWidget* parent = nullptr);

    // The pages to show; the widget keeps the pointer (the document outlives it or is reset).
    void setDocument(const Document* doc);
    const Document* document() const { return doc_; }
    int pageCount() const { return doc_ ? doc_->pageCount() : 0; }

    int pageNumber() const { return page_; }  // 1-based
    void setPageNumber(int page);             // a page outside 1..count is ignored
    int zoom() const { return zoom_; }        // percent; 100 is the paper's size on the screen
    void setZoom(int percent);                // held within kMinZoom..kMaxZoom

    // The document changed (pages were added): resize and repaint.
    void refresh();

signals:
    void pageChanged(int page);

private:
    class PageView;
    PageView* view_;
    const Document* doc_ = nullptr;
    int page_ = 1;
    int zoom_ = 100;
};

}  // namespace tv::report
