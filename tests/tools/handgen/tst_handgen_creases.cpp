// linoscope-handgen --creases run as a program: the pictures and their truth, the truth
// lying on painted creases, and the same hands on every run.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cmath>

namespace {

// Runs the program at LINO_HANDGEN_PATH and returns its exit code, or -1 when it runs longer than
// 200 seconds or does not exit normally.
int runHandgen(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(LINO_HANDGEN_PATH), args);
    if (!p.waitForFinished(200000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QJsonObject readJson(const QString& path) {
    QFile f(path);
    // Gives an empty object when the file cannot be opened or does not hold a JSON object.
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
}

QByteArray digest(const QString& path) {
    QFile f(path);
    // SHA-256 of the whole file, used to compare two runs byte for byte.
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

using Curve = std::array<QPointF, 4>;

QPointF bezier(const Curve& c, double t) {
    const double u = 1 - t;
    // Cubic Bézier in Bernstein form: t = 0 gives c[0], and t = 1 gives c[3].
    return c[0] * (u * u * u) + c[1] * (3 * u * u * t) + c[2] * (3 * u * t * t) + c[3] * (t * t * t);
}

double grey(const QImage& img, QPointF p) {
    const QRgb c = img.pixel(int(std::lround(p.x())), int(std::lround(p.y())));
    // Brightness of the nearest pixel, weighted 0.3, 0.59 and 0.11 for red, green and blue.
    return 0.3 * qRed(c) + 0.59 * qGreen(c) + 0.11 * qBlue(c);
}

// The nine line names expected in each truth file; the first three must always be present.
const char* const Lines[] = {"Life",    "Head",        "Heart",        "Sun",           "Mercury",
                             "Destiny", "BeltOfVenus", "Difficulties", "Voluptuousness"};

} // namespace

class TestHandgenCreases : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Two separate runs with three hands each must give identical crease-000 to crease-002
    // pictures and truth files, with each truth file naming its own picture.
    void picturesWithTheirTruth() {
        QTemporaryDir a, b;
        QVERIFY(a.isValid() && b.isValid());
        QCOMPARE(runHandgen({"--creases", a.path(), "--count", "3"}), 0);
        QCOMPARE(runHandgen({"--creases", b.path(), "--count", "3"}), 0);
        for (int i = 0; i < 3; ++i) {
            // Pads the index to three digits with zeros, so 2 becomes crease-002.
            const QString name = QStringLiteral("crease-%1").arg(i, 3, 10, QLatin1Char('0'));
            const QJsonObject truth = readJson(QDir(a.path()).filePath(name + ".json"));
            QCOMPARE(truth.value("file").toString(), name + ".jpg");
            const QImage photo(QDir(a.path()).filePath(name + ".jpg"));
            QVERIFY(!photo.isNull());
            // The same hands on every run.
            QCOMPARE(digest(QDir(a.path()).filePath(name + ".json")),
                     digest(QDir(b.path()).filePath(name + ".json")));
            QCOMPARE(digest(QDir(a.path()).filePath(name + ".jpg")),
                     digest(QDir(b.path()).filePath(name + ".jpg")));

            const QJsonObject lines = truth.value("lines").toObject();
            QCOMPARE(lines.size(), 9);
            for (const char* lineName : Lines) {
                const QJsonObject line = lines.value(QLatin1String(lineName)).toObject();
                const QJsonArray pts = line.value("points").toArray();
                QCOMPARE(pts.size(), 4);
                const bool main = QByteArray(lineName) == "Life" || QByteArray(lineName) == "Head" ||
                                  QByteArray(lineName) == "Heart";
                if (main)
                    QVERIFY2(line.value("present").toBool(), lineName);
                if (!line.value("present").toBool())
                    continue;
                Curve c;
                for (int k = 0; k < 4; ++k)
                    c[std::size_t(k)] =
                        QPointF(pts[k].toArray()[0].toDouble(), pts[k].toArray()[1].toDouble());
                // Along its middle the line lies on a crease: darker than the skin 15
                // pixels to either side, at most places.
                int darker = 0, samples = 0;
                // t runs 0.30, 0.35 up to 0.70, which is 9 samples; the 0.7001 bound keeps 0.70 in
                // despite rounding in the repeated additions.
                for (double t = 0.3; t <= 0.7001; t += 0.05, ++samples) {
                    const QPointF p = bezier(c, t), d = bezier(c, t + 0.01) - bezier(c, t - 0.01);
                    // The tangent comes from a central difference at t plus or minus 0.01; turning
                    // it a quarter turn and dividing by its length gives the unit normal.
                    const QPointF n = QPointF(-d.y(), d.x()) / std::hypot(d.x(), d.y());
                    const double side = std::min(grey(photo, p + n * 15), grey(photo, p - n * 15));
                    // A point counts as darker when it is more than 4 grey levels below the darker
                    // of the two side samples.
                    darker += grey(photo, p) < side - 4;
                }
                // At most 2 of the 9 samples may miss, so at least 7 must be darker.
                QVERIFY2(darker >= samples - 2, qPrintable(QStringLiteral("%1 of %2: %3 of %4 darker")
                                                               .arg(name, QLatin1String(lineName))
                                                               .arg(darker)
                                                               .arg(samples)));
            }
            // The markers' reference points lie on the picture, the fingertip above the wrist.
            const QJsonArray first = truth.value("first_marker").toArray(),
                             second = truth.value("second_marker").toArray();
            // Image y grows downward, so the first marker having the smaller y puts it above the
            // second.
            QVERIFY(first[1].toDouble() < second[1].toDouble());
            QVERIFY(photo.rect().contains(QPoint(int(first[0].toDouble()), int(first[1].toDouble()))));
        }
    }

    // A count of 0 and a count that is not a number both exit with code 2 and write no files.
    void badCountRefused() {
        QTemporaryDir dir;
        QCOMPARE(runHandgen({"--creases", dir.path(), "--count", "0"}), 2);
        QCOMPARE(runHandgen({"--creases", dir.path(), "--count", "many"}), 2);
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestHandgenCreases)
#include "tst_handgen_creases.moc"
