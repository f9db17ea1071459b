#pragma once

// Small pictures and program folders the shell tests build for themselves.

#include "base/config/Bitmap.h"
#include "base/config/Config.h"
#include "skin/core/InterfaceInfo.h"
#include "skin/core/SkinImage.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace fixtures {

// A strip of three w × h cells: red (normal), green (hover), blue (pressed);
// the top-left corner pixel of every cell is fully transparent.
inline QImage ThreeCellStrip(int w = 10, int h = 10) {
    QImage strip(3 * w, h, lino::BitmapFormat);
    const QRgb colours[3] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                strip.setPixel(c * w + x, y, colours[c]);
    for (int c = 0; c < 3; ++c)
        strip.setPixel(c * w, 0, qRgba(0, 0, 0, 0));
    return strip;
}

// A w × h skin in a warm colour whose four corner pixels are lime.
inline QImage LimeCornerSkin(int w, int h, QRgb fill = qRgb(200, 120, 60)) {
    QImage skin(w, h, lino::BitmapFormat);
    skin.fill(fill);
    for (QPoint p : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        skin.setPixel(p, qRgb(0, 255, 0));
    return skin;
}

// A program folder with the DEFAULT interface's 800-600 skins given by name,
// an optional "Linoscope.ini" text, and the configuration and interface
// description loaded from it.
class Home {
public:
    explicit Home(const QByteArray& ini = {}) {
        root = dir.path() + QLatin1Char('/');
        QDir().mkpath(skinFolder());
        if (!ini.isEmpty()) {
            QFile f(root + QStringLiteral("Linoscope.ini"));
            f.open(QIODevice::WriteOnly);
            f.write(ini);
        }
        lino::SetProgramDir(root);
        lino::SetConfig(std::make_unique<lino::IniFile>(root + QStringLiteral("Linoscope.ini")));
        lino::SetInterfaceScreenSize(QSize(800, 600));
        lino::InitInterfaceInfo();
    }
    ~Home() {
        lino::SetConfig(nullptr);
        lino::SetProgramDir(QString());
    }
    QString skinFolder() const { return root + QStringLiteral("Intfaces/DEFAULT/800-600/"); }
    void AddSkin(const QString& name, const QImage& image) const {
        lino::SavePsdBitmap(image, skinFolder() + name, false);
    }
    QTemporaryDir dir;
    QString root;
};

} // namespace fixtures
