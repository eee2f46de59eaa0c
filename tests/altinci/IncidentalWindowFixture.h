#pragma once
// The incidental window opened offscreen on the preset incidental bid, with the subcontract
// dialog and the file dialogs answered by the test (`dialogs`).
#include "../data/altinci/InciPreset.h"
#include "../data/altinci/IncidentalFixture.h"
#include "altinci/u_frm_IncidentalBid.h"
#include "altinci/u_frm_MakeIncidentalBid.h"
#include "platform/grid/GridView.h"
#include "support/DialogCapture.h"
#include "support/MessageCapture.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <memory>

namespace incitest {

struct WindowBid : InciBid {
    WindowBid() : InciBid(PresetSpec()) {
        window = std::make_unique<Tfrm_IncidentalBid>(*open);
        window->show();
        QApplication::processEvents();
    }
    ~WindowBid() { window.reset(); }

    tv::grid::GridModel& Parts() { return window->advcg_BidPart->grid(); }
    tv::grid::GridModel& List() { return window->advcg_InciList->grid(); }
    tv::grid::GridModel& Detail() { return window->advcg_InciDetail->grid(); }
    int DetailRow(const QString& code) {
        return Detail().findRow(Detail().columnIndex(QStringLiteral("BD_DetailCd")), code);
    }
    // Commits a text into a cell as an ended edit does.
    static bool Type(tv::grid::GridModel& g, const char* column, int row, const QString& text) {
        return g.commitEdit(g.columnIndex(QLatin1String(column)), row, text);
    }

    tv::test::DialogCapture dialogs;
    std::unique_ptr<Tfrm_IncidentalBid> window;
};

}  // namespace incitest
