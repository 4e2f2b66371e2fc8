// The register of issued documents as the user meets it:
//  - a PDF output alone, and the same output with its copy and row kept, into an empty
//    register and into one of 100,000 rows (the keeping should add at most a fifth);
//  - opening the 発行済み書類 dialog on a register of 100,000 rows;
//  - one change of a search condition in that dialog.
//   bench_issued_output_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "SilentDialogs.h"
#include "app/DialogService.h"
#include "app/IssuedDocument.h"
#include "app/IssuedDocumentsDialog.h"
#include "app/IssuedKeeping.h"
#include "app/IssuedRowsModel.h"
#include "issued/Issued.h"
#include "page/PageRenderer.h"
#include "page/PainterCanvas.h"
#include "page/PrintPage.h"
#include "platform/Cp932.h"
#include "table/LineItemTable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRegisterRows = 100000;

// Turns text into CP932 bytes, the form in which the table's cells and the model's name fields are
// set below.
QByteArray sj(const QString& s) {
    return cp932::encode(s);
}

// An invoice of 20 lines, as a shop sends one.
struct Invoice {
    // Rows 1 to 20 take the twenty lines filled below; the loop never writes row 0.
    LineItemTable table{21};
    page::PageModel model;
    Invoice() {
        table.setDefaultTitles();
        for (int i = 1; i <= 20; ++i) {
            table.setCell(i, 0, sj(QStringLiteral("品目%1 オフィス用品一式").arg(i)));
            table.setCell(i, 1, sj(QString::number(i % 7 + 1)));
            table.setCell(i, 2, sj(QStringLiteral("個")));
            table.setCell(i, 3, sj(QString::number(i * 1234)));
        }
        // The model points at this object's own table, so a copied Invoice would still point at
        // the original's table.
        model.table = &table;
        model.pageWidth = 630;
        model.pageHeight = 891;
        model.num = 123;
        model.sday = QDate(2026, 12, 10);
        model.documentKind = page::KindInvoice;
        model.name = sj(QStringLiteral("株式会社サンプル商事"));
        model.honorifics = sj(QStringLiteral("御中"));
        model.SalesTaxRate = 0.1;
    }
    void draw(QPainter& painter) {
        page::PainterCanvas canvas(painter);
        // DrawPage works on a copy, so anything it changes in the model does not carry over to the
        // next output.
        page::PageModel m = model;
        page::DrawPage(canvas, m);
    }
};

// A register of `rows` rows written straight as the register writes them.
void writeRegister(const QString& folder, int rows) {
    QDir().mkpath(folder);
    // All rows are built first and then written in one rowsAsCsv call.
    std::vector<issued::Row> all(static_cast<size_t>(rows));
    const char* parties[] = {"山田商店", "株式会社カワセミ", "やまだ工務店", "ｶﾜｾﾐ商会",
                             "青木建設"};
    for (int i = 0; i < rows; ++i) {
        issued::Row& r = all[size_t(i)];
        r.serial = i + 1;
        r.record = QString::fromUtf8(issued::kRecordIssue);
        // The date moves one day every 30 rows, so 100,000 rows span about 3,333 days from 2016.
        r.when = QDateTime(QDate(2016, 1, 1).addDays(i / 30), QTime(10, 0));
        r.method = QStringLiteral("PDF");
        r.kind = issued::kindText(issued::Kind(i % 3));
        // Numbers repeat every 10,000 rows, so each number appears ten times in a full register.
        r.number = i % 10000;
        r.date = r.when.date();
        // Row 2, for example: total 1000 + 15838 = 16838, subtotal 168380 / 11 = 15307, tax 1531.
        r.total = 1000 + (i * 7919) % 900000;
        r.subtotal = r.total * 10 / 11;
        r.tax = r.total - r.subtotal;
        r.party = QString::fromUtf8(parties[i % 5]) + QString::number(i % 997);
        r.file = QStringLiteral("%1/file%2.pdf").arg(r.date.year()).arg(i);
        r.sha256 = QString(64, u'a');
        r.drawingKey = QByteArray(64, 'b');
        r.user = QStringLiteral("shop");
        r.host = QStringLiteral("counter");
        // Every row carries the same filler chain value, not one derived from the row before it.
        r.chain = QString(64, u'c');
    }
    // Listing every index 0 to rows-1 makes rowsAsCsv write all rows in their order.
    std::vector<int> which(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i)
        which[size_t(i)] = i;
    QFile file(QDir(folder).filePath(QString::fromLatin1(issued::kRegisterName)));
    file.open(QIODevice::WriteOnly);
    file.write(issued::rowsAsCsv(all, which));
}

