// The choice of the library's DCT scale for a reduced decode.
#include "photo/jpeg_scale.h"

namespace hollin {

int ReducedLength(int length, int denominator) { return (length + denominator - 1) / denominator; }

int ReducedScaleDenominator(QSize image, QSize cover) {
    if (image.width() <= 0 || image.height() <= 0) return 1;
    for (const int denominator : {8, 4, 2}) {
        if (ReducedLength(image.width(), denominator) >= cover.width() &&
            ReducedLength(image.height(), denominator) >= cover.height()) {
            return denominator;
        }
    }
    return 1;
}

}  // namespace hollin
