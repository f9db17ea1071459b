// linoscope-cli fit: fits a hand photograph into the 482 x 481 working picture the way
// the adjustment window does on its first confirmation.
#include "CliShared.h"
#include "Command.h"

#include "base/config/Numeric.h"
#include "base/jpeg/Jpeg.h"
#include "imaging/core/HandFit.h"

#include <QImageWriter>
#include <QPainter>

namespace {

const char* const fitUsage =
    "Usage: linoscope-cli fit PHOTO OUT [--markers X1,Y1,X2,Y2] [--view FILE]\n"
    "\n"
    "Turns, cuts and scales PHOTO about the two markers as the adjustment window does,\n"
    "paints the photograph's background black and writes the 482 x 481 result to OUT\n"
    "(format by extension: png, bmp, jpg). Prints the turning angle, the centre, the\n"
    "half-size and the crop.\n"
    "\n"
    "  --markers X1,Y1,X2,Y2  centres of the first marker (tip of the middle finger) and\n"
    "                         the second (centre of the wrist) in PHOTO's own pixels;\n"
    "                         default: where the window first places the markers\n"
    "  --view FILE            also write the adjustment view as first shown, with the\n"
    "                         marker centres drawn as crosses\n"
    "\n"
    "Exit status: 0 written, 2 unreadable photograph, bad arguments or markers that\n"
    "cannot be used.\n";

// Chooses the writer by the path's ending. .jpg and .jpeg, in any case, go through the program's
// JPEG encoder at quality 90. Every other path goes to QImageWriter, which picks the format from
// the suffix and gives its own error text when it cannot write.
bool writePicture(const QImage& img, const QString& path, QString* error) {
    if (path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
        path.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive))
        return lino::WriteJpegFile(img, path, 90, error);
    QImageWriter writer(path);
    if (!writer.write(img)) {
        *error = writer.errorString();
        return false;
    }
    return true;
}

// Draws a plus sign 13 pixels across (6 on each side of c) with a 1-pixel pen. The painter ends
// when p leaves scope, before the caller writes the image.
void drawCross(QImage& img, QPoint c, QColor colour) {
    QPainter p(&img);
    p.setPen(QPen(colour, 1));
    p.drawLine(c - QPoint(6, 0), c + QPoint(6, 0));
    p.drawLine(c - QPoint(0, 6), c + QPoint(0, 6));
}

int runFit(const QStringList& args) {
    QStringList positional;
    QString markers, viewPath;
    // A --markers or --view given as the last argument has no value, falls through to the "--"
    // branch and is reported as an unexpected argument.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--markers") && i + 1 < args.size()) {
            markers = args[++i];
        } else if (a == QLatin1String("--view") && i + 1 < args.size()) {
            viewPath = args[++i];
        } else if (a.startsWith(QLatin1String("--"))) {
            cliErr() << "linoscope-cli fit: unexpected argument '" << a << "'\n\n" << fitUsage;
            return 2;
        } else {
            positional << a;
        }
    }
    // Only PHOTO and OUT may remain. Any other count prints the usage alone, with status 2.
    if (positional.size() != 2) {
        cliErr() << fitUsage;
        return 2;
    }
    const QString photoPath = positional[0], outPath = positional[1];

    QPointF first, second;
    // The markers are parsed before the photograph is decoded, so a malformed value fails at once
    // with status 2.
    if (!markers.isEmpty() && !cliParseMarkers("fit", markers, &first, &second))
        return 2;

    const QImage photo = cliReadPhoto("fit", photoPath);
    if (photo.isNull())
        return 2;

    // The quad places the photograph inside the adjustment view. --markers are given in photograph
    // pixels and pass through it into view coordinates, where FitHandPicture and the crosses
    // expect them.
    const lino::HandQuad quad = lino::InitialHandQuad(photo.size());
    QPoint c1, c2;
    if (markers.isEmpty()) {
        const lino::MarkerCentres m = lino::InitialMarkerCentres();
        c1 = m.first;
        c2 = m.second;
    } else {
        // Each mapping is optional and empty when the point cannot be placed; both must succeed.
        const auto p1 = lino::PhotoToView(quad, photo.size(), first);
        const auto p2 = lino::PhotoToView(quad, photo.size(), second);
        if (!p1 || !p2) {
            cliErr() << "linoscope-cli fit: cannot place the markers on " << photoPath << "\n";
            return 2;
        }
        // Rounded with halves to even, as the fit maps them.
        c1 = QPoint(lino::rnd(p1->x()), lino::rnd(p1->y()));
        c2 = QPoint(lino::rnd(p2->x()), lino::rnd(p2->y()));
    }

    // The fit runs before the view is written, and its failure is reported only afterwards. So
    // --view is still written for a photograph that cannot be fitted.
    const lino::HandFitResult fit = lino::FitHandPicture(photo, quad, c1, c2);
    QString error;
    if (!viewPath.isEmpty()) {
        // The view is made from the same quad as the fit, so the crosses fall on c1 and c2: red
        // for the first marker, blue for the second.
        QImage view = lino::ComposeAdjustmentView(photo, quad, lino::AdjustmentBackgroundColor(photo));
        drawCross(view, c1, Qt::red);
        drawCross(view, c2, Qt::blue);
        if (!writePicture(view, viewPath, &error)) {
            cliErr() << "linoscope-cli fit: cannot write " << viewPath << ": " << error << "\n";
            return 2;
        }
    }
    if (!fit.ok()) {
        cliErr() << "linoscope-cli fit: cannot fit " << photoPath << ": " << lino::FitErrorText(fit.error)
                 << "\n";
        return 2;
    }
    if (!writePicture(fit.image, outPath, &error)) {
        cliErr() << "linoscope-cli fit: cannot write " << outPath << ": " << error << "\n";
        return 2;
    }
    // The crop is printed as left,top,right,bottom. For example, a crop at (10, 20) of 400 x 300
    // prints "crop 10,20,410,320".
    cliOut() << "theta " << fit.theta << "\ncentre " << fit.centre.x() << ',' << fit.centre.y()
             << "\nhalf-size " << fit.halfSize << "\ncrop " << fit.crop.x() << ',' << fit.crop.y() << ','
             << fit.crop.x() + fit.crop.width() << ',' << fit.crop.y() + fit.crop.height() << "\n";
    return 0;
}

const CliRegistrar reg{{"fit", "fit a hand photograph into the working picture", &runFit, fitUsage}};

} // namespace
