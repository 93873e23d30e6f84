// Benchmark of the program's start: the start-up sequence over a default
// table of 10,000 records until the main window has painted once; moving to
// the next record in the main window; and opening the events-by-month window
// over the same table.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/start_up.h"
#include "controls/message_box.h"
#include "data/dm2.h"
#include "dataset/date_time.h"
#include "dataset/stream.h"
#include "jpeg_fixtures.h"
#include "photo_control/db_jpeg_image.h"
#include "tests/support/event_cursor.h"
#include "tests/support/test_folder.h"
#include "views/frm_next_last_mo.h"

namespace {

constexpr int kRecords = 10000;

// A folder with the default table of `records` records, filled once for all
// runs; with photos > 0, each record has one of that many 1024 x 768 photos
// of some 105 KB.
struct FilledFolder {
    explicit FilledFolder(int records = kRecords, int photos = 0) {
        hollin::Tdm2::CreateTables(folder.path());
        auto table = larch::test_support::EventCursor(folder.path());
        table->SetExclusive(true);
        table->Open();
        std::vector<hollin::testing::Bytes> jpegs;
        for (int i = 0; i < photos; ++i) jpegs.push_back(hollin::testing::MakePhotoLikeJpeg(1024, 768, 75, i));
        for (int i = 0; i < records; ++i) {
            larch::test_support::AddEvent(*table, "First" + std::to_string(100000 + i),
                                          "Last" + std::to_string(i % 977),
                                          i % 3 == 0   ? "Birthday"
                                          : i % 3 == 1 ? "Anniversary"
                                                       : "Passing",
                                          hollin::EncodeDate(1930 + i % 90, 1 + i % 12, 1 + i % 28));
            if (photos == 0) continue;
            table->Last();  // the names grow: the record just added
            table->Edit();
            hollin::TMemoryStream stream(jpegs[static_cast<std::size_t>(i % photos)]);
            table->FieldByName("Photo").LoadFromStream(stream);
            table->Post();
        }
    }
    larch::test_support::TestFolder folder;
};

// Filled on first use, for all the benchmarks of the run.
FilledFolder& SharedFolder() {
    static FilledFolder data;
    return data;
}

void BM_StartUpToFirstPaint(benchmark::State& state) {
    FilledFolder& data = SharedFolder();
    for (auto _ : state) {
        auto program = hollin::ui::StartProgram(data.folder.path(), data.folder.path() + "/");
        program->frmMain->show();
        // Painting the window once; the events-by-month window it schedules
        // goes away with it.
        QImage painted = program->frmMain->grab().toImage();
        benchmark::DoNotOptimize(painted.bits());
        state.PauseTiming();
        program.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

// Moving to the next record in the main window while the month query is
// open: it follows ds1, so every move runs it again.
void BM_MainWindowNext(benchmark::State& state) {
    FilledFolder& data = SharedFolder();
    auto program = hollin::ui::StartProgram(data.folder.path(), data.folder.path() + "/");
    hollin::Tdm2& dm2 = *program->dm2;
    if (state.range(0) != 0) dm2.RunSql(0);
    for (auto _ : state) {
        dm2.Larchtbl.Next();
        if (dm2.Larchtbl.Eof()) dm2.Larchtbl.First();
    }
    state.SetLabel(state.range(0) != 0 ? "month query open" : "month query closed");
}
BENCHMARK(BM_MainWindowNext)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Next in the main window over records with photos, its photo control
// painted after each move; with the month query closed and open.
void BM_MainWindowNextWithPhoto(benchmark::State& state) {
    static FilledFolder data(200, 8);
    auto program = hollin::ui::StartProgram(data.folder.path(), data.folder.path() + "/");
    hollin::Tdm2& dm2 = *program->dm2;
    if (state.range(0) != 0) dm2.RunSql(0);
    for (auto _ : state) {
        dm2.Larchtbl.Next();
        if (dm2.Larchtbl.Eof()) dm2.Larchtbl.First();
        benchmark::DoNotOptimize(program->frmMain->DBJPEGImage1->grab().size());
    }
    state.SetLabel(state.range(0) != 0 ? "month query open" : "month query closed");
}
BENCHMARK(BM_MainWindowNextWithPhoto)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The events-by-month window as the main window opens it: made (its table
// list and the current month's query), shown and painted once.
void BM_MonthWindowOpen(benchmark::State& state) {
    FilledFolder& data = SharedFolder();
    auto program = hollin::ui::StartProgram(data.folder.path(), data.folder.path() + "/");
    for (auto _ : state) {
        hollin::ui::TfrmNextLastMo window(*program->dm2, program->frmMain.get());
        window.show();
        QImage painted = window.grab().toImage();
        benchmark::DoNotOptimize(painted.bits());
    }
    state.counters["records"] = kRecords;
}
BENCHMARK(BM_MonthWindowOpen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    hollin::ui::SetTestMode(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
