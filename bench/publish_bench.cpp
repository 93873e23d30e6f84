// Publishing 1,000 events to a local Radicale server (Debian's radicale on
// 127.0.0.1, as the tests start it): the first publish into an empty
// collection (1,000 PUTs) and a publish with nothing changed (the listing
// only, no writes). Skips when radicale is not installed.
#include <memory>

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "bench/upcoming_fixture.h"
#include "cli/publisher.h"
#include "data/publish_resources.h"
#include "dataset/date_time.h"
#include "tests/cli/radicale_server.h"
#include "tests/support/event_cursor.h"
#include "tests/support/test_folder.h"

namespace hollin {
namespace {

testing::TRadicaleServer* Server() {
    static larch::test_support::TestFolder folder;
    static std::unique_ptr<testing::TRadicaleServer> server = [] {
        auto started = std::make_unique<testing::TRadicaleServer>(QString::fromStdString(folder.path()));
        if (!started->Start()) started.reset();
        return started;
    }();
    return server.get();
}

std::vector<TPublishResource> Resources(int count) {
    TICalendarOptions ics;
    ics.calendarName = "Hollin.DAT";
    ics.today = Today();
    ics.stamp = UtcStamp();
    auto table = larch::test_support::EventCursor(FilledFolder(count));
    table->SetReadOnly(true);
    table->Open();
    return ResourcesOfDataSet(*table, TCollectionKind::Calendar, ics);
}

TPublishTarget Target(const QString& collection) {
    TPublishTarget target;
    target.collection = QUrl(Server()->Url(collection));
    target.tableName = "Hollin.DAT";
    target.user = testing::kDavUser;
    target.password = testing::kDavPassword;
    return target;
}

void BM_PublishFirst(benchmark::State& state) {
    if (Server() == nullptr) return state.SkipWithError("radicale did not start (is it installed?)");
    const auto resources = Resources(static_cast<int>(state.range(0)));
    int round = 0;
    TPublishCounts counts;
    for (auto _ : state) {
        counts = Publish(Target(QStringLiteral("first-%1/").arg(++round)), resources);
    }
    state.counters["writes"] = counts.Writes();
}
BENCHMARK(BM_PublishFirst)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_PublishUnchanged(benchmark::State& state) {
    if (Server() == nullptr) return state.SkipWithError("radicale did not start (is it installed?)");
    const auto resources = Resources(static_cast<int>(state.range(0)));
    const TPublishTarget target = Target(QStringLiteral("steady/"));
    Publish(target, resources);
    TPublishCounts counts;
    for (auto _ : state) counts = Publish(target, resources);
    state.counters["writes"] = counts.Writes();
    state.counters["unchanged"] = counts.unchanged;
}
BENCHMARK(BM_PublishUnchanged)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace hollin

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
