// The main window's fonts are sized in pixels, as its layout is.
#pragma once

#include <QFont>
#include <QString>

namespace hollin::ui {

inline QFont PixelFont(const QString& family, int pixels, bool bold = false, bool italic = false) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

}  // namespace hollin::ui