// With keep false only the PDF is drawn and written; registerRows above zero first fills the
// register that folderBeside finds for the data file.
void pdfOutput(benchmark::State& state, bool keep, int registerRows) {
    Invoice invoice;
    QTemporaryDir dir;
    // The data file is never created: its path only locates the register and is handed to keep.
    const QString dataFile = dir.filePath(QStringLiteral("shop.dat"));
    if (registerRows > 0)
        writeRegister(issued::folderBeside(dataFile), registerRows);
    // Built once outside the loop, so only the keep call itself is timed per iteration.
    const IssuedKeeping keeping(dir.filePath(QStringLiteral("fallback")));
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    const QSize page(invoice.model.pageWidth, invoice.model.pageHeight);
    int n = 0;
    for (auto _ : state) {
        // Each output another drawing, so each keeps a file of its own.
        invoice.model.num = 1000 + n++;
        const PrintResult written =
            printPageToPdf(pdf, page, [&](QPainter& p) { invoice.draw(p); });
        if (!written.printed)
            state.SkipWithError("the PDF was not written");
        if (keep) {
            // The PDF just written is read back, so keep receives exactly the bytes of this
            // output.
            QFile file(pdf);
            file.open(QIODevice::ReadOnly);
            const QString failure = keeping.keep(dataFile, issuedDocumentOf(invoice.model),
                                                 issued::Method::Pdf, file.readAll());
            // keep reports failure as a non-empty message, which becomes the benchmark's error.
            if (!failure.isEmpty())
                state.SkipWithError(failure.toUtf8().constData());
        }
    }
}

// Comparing PdfOutput with PdfOutputKept gives the cost of keeping; the third variant shows how
// that cost changes with 100,000 existing rows.
void PdfOutput(benchmark::State& state) {
    pdfOutput(state, false, 0);
}
void PdfOutputKept(benchmark::State& state) {
    pdfOutput(state, true, 0);
}
void PdfOutputKeptIntoALargeRegister(benchmark::State& state) {
    pdfOutput(state, true, kRegisterRows);
}

// The register is written into kFolderName inside a fresh temporary folder when the object is
// built.
struct LargeRegister {
    QTemporaryDir dir;
    QString folder = dir.filePath(QString::fromLatin1(issued::kFolderName));
    LargeRegister() { writeRegister(folder, kRegisterRows); }
};

void DialogOpens(benchmark::State& state) {
    // Static, so the 100,000-row register is written once, before the first timed loop;
    // SearchConditionChanges holds its own separate copy.
    static LargeRegister reg;
    SilentDialogs dialogs;
    for (auto _ : state) {
        // Each iteration builds and destroys the whole dialog, so every opening reads the register
        // afresh.
        IssuedDocumentsDialog dialog(reg.folder, dialogs);
        benchmark::DoNotOptimize(dialog.rows().rowCount());
    }
}

void SearchConditionChanges(benchmark::State& state) {
    static LargeRegister reg;
    SilentDialogs dialogs;
    IssuedDocumentsDialog dialog(reg.folder, dialogs);
    // Found by its object name, so the benchmark drives the same editor a user types into.
    auto* party = dialog.findChild<QLineEdit*>(QStringLiteral("IssuedParty"));
    // The empty fourth word clears the condition, so every fourth step lists the whole register
    // again.
    const QString words[] = {QStringLiteral("やまだ"), QStringLiteral("カワセミ1"),
                             QStringLiteral("青木"), QString()};
    int n = 0;
    for (auto _ : state) {
        party->setText(words[n++ % 4]);
        benchmark::DoNotOptimize(dialog.rows().rowCount());
    }
}

} // namespace

BENCHMARK(PdfOutput)->Unit(benchmark::kMillisecond);
BENCHMARK(PdfOutputKept)->Unit(benchmark::kMillisecond);
BENCHMARK(PdfOutputKeptIntoALargeRegister)->Unit(benchmark::kMillisecond);
BENCHMARK(DialogOpens)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchConditionChanges)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Falls back to the offscreen platform only when the caller has not chosen one, so the widgets
    // can be built without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
