// The committed interfaces are the generator's output, and their outlines are
// cut cleanly along the key colour.

#include "skin/core/InterfaceInfo.h"
#include "skin/core/SkinImage.h"
#include "tools/skingen/Generator.h"
#include "tools/skingen/Layout.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

using namespace lino;

namespace {

QString dataDir() {
    return qEnvironmentVariable("LINOSCOPE_DATA_DIR");
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QStringList SkinPatterns = {"*.psd", "*.fcc", "*.fll", "*.bmp", "INTFACE.TXT"};

bool isLime(QRgb c) {
    return qRed(c) == 0 && qGreen(c) == 255 && qBlue(c) == 0;
}

// A colour that is almost the key colour: what an anti-aliased edge would leave.
bool nearLime(QRgb c) {
    return !isLime(c) && qGreen(c) >= 160 && qRed(c) <= 96 && qBlue(c) <= 96;
}

// The description of one interface folder, parsed and loaded.
bool loadDescription(TZovInterfaceInfo& info, const QString& folder) {
    const QByteArray text = readAll(dataDir() + "/Intfaces/" + folder + "/INTFACE.TXT");
    if (text.isEmpty())
        return false;
    info.CreateList();
    if (!info.ParseText(text).ok())
        return false;
    info.SetLoaded(true);
    return true;
}

int luma(QRgb c) {
    return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000;
}

int chroma(QRgb c) {
    return std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)});
}

// What a person sees of a button cell: how far its icon stands out of its body
// (the spread between its darker and lighter pixels) and its strongest colour.
struct CellLook {
    int spread = 0;
    int maxChroma = 0;
};

CellLook look(const QImage& strip, QRect cell) {
    QList<int> lumas;
    CellLook l;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QRgb c = strip.pixel(x, y);
            if (qAlpha(c) < 224)
                continue;
            lumas << luma(c);
            l.maxChroma = std::max(l.maxChroma, chroma(c));
        }
    if (!lumas.isEmpty()) {
        std::sort(lumas.begin(), lumas.end());
        l.spread = lumas[lumas.size() * 19 / 20] - lumas[lumas.size() / 20];
    }
    return l;
}

// How far apart two cells look: the mean, over the pixels opaque in both, of the
// largest difference of a colour channel.
int cellDistance(const QImage& strip, QRect a, QRect b) {
    qint64 sum = 0, n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = strip.pixel(a.left() + x, a.top() + y);
            const QRgb q = strip.pixel(b.left() + x, b.top() + y);
            if (qAlpha(p) < 224 || qAlpha(q) < 224)
                continue;
            sum += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
            ++n;
        }
    return n ? int(sum / n) : 0;
}

QImage loadStrip(const QString& folder, const QString& file) {
    QImage img;
    return LoadPsdBitmap(img, dataDir() + "/Intfaces/" + folder + "/" + file).ok() ? img : QImage();
}

int value(const TZovInterfaceInfo& info, const QString& key) {
    return info.GetValue(key).toInt();
}

// A control's rectangle as the description places it.
QRect placed(const TZovInterfaceInfo& info, const QString& prefix) {
    return QRect(value(info, prefix + "Left"), value(info, prefix + "Top"), value(info, prefix + "Width"),
                 value(info, prefix + "Height"));
}

bool hasOpaquePixel(const QImage& img, QRect r) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qAlpha(img.pixel(x, y)) >= 128)
                return true;
    return false;
}

// What a person sees of a generated picture, compared with the committed one:
// the same size, the same cut-out pixels (the lime key colour or full
// transparency) and every other channel within `tolerance` levels. Anti-aliased
// drawing is not byte-identical from processor to processor, so bytes are not
// compared. Returns an empty text when they match, else what differs and where.
QString comparePictures(const QImage& fresh, const QImage& committed, int tolerance) {
    if (fresh.isNull() || committed.isNull())
        return QStringLiteral("cannot be read");
    if (fresh.size() != committed.size())
        return QString("size %1x%2 against %3x%4")
            .arg(fresh.width())
            .arg(fresh.height())
            .arg(committed.width())
            .arg(committed.height());
    auto cut = [](QRgb c) { return isLime(c) || qAlpha(c) == 0; };
    int worst = -1;
    QPoint worstAt;
    for (int y = 0; y < fresh.height(); ++y)
        for (int x = 0; x < fresh.width(); ++x) {
            const QRgb a = fresh.pixel(x, y);
            const QRgb b = committed.pixel(x, y);
            if (cut(a) != cut(b))
                return QString("mask differs at %1,%2").arg(x).arg(y);
            if (cut(a))
                continue;
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            if (d > worst) {
                worst = d;
                worstAt = QPoint(x, y);
            }
        }
    if (worst > tolerance)
        return QString("colour differs by %1 levels at %2,%3 (tolerance %4)")
            .arg(worst)
            .arg(worstAt.x())
            .arg(worstAt.y())
            .arg(tolerance);
    return {};
}

