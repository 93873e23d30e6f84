// The reduced decode: libjpeg can run its inverse DCT at 1/2, 1/4 or 1/8 of
// the stored size, which for a picture shown far smaller than it is stored
// costs a fraction of the full decode and keeps a picture of a fraction of
// the memory.
#pragma once

#include <QSize>

namespace hollin {

// The library's output size of a side of `length` pixels at 1/denominator:
// rounded up, as jpeg_calc_output_dimensions does.
int ReducedLength(int length, int denominator);

// The largest denominator of 8, 4 and 2 whose reduced picture of `image` is
// at least `cover` both ways, else 1 (the full size). An empty cover asks
// for nothing and gives 8; an empty image gives 1.
int ReducedScaleDenominator(QSize image, QSize cover);

}  // namespace hollin
