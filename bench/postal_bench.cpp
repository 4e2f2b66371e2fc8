// The postcode table: one lookup by code and one by the start of an address, and what the
// table costs a fresh process. The start-up pair runs this program as a child twice, once
// only starting up and once also opening the table and looking up a code and an address
// (the pages it touches are then mapped in); each child reports its time from the parent's
// clock and its peak resident memory, side by side in the same run.
//   bench_postal_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "postal/PostalTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

const postal::PostalTable& table() {
    return postal::PostalTable::builtIn();
}

// Codes across the table: ordinary, several towns, a building's floor, and none.
const QString kCodes[] = {QStringLiteral("1000001"),          QStringLiteral("〒260-0822"),
                          QStringLiteral("１００－６０９０"), QStringLiteral("9071801"),
                          QStringLiteral("0600000"),          QStringLiteral("1000009")};

void BM_LookupByCode(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table().lookup(kCodes[i++ % std::size(kCodes)]));
    }
}

// A keystroke in the address editor: the codes offered for what is typed so far.
void BM_LookupByAddress(benchmark::State& state) {
    const QString typed[] = {QStringLiteral("東京都千代田区"), QStringLiteral("港区虎の"),
                             QStringLiteral("愛知県清須市春日"), QStringLiteral("北海道")};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table().byAddressPrefix(typed[i++ % std::size(typed)], 50));
    }
}

qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

long peakResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Child: `--child bare` or `--child table`; prints its end time and peak memory.
int runChild(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (std::strcmp(argv[2], "table") == 0) {
        if (table().lookup(QStringLiteral("1000001")).empty() ||
            table().byAddressPrefix(QStringLiteral("東京都千代田区"), 50).empty())
            return 1;
    }
    std::printf("%lld %ld\n", static_cast<long long>(nowNs()), peakResidentKb());
    return 0;
}

void runChildren(benchmark::State& state, const char* mode) {
    double residentKb = 0;
    for (auto _ : state) {
        QProcess child;
        const qint64 start = nowNs();
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), QString::fromLatin1(mode)});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            state.SkipWithError("child failed");
            return;
        }
        const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
        state.SetIterationTime(double(out.value(0).toLongLong() - start) / 1e9);
        residentKb = out.value(1).toDouble();
    }
    state.counters["peak_rss_MB"] = residentKb / 1024.0;
}

void BM_StartupWithoutTable(benchmark::State& state) {
    runChildren(state, "bare");
}

void BM_StartupWithTable(benchmark::State& state) {
    runChildren(state, "table");
}

BENCHMARK(BM_LookupByCode);
BENCHMARK(BM_LookupByAddress);
BENCHMARK(BM_StartupWithoutTable)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartupWithTable)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
