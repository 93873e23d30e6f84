// Tests of the reduced decode: the choice of the library's DCT scale for the
// pixels a picture must cover, and the decompressor's reduced output.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "jpeg_fixtures.h"
#include "photo/jpeg_scale.h"
#include "photo/jpeg_stream_decompressor.h"
#include "photo/photo_errors.h"

namespace hollin {
namespace {

using testing::Bytes;
using testing::JpegFixture;

// The main window's photo control: 185 x 169 pixels.
const QSize kControl(185, 169);

TEST(ReducedScale, LargestScaleWhoseOutputStillCoversTheControl) {
    const struct {
        QSize image;
        QSize cover;
        int denominator;
    } cases[] = {
        {{4000, 3000}, kControl, 8},               // a phone's 12 MP: 500 x 375
        {{3000, 4000}, kControl.transposed(), 8},  // the same, stored on its side
        {{1024, 768}, kControl, 4},                // 256 x 192; 1/8 is 128 x 96
        {{1480, 1352}, kControl, 8},               // exactly 185 x 169 at 1/8
        {{1473, 1345}, kControl, 8},               // rounded up to 185 x 169
        {{1472, 1352}, kControl, 4},               // 184 wide at 1/8
        {{1480, 1344}, kControl, 4},               // 168 high at 1/8
        {{370, 338}, kControl, 2},                 // exactly the control at 1/2
        {{368, 338}, kControl, 1},                 // 184 wide at 1/2
        {{185, 169}, kControl, 1},
        {{100, 80}, kControl, 1},       // smaller than the control
        {{12000, 200}, kControl, 1},    // a panorama: 25 high at 1/8
        {{4000, 3000}, {370, 338}, 8},  // a control at twice the pixels
        {{4000, 3000}, {600, 400}, 4},
        {{4000, 3000}, {4000, 3000}, 1},
        {{4000, 3000}, {0, 0}, 8},  // nothing to cover
        {{0, 0}, kControl, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.image.width() << " x " << c.image.height() << " for " << c.cover.width()
                                          << " x " << c.cover.height());
        const int denominator = ReducedScaleDenominator(c.image, c.cover);
        EXPECT_EQ(denominator, c.denominator);
        if (c.image.isEmpty()) continue;
        // Whatever was chosen covers as much as the stored picture does; the
        // next smaller scale would not.
        EXPECT_GE(ReducedLength(c.image.width(), denominator), std::min(c.cover.width(), c.image.width()));
        EXPECT_GE(ReducedLength(c.image.height(), denominator), std::min(c.cover.height(), c.image.height()));
        if (denominator < 8) {
            const int smaller = denominator * 2;
            EXPECT_TRUE(ReducedLength(c.image.width(), smaller) < c.cover.width() ||
                        ReducedLength(c.image.height(), smaller) < c.cover.height());
        }
    }
}

class ReducedDecode : public ::testing::Test {
protected:
    QImage Decode(const Bytes& jpeg, QSize cover, QSize* stored = nullptr) {
        TMemoryStream stream(jpeg);
        return decoder.DecompressBitmap(stream, [cover, stored](QSize size) {
            if (stored != nullptr) *stored = size;
            return cover;
        });
    }

    TJPEGStreamDecompressor decoder;
};

// The library's output is the size ReducedLength predicts, rounded up.
TEST_F(ReducedDecode, GivesThePredictedSize) {
    JpegFixture fixture;
    fixture.Width = 1473;
    fixture.Height = 1101;
    const Bytes jpeg = testing::MakeJpeg(fixture);
    for (const QSize cover : {kControl, QSize(100, 100), QSize(300, 200), QSize(700, 500), QSize(800, 600)}) {
        SCOPED_TRACE(::testing::Message() << cover.width() << " x " << cover.height());
        QSize stored;
        const QImage reduced = Decode(jpeg, cover, &stored);
        EXPECT_EQ(stored, QSize(1473, 1101));
        const int denominator = ReducedScaleDenominator(stored, cover);
        EXPECT_EQ(reduced.size(), QSize(ReducedLength(1473, denominator), ReducedLength(1101, denominator)));
    }
}

// Its pixels are those of the full picture scaled down smoothly.
TEST_F(ReducedDecode, ShowsTheFullPictureScaledDown) {
    JpegFixture fixture;
    fixture.Width = 1600;
    fixture.Height = 1200;
    const Bytes jpeg = testing::MakeJpeg(fixture, [](int x, int y) {
        const double wave = std::sin(x / 60.0) * std::cos(y / 50.0);
        return qRgb(x * 255 / 1599, y * 255 / 1199, static_cast<int>(128 + 100 * wave));
    });
    const QImage full = testing::DecodeWithLibjpeg(jpeg);
    for (const QSize cover : {QSize(150, 100), kControl, QSize(700, 500)}) {
        SCOPED_TRACE(::testing::Message() << cover.width() << " x " << cover.height());
        const QImage reduced = Decode(jpeg, cover);
        ASSERT_LT(reduced.width(), 1600);
        const QImage expected = full.scaled(reduced.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(reduced.format());
        const testing::PixelError error = testing::CompareImages(reduced, expected);
        EXPECT_LT(error.Mean, 1.5);
        EXPECT_LT(error.Max, 24);
    }
}

TEST_F(ReducedDecode, WithoutACoverOrForASmallPictureTheDecodeIsFull) {
    const Bytes jpeg = testing::MakeJpeg(JpegFixture{});
    TMemoryStream stream(jpeg);
    EXPECT_EQ(decoder.DecompressBitmap(stream).size(), QSize(32, 24));
    EXPECT_EQ(Decode(jpeg, kControl).size(), QSize(32, 24));
    // A reduced decode leaves the next full one at full size.
    JpegFixture large;
    large.Width = 800;
    large.Height = 600;
    const Bytes big = testing::MakeJpeg(large);
    EXPECT_EQ(Decode(big, kControl).size(), QSize(400, 300));
    TMemoryStream again(big);
    EXPECT_EQ(decoder.DecompressBitmap(again).size(), QSize(800, 600));
}

// MaxPixels judges the stored size: what a reduced decode accepts, the full
// decode of the same bytes accepts too.
TEST_F(ReducedDecode, TooLargeForAFullDecodeIsRefusedReducedToo) {
    JpegFixture fixture;
    fixture.Width = 800;
    fixture.Height = 600;
    const Bytes jpeg = testing::MakeJpeg(fixture);
    decoder.SetMaxPixels(800 * 600 - 1);
    try {
        Decode(jpeg, kControl);
        ADD_FAILURE() << "no error";
    } catch (const EJPEGError& error) {
        EXPECT_STREQ(error.what(), "Image too large to decode: 800 x 600 pixels");
    }
    decoder.SetMaxPixels(800 * 600);
    EXPECT_EQ(Decode(jpeg, kControl).size(), QSize(400, 300));
}

}  // namespace
}  // namespace hollin