// Level tolerance per file kind: pictures stored losslessly may differ by the
// rounding of anti-aliased edges; in a JPEG-coded colour plane an input that
// differs by one level may round a coefficient to the next quantisation step,
// which moves the decoded pixels by a few levels at the quality we write.
int toleranceFor(const QString& name) {
    return name.endsWith(".fll", Qt::CaseInsensitive) ? 6 : 2;
}

} // namespace

class TestSkingen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void committedArtIsReproducible();
    void comparisonCatchesRealChanges_data();
    void comparisonCatchesRealChanges();
    void outlinesAreCutCleanly_data();
    void outlinesAreCutCleanly();
    void descriptionsParse_data();
    void descriptionsParse();
    void disabledCellsStandApart_data();
    void disabledCellsStandApart();
    void cellsLieInTheirStrips_data();
    void cellsLieInTheirStrips();
    void palmObjectsLeaveTheWorkspaceFree_data();
    void palmObjectsLeaveTheWorkspaceFree();
    void pagePositionBesideThePageButtons_data();
    void pagePositionBesideThePageButtons();
};

void TestSkingen::committedArtIsReproducible() {
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    skingen::GeneratorOptions options;
    options.dataDir = tmp.path();
    options.only = QStringList{"DEFAULT/800-600"};
    options.fixedPictures = options.cursors = false;
    QString error;
    QVERIFY2(skingen::generate(options, &error), qPrintable(error));

    const QDir fresh(tmp.path() + "/Intfaces/DEFAULT/800-600");
    const QDir committed(dataDir() + "/Intfaces/DEFAULT/800-600");
    const QStringList freshFiles = fresh.entryList(SkinPatterns, QDir::Files, QDir::Name);
    QVERIFY(freshFiles.contains("INTFACE.TXT"));
    QCOMPARE(committed.entryList(SkinPatterns, QDir::Files, QDir::Name), freshFiles);
    for (const QString& name : freshFiles) {
        const QByteArray a = readAll(fresh.filePath(name));
        QVERIFY2(!a.isEmpty(), qPrintable(name));
        if (name == "INTFACE.TXT") {
            QVERIFY2(a == readAll(committed.filePath(name)),
                     "INTFACE.TXT differs from the generator's output: run linoscope-skingen data");
            continue;
        }
        QImage mine, theirs;
        QVERIFY2(LoadPsdBitmap(mine, fresh.filePath(name)).ok(), qPrintable(name));
        QVERIFY2(LoadPsdBitmap(theirs, committed.filePath(name)).ok(), qPrintable(name));
        const QString difference = comparePictures(mine, theirs, toleranceFor(name));
        QVERIFY2(difference.isEmpty(), qPrintable(name + " differs from the generator's output (" +
                                                  difference + "): run linoscope-skingen data"));
    }
}

void TestSkingen::comparisonCatchesRealChanges_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("caught");
    for (const char* file : {"ButLoad.psd", "FormMain.fll"}) {
        QTest::addRow("%s untouched", file) << file << "none" << false;
        QTest::addRow("%s one level", file) << file << "one level" << false;
        QTest::addRow("%s one pixel by 10 levels", file) << file << "10 levels" << true;
        QTest::addRow("%s one pixel cut out", file) << file << "cut" << true;
        QTest::addRow("%s one row shorter", file) << file << "size" << true;
    }
    QTest::addRow("ButLoad.psd one lime pixel kept") << "ButLoad.psd"
                                                     << "uncut" << true;
}

