#pragma once

// A program folder for the imaging window tests: the delivered configuration and
// interfaces, and marker pictures the test chooses (or none).

#include "base/config/Bitmap.h"
#include "base/config/Config.h"
#include "skin/core/InterfaceInfo.h"
#include "skin/core/SkinImage.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace fixtures {

// A 32 x 32 marker: an opaque disc of radius 14 on transparent corners.
inline QImage DiscMarker(QRgb colour) {
    QImage m(32, 32, lino::BitmapFormat);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int dx = x - 16, dy = y - 16;
            m.setPixel(x, y, dx * dx + dy * dy <= 14 * 14 ? colour : qRgba(0, 0, 0, 0));
        }
    return m;
}

// Marker pictures of the program folder: none, the test's discs or the delivered ones.
enum class Markers { None, Discs, Delivered };
// Off: the adjustment window keeps the markers at their start places and the background
// as the plain fit leaves it, so that tests see the window's own rules.
enum class PhotoSteps { Off, On };

class ImagingHome {
public:
    explicit ImagingHome(Markers markers = Markers::Discs, PhotoSteps steps = PhotoSteps::Off) {
        root = dir.path() + QLatin1Char('/');
        const QString data = qEnvironmentVariable("LINOSCOPE_DATA_DIR");
        QDir().mkpath(root + QStringLiteral("Intfaces"));
        QFile::link(data + QStringLiteral("/Intfaces/DEFAULT"), root + QStringLiteral("Intfaces/DEFAULT"));
        QFile::link(data + QStringLiteral("/Intfaces/blanck.bmp"),
                    root + QStringLiteral("Intfaces/blanck.bmp"));
        QFile::link(data + QStringLiteral("/Models"), root + QStringLiteral("Models"));
        QFile::link(data + QStringLiteral("/LinoscopeResults"), root + QStringLiteral("LinoscopeResults"));
        QFile::copy(data + QStringLiteral("/Linoscope.ini"), root + QStringLiteral("Linoscope.ini"));
        QDir().mkpath(root + QStringLiteral("Works"));
        if (markers == Markers::Delivered) {
            for (const char* name : {"PointFirst.Psd", "PointSecond.Psd"})
                QFile::link(data + QStringLiteral("/Intfaces/") + QLatin1String(name),
                            root + QStringLiteral("Intfaces/") + QLatin1String(name));
        } else if (markers == Markers::Discs) {
            lino::SavePsdBitmap(DiscMarker(qRgb(220, 30, 30)),
                                root + QStringLiteral("Intfaces/PointFirst.Psd"), false);
            lino::SavePsdBitmap(DiscMarker(qRgb(30, 30, 220)),
                                root + QStringLiteral("Intfaces/PointSecond.Psd"), false);
        }
        lino::SetProgramDir(root);
        lino::SetConfig(std::make_unique<lino::IniFile>(root + QStringLiteral("Linoscope.ini")));
        const int on = steps == PhotoSteps::On ? 1 : 0;
        lino::Config()->writeInteger(QStringLiteral("Photo"), QStringLiteral("SuggestMarkers"), on);
        lino::Config()->writeInteger(QStringLiteral("Photo"), QStringLiteral("ClearBackground"), on);
        lino::SetInterfaceScreenSize(QSize(1024, 768));
        lino::InitInterfaceInfo();
    }
    ~ImagingHome() {
        lino::SetConfig(nullptr);
        lino::SetProgramDir(QString());
    }
    QTemporaryDir dir;
    QString root;
};

// A 600 x 400 photograph: grey background, a brown block in the middle.
inline QImage Photo() {
    QImage img(600, 400, lino::BitmapFormat);
    img.fill(qRgb(90, 90, 90));
    for (int y = 100; y < 300; ++y)
        for (int x = 200; x < 400; ++x)
            img.setPixel(x, y, qRgb(200, 150, 110));
    return img;
}

} // namespace fixtures
