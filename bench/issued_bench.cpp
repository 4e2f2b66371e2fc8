// The register of issued documents at 100,000 rows (years of a busy shop): a search per
// change of one condition, reading the whole register, verifying its chain, and keeping
// one more output, which reads the register under its lock before appending.
//   bench_issued_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "issued/Issued.h"
#include "issued/RegisterFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Rows = 100000;

const char* const kParties[] = {"株式会社国税商事", "山田商店",   "ﾔﾏﾀﾞ工務店", "ＡＢＣ商会",
                                "鈴木建設株式会社", "さくら印刷", "田中 一郎",  "有限会社みどり"};

// A register as keep() writes it, made in one pass: rows of every kind over four years,
// now and then a payment, each chained to the one before.
QByteArray makeRegister(int count) {
    QByteArray bytes = "\xEF\xBB\xBF" + issued::format::headerLine() + "\r\n";
    QByteArray chain = issued::format::firstChain();
    const issued::Kind kinds[] = {issued::Kind::Estimate, issued::Kind::Invoice,
                                  issued::Kind::Delivery};
    for (int i = 0; i < count; ++i) {
        issued::Row row;
        row.serial = i + 1;
        const bool payment = i % 10 == 9;
        row.record = QString::fromUtf8(payment ? issued::kRecordPayment : issued::kRecordIssue);
        row.date = QDate(2023, 1, 1).addDays(i / 70);
        row.when = QDateTime(row.date, QTime(9 + i % 8, i % 60), Qt::OffsetFromUTC, 9 * 3600);
        row.method = payment ? QString() : QStringLiteral("PDF");
        row.kind = issued::kindText(payment ? issued::Kind::Invoice : kinds[i % 3]);
        row.number = i / 3 + 1;
        row.total = 1000 + qint64(i % 997) * 1100;
        row.subtotal = row.total * 10 / 11;
        row.tax = row.total - row.subtotal;
        row.rates = {{10, row.subtotal, row.tax}};
        row.party = QString::fromUtf8(kParties[i % 8]) + QString::number(i % 50);
        row.file = payment ? QString() : QStringLiteral("%1/%2.pdf").arg(row.date.year()).arg(i);
        row.sha256 = QString(64, u'a');
        row.drawingKey = QByteArray::number(i);
        row.user = QString::fromUtf8("山田");
        row.host = QStringLiteral("counter-pc");
        issued::format::Fields fields = issued::format::fieldsOf(row);
        chain = issued::format::chainValue(chain, issued::format::canonicalText(fields));
        fields[issued::format::Chain] = chain;
        bytes += issued::format::lineOf(fields);
    }
    return bytes;
}

struct Fixture {
    QTemporaryDir dir;
    QByteArray bytes = makeRegister(Rows);
    issued::Register reg = issued::readRegister(bytes);

    Fixture() {
        QFile file(QDir(dir.path()).filePath(QString::fromLatin1(issued::kRegisterName)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the benchmark's register");
    }
};

Fixture& fixture() {
    static std::unique_ptr<Fixture> made = std::make_unique<Fixture>();
    return *made;
}

// The search dialog's conditions changed one at a time: a name typed a character at a
// time, a month chosen, an amount range, a kind; each answer is a fresh pass.
void SelectPerConditionChange(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<issued::Filter> steps;
    issued::Filter filter;
    for (const QString& typed : {QStringLiteral("ヤ"), QStringLiteral("ヤマ"),
                                 QStringLiteral("ヤマダ"), QString::fromUtf8("ヤマダ 1")}) {
        filter.party = typed;
        steps.push_back(filter);
    }
    filter.from = QDate(2025, 4, 1);
    steps.push_back(filter);
    filter.to = QDate(2025, 4, 30);
    steps.push_back(filter);
    filter.party.clear();
    filter.min = 100000;
    steps.push_back(filter);
    filter.max = 500000;
    steps.push_back(filter);
    filter.kind = issued::Kind::Invoice;
    steps.push_back(filter);
    steps.push_back(issued::Filter{});
    size_t i = 0;
    size_t matched = 0;
    for (auto _ : state) {
        const std::vector<int> found = issued::select(f.reg.rows, steps[i]);
        matched = found.size();
        benchmark::DoNotOptimize(found.data());
        i = (i + 1) % steps.size();
    }
    state.counters["rows"] = double(f.reg.rows.size());
    state.counters["lastMatched"] = double(matched);
}

void ReadRegister(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(issued::readRegister(f.bytes).rows.size());
    state.counters["MB"] = double(f.bytes.size()) / 1e6;
}

// The chain of every row checked (the rows name no file that is there: every file is
// reported missing, which costs a look each).
void VerifyChain(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(issued::verify(f.dir.path()).findings.size());
}

// One more output kept: lock, read and search the register, write the copy, append the row.
void KeepOneRow(benchmark::State& state) {
    Fixture& f = fixture();
    int number = 900000;
    for (auto _ : state) {
        issued::KeepRequest r;
        r.folder = f.dir.path();
        r.document.kind = issued::Kind::Invoice;
        r.document.number = ++number;
        r.document.date = QDate(2027, 1, 31);
        r.document.party = QString::fromUtf8("株式会社国税商事");
        r.document.total = 110000;
        r.document.drawingKey = QByteArray::number(number);
        r.pdf = QByteArray(30000, 'p');
        r.when = QDateTime(r.document.date, QTime(10, 0), Qt::OffsetFromUTC, 9 * 3600);
        if (!issued::keep(r).kept)
            state.SkipWithError("keep failed");
    }
}

} // namespace

BENCHMARK(SelectPerConditionChange)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadRegister)->Unit(benchmark::kMillisecond);
BENCHMARK(VerifyChain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(KeepOneRow)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
