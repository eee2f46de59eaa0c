// The notice strip: the time from a page to a laid-out strip (bounding + setHtml into a
// QTextBrowser, offscreen) for hostile pages as they grow, each beside a plain page of the same
// size; and the notice text of pages of many anchors and of long comment lines.
#include "WidgetBenchMain.h"
#include "app/UpdateCheck.h"
#include "platform/text/BoundedHtml.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

const QString kAnchor = QStringLiteral("<A style=\"COLOR: white\" href=\"#\" onclick=\"openWindow()\">");

// Paragraphs of Korean text, `chars` characters in all.
QString PlainPage(qsizetype chars) {
    const QString line =
        QStringLiteral("<p>설계변경 공지: 입찰 마감일이 연기되었습니다. 내역서를 다시 받아 작업하십시오.</p>\r\n");
    return line.repeated(chars / line.size() + 1).left(chars);
}

QString NestedTables(int depth) {
    return QStringLiteral("<html><body>") + QStringLiteral("<table><tr><td>x").repeated(depth) +
           QStringLiteral("</td></tr></table>").repeated(depth) + QStringLiteral("</body></html>");
}

QString UnclosedBold(int count) { return QStringLiteral("<b>x").repeated(count); }

QString AnchorPage(int anchors) {
    QString page = QStringLiteral("<html><body><TABLE>\r\n");
    for (int i = 0; i < anchors; ++i)
        page += QStringLiteral("<TR><TD><FONT size=2>") + kAnchor +
                QStringLiteral("\r\n공지 %1\r\n</A></FONT></TD></TR>\r\n").arg(i);
    return page + QStringLiteral("</TABLE></body></html>");
}

QString CommentLine(qsizetype chars) { return QStringLiteral("a<!--x-->").repeated(chars / 9); }

// The strip's work for one page: its bounded form set and laid out.
void ShowInStrip(benchmark::State& state, const QString& page, bool bounded = true) {
    QTextBrowser strip;
    strip.resize(800, 40);
    strip.show();
    for (auto _ : state) {
        strip.clear();
        strip.setHtml(bounded ? tv::text::BoundedHtml(page) : page);
        benchmark::DoNotOptimize(strip.document()->size());  // lays the whole document out
    }
    state.counters["page_KB"] = double(page.size() * 2) / 1024;
}

void BM_NestedTables(benchmark::State& state) { ShowInStrip(state, NestedTables(int(state.range(0)))); }
BENCHMARK(BM_NestedTables)->Arg(10)->Arg(20)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// What depth 10 costs without the bounding (depth 20 would take tens of seconds).
void BM_NestedTablesUnbounded(benchmark::State& state) { ShowInStrip(state, NestedTables(int(state.range(0))), false); }
BENCHMARK(BM_NestedTablesUnbounded)->Arg(6)->Arg(8)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_NestedTablesBaseline(benchmark::State& state) {
    ShowInStrip(state, PlainPage(NestedTables(int(state.range(0))).size()));
}
BENCHMARK(BM_NestedTablesBaseline)->Arg(10)->Arg(20)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_UnclosedBold(benchmark::State& state) { ShowInStrip(state, UnclosedBold(int(state.range(0)))); }
BENCHMARK(BM_UnclosedBold)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_UnclosedBoldBaseline(benchmark::State& state) {
    ShowInStrip(state, PlainPage(UnclosedBold(int(state.range(0))).size()));
}
BENCHMARK(BM_UnclosedBoldBaseline)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// A page over the size limit: only its first part is read.
void BM_LargeTablePage(benchmark::State& state) {
    const QString row = QStringLiteral("<tr><td bgcolor=navy><font color=white>공지</font></td><td>내용</td></tr>");
    ShowInStrip(state, QStringLiteral("<table>") + row.repeated(int(state.range(0))) + QStringLiteral("</table>"));
}
BENCHMARK(BM_LargeTablePage)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LargePlainPage(benchmark::State& state) { ShowInStrip(state, PlainPage(qsizetype(state.range(0)) * 1024)); }
BENCHMARK(BM_LargePlainPage)->Arg(16)->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_NoticeTextOfAnchors(benchmark::State& state) {
    const QString page = AnchorPage(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(NoticeTextOf(page));
    state.counters["page_KB"] = double(page.size() * 2) / 1024;
}
BENCHMARK(BM_NoticeTextOfAnchors)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_NoticeTextOfBaseline(benchmark::State& state) {
    const QString page = PlainPage(AnchorPage(int(state.range(0))).size());
    for (auto _ : state) benchmark::DoNotOptimize(NoticeTextOf(page));
    state.counters["page_KB"] = double(page.size() * 2) / 1024;
}
BENCHMARK(BM_NoticeTextOfBaseline)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_StripHtmlComments(benchmark::State& state) {
    const QString line = CommentLine(qsizetype(state.range(0)) * 1024);
    for (auto _ : state) benchmark::DoNotOptimize(StripHtmlComments(line));
    state.counters["line_Kchars"] = double(line.size()) / 1024;
}
BENCHMARK(BM_StripHtmlComments)->Arg(64)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);

void BM_StripHtmlCommentsBaseline(benchmark::State& state) {
    const QString line(qsizetype(state.range(0)) * 1024, QLatin1Char('a'));
    for (auto _ : state) benchmark::DoNotOptimize(StripHtmlComments(line));
    state.counters["line_Kchars"] = double(line.size()) / 1024;
}
BENCHMARK(BM_StripHtmlCommentsBaseline)->Arg(64)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);

}  // namespace

TV_WIDGET_BENCH_MAIN()
