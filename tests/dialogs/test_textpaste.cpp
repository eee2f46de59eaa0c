// Pasting into every kind of editable text box of the program while the clipboard offers data
// without a single format, as an empty X clipboard does: nothing changes and nothing crashes;
// text on the clipboard still pastes.
#include "dialogs/PlainTextBox.h"
#include "platform/grid/GridView.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// One parameter of the paste test: a label, a factory that builds the box inside the host with the
// starting text and focuses it, the starting text, and a text whose paste must append to it.
struct TextBoxKind {
    const char* name;
    // Makes the box in `host`, holding `text`, and gives it the focus; answers what reads its text.
    std::function<std::function<QString()>(QWidget& host, const QString& text)> make;
    QString before, pasted;  // the box's text, and a text that pastes into it
};

// Gives the box the focus and hands it back; the test later finds the box as the application's
// focus widget, so each factory must end with the box focused.
QWidget* Focused(QWidget* box) {
    box->setFocus();
    return box;
}

// Each kind leaves its cursor after the starting text, so a real paste appends and the test can
// expect before + pasted.
const TextBoxKind kKinds[] = {
    {.name = "multi-line box",
     .make =
         [](QWidget& host, const QString& text) {
             auto* box = new tv::dialogs::PlainTextBox(&host);
             box->setPlainText(text);
             // Cursor at the end, so pasting "붙임" gives "사유 1행\n2행붙임" rather than inserting at the
             // start.
             box->moveCursor(QTextCursor::End);
             Focused(box);
             return std::function<QString()>([box] { return box->toPlainText(); });
         },
     .before = "사유 1행\n2행",
     .pasted = "붙임"},
    {.name = "line box",
     .make =
         [](QWidget& host, const QString& text) {
             auto* box = new QLineEdit(text, &host);
             Focused(box);
             return std::function<QString()>([box] { return box->text(); });
         },
     .before = "증빙 명칭",
     .pasted = "붙임"},
    {.name = "spin box",
     .make =
         [](QWidget& host, const QString& text) {
             // The range has to hold the pasted result: "12" then "34" reads "1234", well inside
             // 0..99999; a paste that left the range would be refused by the spin box.
             auto* box = new QSpinBox(&host);
             box->setRange(0, 99999);
             box->setValue(text.toInt());
             Focused(box);
             // The spin box's inner line edit gets its cursor after "12"; without this the paste
             // could land before the digits.
             box->findChild<QLineEdit*>()->end(false);
             return std::function<QString()>([box] { return box->text(); });
         },
     .before = "12",
     .pasted = "34"},
    {.name = "editable combo box",
     .make =
         [](QWidget& host, const QString& text) {
             auto* box = new QComboBox(&host);
             box->setEditable(true);
             // On an editable combo box the current text is the line edit's text, so the reader
             // below sees exactly what a paste changes.
             box->setCurrentText(text);
             Focused(box);
             return std::function<QString()>([box] { return box->currentText(); });
         },
     .before = "100%",
     .pasted = "5"},
    {.name = "grid cell editor",
     .make =
         [](QWidget& host, const QString& text) {
             // The grid kind shows and activates the host itself, because F2 opens a cell editor
             // only on a visible view; the editor, not the view, then holds the focus.
             auto* view = new tv::grid::GridView(&host);
             view->resize(300, 200);
             tv::grid::GridModel& g = view->grid();
             g.setColumns({{"BD_Name", "명칭", 200, Qt::AlignLeft, {}, true}});
             g.setRowCount(2);
             g.setCurrentCell(0, 1);
             host.show();  // a cell opens its editor only when shown
             host.activateWindow();
             (void)QTest::qWaitForWindowActive(&host);
             view->setFocus();
             QTest::keyClick(view, Qt::Key_F2);
             auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
             // With no editor the reader answers a text that never equals the starting text, so
             // the test's first comparison fails instead of using a null pointer.
             if (!editor) return std::function<QString()>([] { return QStringLiteral("(no editor)"); });
             editor->setText(text);
             return std::function<QString()>([editor] { return editor->text(); });
         },
     .before = "콘크리트",
     .pasted = "타설"},
};

class TextPasteTest : public ::testing::TestWithParam<TextBoxKind> {};

// Per kind: two pastes from a clipboard offering no format at all must leave the text as it was,
// then a plain text paste must still append.
TEST_P(TextPasteTest, EmptyClipboardPastesNothingAndTextStillPastes) {
    const TextBoxKind& kind = GetParam();
    QWidget host;
    host.resize(400, 300);
    // Built before the host is shown; for the grid kind the host is already shown, and showing it
    // again changes nothing.
    const std::function<QString()> text = kind.make(host, kind.before);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    // Taken from the focus widget so that for the grid the keys go to the cell editor rather than
    // the view.
    QWidget* box = QApplication::focusWidget();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(text(), kind.before);

    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } pastes[] = {{"Ctrl+V", Qt::Key_V, Qt::ControlModifier}, {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier}};
    for (const auto& paste : pastes) {
        SCOPED_TRACE(paste.name);
        // A fresh QMimeData with no formats; the clipboard takes ownership of it, and the next
        // line checks that nothing was added.
        QApplication::clipboard()->setMimeData(new QMimeData);
        ASSERT_TRUE(QApplication::clipboard()->mimeData()->formats().isEmpty());
        // Both the Ctrl+V and the Shift+Insert shortcuts are sent to the same box, each from an
        // empty clipboard.
        QTest::keyClick(box, paste.key, paste.modifiers);
        EXPECT_EQ(text(), kind.before);
    }

    // A real text on the clipboard: Ctrl+V must now append it, e.g. "100%" + "5" gives "100%5" in
    // the combo box.
    QApplication::clipboard()->setText(kind.pasted);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(), kind.before + kind.pasted);
}

// One test instance per entry of kKinds, five in all.
INSTANTIATE_TEST_SUITE_P(EveryKind, TextPasteTest, ::testing::ValuesIn(kKinds));

// Data without formats offered by a drag is refused by the multi-line box.
TEST(PlainTextBoxTest, RefusesADragWithoutFormats) {
    // Drag enter events are sent straight to the viewport, where a text edit handles drops.
    tv::dialogs::PlainTextBox box;
    box.setPlainText("사유");
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QMimeData empty, text;
    text.setText("붙임");
    for (const QMimeData* data : {&empty, &text}) {
        // Only the text payload may be accepted; the empty one must be refused, and the failure
        // message lists the formats offered.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box.viewport(), &enter);
        EXPECT_EQ(enter.isAccepted(), data == &text) << data->formats().join(',').toStdString();
    }
    // Neither event is followed by a drop, so the text stays as set.
    EXPECT_EQ(box.toPlainText(), "사유");
}

}  // namespace
