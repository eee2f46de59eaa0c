#pragma once
// Draws pages of the page model with a QPainter: on a preview, a printer or a PDF file.
#include "platform/report/PageModel.h"

#include <QFont>

class QPainter;

namespace tv::report {

// The font a report font stands for, at its size in points on a 72-dpi scale.
QFont ToQFont(const Font& font);

// Draws page `index` with its top left corner at the painter's origin, at `pxPerMm` device
// pixels per millimetre. Fonts keep their point size relative to the paper at any scale.
void PaintPage(QPainter& painter, const Document& doc, int index, double pxPerMm);

}  // namespace tv::report
