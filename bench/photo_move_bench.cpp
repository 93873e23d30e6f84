// Benchmark of moving through event records whose photos a bound photo
// control of the main window's size decodes on every move: a 1024 x 768
// photo of some 105 KB, and a phone's 12-megapixel photo (4000 x 3000, some
// 4 MB), which is compared with libjpeg's own decode of the same bytes at
// full size and at 1/8 in the same run.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>

#include "cursor/larch_table.h"
#include "dataset/data_source.h"
#include "jpeg_fixtures.h"
#include "photo_control/db_jpeg_image.h"
#include "tests/support/event_cursor.h"
#include "tests/support/event_table.h"
#include "tests/support/test_folder.h"

namespace {

// The photos of a benchmark table: their size and JPEG quality, how many
// records and how many distinct photos (encoding is slow; decoding does not
// care).
struct PhotoKind {
    int Width;
    int Height;
    int Quality;
    int Records;
    int Distinct;
    const char* Label;
};
const PhotoKind kPhotoKinds[] = {
    {1024, 768, 75, 1000, 8, "1024 x 768"},
    {4000, 3000, 92, 40, 2, "4000 x 3000"},
};

hollin::testing::Bytes MakePhoto(const PhotoKind& kind, int seed) {
    return hollin::testing::MakePhotoLikeJpeg(kind.Width, kind.Height, kind.Quality, seed);
}

// The table, its data source and a bound control, made once for all runs.
struct PhotoTable {
    explicit PhotoTable(const PhotoKind& kind) {
        larch::test_support::CreateEventTable(folder / "Hollin.DAT");
        table = larch::test_support::EventCursor(folder.path());
        table->Open();
        for (int i = 0; i < kind.Distinct; ++i) photos.push_back(MakePhoto(kind, i));
        for (int i = 0; i < kind.Records; ++i) {
            table->Insert();
            table->FieldByName("FirstName").SetAsString("First" + std::to_string(100000 + i));
            table->FieldByName("LastName").SetAsString("Smith");
            table->FieldByName("Event").SetAsString("Birthday");
            table->FieldByName("EventDate").SetAsDate(730000);
            hollin::TMemoryStream stream(photos[static_cast<std::size_t>(i % kind.Distinct)]);
            table->FieldByName("Photo").LoadFromStream(stream);
            table->Post();
        }
        table->First();
        source.SetDataSet(table.get());
        image.resize(185, 169);
        image.SetStretch(true);
        image.SetCenter(true);
        image.SetDataSource(&source);
        image.SetDataField("Photo");
    }

    // The next record, back to the first after the last (not timed).
    void Move(benchmark::State& state) {
        table->Next();
        if (table->Eof()) {
            state.PauseTiming();
            table->First();
            state.ResumeTiming();
        }
    }

    larch::test_support::TestFolder folder;
    std::unique_ptr<larch::TLarchTable> table;
    std::vector<hollin::testing::Bytes> photos;
    hollin::TDataSource source;
    hollin::ui::TDBJPEGImage image;
};

// Made on first use, freed before the application object goes.
std::unique_ptr<PhotoTable> g_tables[std::size(kPhotoKinds)];

PhotoTable& Table(const benchmark::State& state) {
    const auto kind = static_cast<std::size_t>(state.range(0));
    if (!g_tables[kind]) g_tables[kind] = std::make_unique<PhotoTable>(kPhotoKinds[kind]);
    return *g_tables[kind];
}

void Describe(benchmark::State& state, const PhotoTable& photos) {
    state.SetLabel(kPhotoKinds[state.range(0)].Label);
    state.counters["photo_bytes"] = static_cast<double>(photos.photos[0].size());
}

// Next with the photo decoded for the control (no paint).
void BM_MoveNextDecoding(benchmark::State& state) {
    PhotoTable& photos = Table(state);
    for (auto _ : state) {
        photos.Move(state);
        benchmark::DoNotOptimize(photos.image.PictureLoaded());
    }
    Describe(state, photos);
}
BENCHMARK(BM_MoveNextDecoding)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Next and a grab of the control, which paints it: the photo is scaled once
// per move into the paint cache.
void BM_MoveNextAndPaint(benchmark::State& state) {
    PhotoTable& photos = Table(state);
    for (auto _ : state) {
        photos.Move(state);
        benchmark::DoNotOptimize(photos.image.grab().size());
    }
    Describe(state, photos);
}
BENCHMARK(BM_MoveNextAndPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// libjpeg alone on the same bytes: the library's defaults, RGB rows into one
// picture, at 1/denominator.
void BM_LibjpegDecode(benchmark::State& state) {
    PhotoTable& photos = Table(state);
    const auto denominator = static_cast<unsigned>(state.range(1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(hollin::testing::DecodeWithLibjpeg(photos.photos[0], denominator).bits());
    }
    Describe(state, photos);
    state.SetLabel(std::string(kPhotoKinds[state.range(0)].Label) + ", scale 1/" + std::to_string(denominator));
}
BENCHMARK(BM_LibjpegDecode)->Args({1, 1})->Args({1, 8})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto& table : g_tables) table.reset();
    return 0;
}