// The tolerance lets through what processors differ by and nothing a person would see.
void TestSkingen::comparisonCatchesRealChanges() {
    QFETCH(QString, file);
    QFETCH(QString, change);
    QFETCH(bool, caught);
    QImage committed;
    QVERIFY(LoadPsdBitmap(committed, dataDir() + "/Intfaces/DEFAULT/800-600/" + file).ok());
    QVERIFY(!committed.isNull());
    committed = committed.convertToFormat(QImage::Format_ARGB32);
    // a pixel well inside the picture that is not cut out, and for "uncut" one that is
    auto find = [&](bool wantCut) {
        for (int y = committed.height() / 4; y < committed.height(); ++y)
            for (int x = committed.width() / 4; x < committed.width(); ++x) {
                const QRgb c = committed.pixel(x, y);
                if ((isLime(c) || qAlpha(c) == 0) == wantCut && (wantCut || qGreen(c) >= 30))
                    return QPoint(x, y);
            }
        return QPoint(-1, -1);
    };
    QImage changed = committed;
    const QPoint at = find(change == "uncut");
    QVERIFY(at.x() >= 0);
    const QRgb c = committed.pixel(at);
    if (change == "one level") {
        for (int y = 0; y < changed.height(); y += 7)
            for (int x = 0; x < changed.width(); x += 5) {
                const QRgb p = changed.pixel(x, y);
                if (!isLime(p) && qAlpha(p) != 0 && qRed(p) < 255)
                    changed.setPixel(x, y, qRgba(qRed(p) + 1, qGreen(p), qBlue(p), qAlpha(p)));
            }
    } else if (change == "10 levels") {
        changed.setPixel(at, qRgba(qRed(c), qGreen(c) - 10, qBlue(c), qAlpha(c)));
    } else if (change == "cut") {
        changed.setPixel(at, qRgb(0, 255, 0));
    } else if (change == "uncut") {
        changed.setPixel(at, qRgb(0, 254, 0));
    } else if (change == "size") {
        changed = changed.copy(0, 0, changed.width(), changed.height() - 1);
    }
    const QString difference = comparePictures(changed, committed, toleranceFor(file));
    QVERIFY2(difference.isEmpty() != caught, qPrintable(change + ": " + difference));
}

void TestSkingen::outlinesAreCutCleanly_data() {
    QTest::addColumn<QString>("folder");
    for (const char* f : {"DEFAULT/800-600", "DEFAULT/1024-768", "DARK/800-600", "DARK/1024-768"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

void TestSkingen::outlinesAreCutCleanly() {
    QFETCH(QString, folder);
    const QDir dir(dataDir() + "/Intfaces/" + folder);
    const QStringList windows = dir.entryList({"Form*.psd", "Form*.fcc", "Form*.fll"}, QDir::Files);
    QVERIFY(windows.size() >= 15);
    int cutWindows = 0;
    for (const QString& name : windows) {
        QImage img;
        QVERIFY2(LoadPsdBitmap(img, dir.filePath(name)).ok(), qPrintable(name));
        QVERIFY2(!img.isNull(), qPrintable(name));
        bool anyLime = false;
        for (int y = 0; y < img.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                if (nearLime(line[x]))
                    QFAIL(qPrintable(QString("%1: almost-lime pixel at %2,%3").arg(name).arg(x).arg(y)));
                anyLime = anyLime || isLime(line[x]);
            }
        }
        if (anyLime) {
            ++cutWindows;
            // rounded corners: the corner pixel is cut, the middle of each edge is not
            const QRgb corner = img.pixel(0, 0);
            QVERIFY2(isLime(corner), qPrintable(name));
            QVERIFY2(!isLime(img.pixel(img.width() / 2, 0)), qPrintable(name));
            QVERIFY2(!isLime(img.pixel(0, img.height() / 2)), qPrintable(name));
        }
        if (name.endsWith(".fll")) // JPEG colour cannot keep an exact key colour
            QVERIFY2(!anyLime, qPrintable(name));
    }
    QVERIFY(cutWindows >= 14);
}

void TestSkingen::descriptionsParse_data() {
    outlinesAreCutCleanly_data();
}

void TestSkingen::descriptionsParse() {
    QFETCH(QString, folder);
    const QByteArray text = readAll(dataDir() + "/Intfaces/" + folder + "/INTFACE.TXT");
    QVERIFY(!text.isEmpty());
    TZovInterfaceInfo info;
    info.CreateList();
    const InterfaceInfoResult parsed = info.ParseText(text);
    QVERIFY2(parsed.ok(), qPrintable(parsed.text));
    info.SetLoaded(true);
    // every window names a skin file that exists in the folder, and every strip key too
    const QDir dir(dataDir() + "/Intfaces/" + folder);
    for (const SkinKey& k : KnownSkinKeys()) {
        const QString file = info.GetValue(QString::fromLatin1(k.key));
        QVERIFY2(!file.isEmpty(), k.key);
        QVERIFY2(dir.exists(file), qPrintable(QString::fromLatin1(k.key) + " -> " + file));
    }
}

void TestSkingen::disabledCellsStandApart_data() {
    outlinesAreCutCleanly_data();
}

// The palm objects window shows cell 3 of a button whose action has no object
// to work on; the user must see at a glance that it is out of use.
void TestSkingen::disabledCellsStandApart() {
    QFETCH(QString, folder);
    TZovInterfaceInfo info;
    QVERIFY(loadDescription(info, folder));
    const QImage strip = loadStrip(folder, info.GetValue("FormFormLinoscopeButtons"));
    QVERIFY(!strip.isNull());
    const QStringList buttons = {"ButtonPalmObjectControlsOnOff", "ButtonPalmObjectsAdd",
                                 "ButtonDeleteUserLine",          "ButtonPalmObjectsShowHide",
                                 "ButtonPalmObjectsInclExcl",     "ButtonObjectColor"};
    int distances = 0;
    for (const QString& name : buttons) {
        const QString key = "FormPalmObjects." + name + ".";
        const QRect cell(value(info, key + "ResLeft"), value(info, key + "ResTop"),
                         value(info, key + "Width"), value(info, key + "Height"));
        const QRect disabledCell = cell.translated(3 * cell.width(), 0);
        QVERIFY2(strip.rect().contains(cell.united(disabledCell)), qPrintable(name));
        const CellLook normal = look(strip, cell);
        const CellLook disabled = look(strip, disabledCell);
        // a grey icon, dimmed against its body
        QVERIFY2(disabled.maxChroma <= 48,
                 qPrintable(QString("%1: colour %2").arg(name).arg(disabled.maxChroma)));
        QVERIFY2(2 * disabled.spread <= normal.spread,
                 qPrintable(
                     QString("%1: spread %2 against %3").arg(name).arg(disabled.spread).arg(normal.spread)));
        distances += cellDistance(strip, cell, disabledCell);
    }
    // and the whole cell well apart from the live one
    const int meanDistance = distances / int(buttons.size());
    QVERIFY2(meanDistance >= 44, qPrintable(QString("mean distance %1").arg(meanDistance)));
}

void TestSkingen::cellsLieInTheirStrips_data() {
    outlinesAreCutCleanly_data();
}

// Every cell a control can show lies inside the picture it is cut from and is
// not empty: four for a button, two for a slider track (cell 1 is shown while
// the slider is held), four for a thumb.
void TestSkingen::cellsLieInTheirStrips() {
    QFETCH(QString, folder);
    TZovInterfaceInfo info;
    QVERIFY(loadDescription(info, folder));
    const bool big = folder.endsWith("1024-768");
    const skingen::Level level = skingen::makeLevel(big ? 2 : 1);
    QMap<QString, QImage> strips;
    auto strip = [&](const QString& file) -> const QImage& {
        if (!strips.contains(file))
            strips.insert(file, loadStrip(folder, file));
        return strips[file];
    };
    const QImage& sliders = strip(info.GetValue("Sliders"));
    QVERIFY(!sliders.isNull());
    int buttons = 0, tracks = 0, thumbs = 0;
    for (const skingen::Window& w : level.windows) {
        for (const skingen::Control& c : w.controls) {
            const QString key = w.section + "." + c.name + ".";
            if (c.kind == skingen::Kind::Button) {
                const bool shared = c.name == "ButtonExit" || c.name == "ButtonMinimize";
                const QImage& img = strip(shared ? QString(skingen::SharedStrip) : w.strip);
                QVERIFY2(!img.isNull(), qPrintable(w.strip));
                const QRect cell(value(info, key + "ResLeft"), value(info, key + "ResTop"),
                                 value(info, key + "Width"), value(info, key + "Height"));
                QCOMPARE(cell.size(), c.r.size());
                for (int k = 0; k < 4; ++k) {
                    const QRect r = cell.translated(k * cell.width(), 0);
                    QVERIFY2(img.rect().contains(r) && hasOpaquePixel(img, r),
                             qPrintable(QString("%1 cell %2").arg(key).arg(k)));
                }
                ++buttons;
            } else if (c.kind == skingen::Kind::Slider) {
                const QRect cell(value(info, key + "ResLeft"), value(info, key + "ResTop"),
                                 value(info, key + "ResWidth"), value(info, key + "ResHeight"));
                QCOMPARE(cell.size(), placed(info, key).size());
                for (int k = 0; k < 2; ++k) {
                    const QRect r = cell.translated(k * cell.width(), 0);
                    QVERIFY2(sliders.rect().contains(r) && hasOpaquePixel(sliders, r),
                             qPrintable(QString("%1 track cell %2").arg(key).arg(k)));
                }
                ++tracks;
                if (c.thumb.isEmpty())
                    continue;
                const QString thumbKey = w.section + "." + c.thumb + ".";
                const QRect thumb(value(info, thumbKey + "ResLeft"), value(info, thumbKey + "ResTop"),
                                  value(info, thumbKey + "Width"), value(info, thumbKey + "Height"));
                QCOMPARE(thumb.size(), c.thumbSize);
                for (int k = 0; k < 4; ++k) {
                    const QRect r = thumb.translated(k * thumb.width(), 0);
                    QVERIFY2(sliders.rect().contains(r) && hasOpaquePixel(sliders, r),
                             qPrintable(QString("%1 cell %2").arg(thumbKey).arg(k)));
                }
                ++thumbs;
            }
        }
    }
    QVERIFY(buttons > 80);
    QCOMPARE(tracks, 10);
    QCOMPARE(thumbs, 3);
}

void TestSkingen::palmObjectsLeaveTheWorkspaceFree_data() {
    outlinesAreCutCleanly_data();
}

// The palm objects window, shown beside or over the workspace, covers none of the
// workspace's controls: not the work area with its sliders, not the reading pane
// and its heading, not a button (the one that hides the window among them); and
// it stays on the screen.
void TestSkingen::palmObjectsLeaveTheWorkspaceFree() {
    QFETCH(QString, folder);
    TZovInterfaceInfo info;
    QVERIFY(loadDescription(info, folder));
    const QSize screen = folder.endsWith("1024-768") ? QSize(1024, 768) : QSize(800, 600);
    QImage skin;
    QVERIFY(
        LoadPsdBitmap(skin, dataDir() + "/Intfaces/" + folder + "/" + info.GetValue("FormLayers.Skin")).ok());
    QVERIFY(!skin.isNull());
    const QRect palm(QPoint(value(info, "FormPalmObjects.Left"), value(info, "FormPalmObjects.Top")),
                     skin.size());
    QVERIFY2(QRect(QPoint(0, 0), screen).contains(palm), qPrintable(folder));
    const QPoint workspace(value(info, "FormLinoscope.Left"), value(info, "FormLinoscope.Top"));
    QStringList controls;
    for (const TParamInfoRecord& r : info.Records())
        if (r.Section == "FORMLINOSCOPE" && r.Parameter == "LEFT" && !r.ObjectName.isEmpty())
            controls << r.ObjectName;
    QVERIFY(controls.contains("WORKAREA"));
    QVERIFY(controls.contains("BUTTONPALMOBJECTS"));
    QVERIFY(controls.contains("HTMLVIEWER"));
    for (const QString& name : controls) {
        const QRect r = placed(info, "FormLinoscope." + name + ".").translated(workspace);
        QVERIFY2(!r.intersects(palm), qPrintable(QString("%1 lies under the palm objects window").arg(name)));
    }
}

void TestSkingen::pagePositionBesideThePageButtons_data() {
    outlinesAreCutCleanly_data();
}

// The page position of the reading ("page 3 of 9") lies beside the page buttons, clear
// of every other control of the workspace, wide enough for two-digit numbers.
void TestSkingen::pagePositionBesideThePageButtons() {
    QFETCH(QString, folder);
    TZovInterfaceInfo info;
    QVERIFY(loadDescription(info, folder));
    const QRect label = placed(info, "FormLinoscope.LabelPagePosition.");
    QVERIFY(!label.isEmpty());
    for (const TParamInfoRecord& r : info.Records()) {
        if (r.Section != "FORMLINOSCOPE" || r.Parameter != "LEFT" || r.ObjectName.isEmpty() ||
            r.ObjectName == "LABELPAGEPOSITION")
            continue;
        const QRect other = placed(info, "FormLinoscope." + r.ObjectName + ".");
        QVERIFY2(!other.intersects(label), qPrintable(r.ObjectName));
    }
    for (const char* button : {"ButtonResPrev", "ButtonResNext"}) {
        const QRect b = placed(info, QString("FormLinoscope.%1.").arg(button));
        QVERIFY2(std::abs(b.center().y() - label.center().y()) <= 40, button);
    }
    QFont font(info.GetValue("FormLinoscope.LabelPagePosition.FontName"));
    font.setPointSize(value(info, "FormLinoscope.LabelPagePosition.FontSize"));
    QVERIFY(QFontMetrics(font).horizontalAdvance("page 88 of 88") <= label.width());
}

QTEST_MAIN(TestSkingen)
#include "tst_skingen.moc"
