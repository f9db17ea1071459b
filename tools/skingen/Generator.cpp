/*
 * Turns a theme and a screen level into one interface folder: window skins, packed button strips,
 * a sliders strip, two blank previews and an INTFACE.TXT that gives each control the place of its
 * cells in those strips. generate runs an InterfaceWriter for both themes at levels 1 and 2. Its
 * packStrips paints each distinct look once into keyed Strip objects, packs them and stores the
 * positions back into the level's controls, so it must run before the text or the mockups read
 * them. Skins are encoded by file suffix. A mockups option writes only preview PNGs; otherwise
 * fixed pictures and cursors may follow.
 */
#include "Generator.h"

#include "Art.h"
#include "Layout.h"
#include "Theme.h"

#include "skin/core/SkinImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QMap>
#include <QPainter>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <optional>

namespace lino::skingen {

namespace {

constexpr int ActiveAlpha = 128;  // transparent button corners do not click
constexpr int SliderMargin = 10;  // the thumb keeps 10 pixels from both track ends
constexpr QSize ExitCell(20, 19); // the caption-bar buttons
// Named both as FontName in INTFACE.TXT and for the mockup text, so previews use the same family
// the interface file asks for.
const char* const LabelFont = "DejaVu Sans";

// ------------------------------------------------------------------ strips

// A strip image built of rows of cells; identical looks share a row. The rows
// are packed into as small a picture as the program has to hold: a row keeps
// its cells side by side (the cell address moves along x), but rows may stand
// next to each other. Rows added with a fixed place keep it.
class Strip {
public:
    // The default argument lets Strip be a QMap value: the non-const operator[] used in packStrips
    // needs a default constructor.
    explicit Strip(QString file = QString()) : m_file(std::move(file)) {}
    const QString& file() const { return m_file; }

    // The first add of a key wins: a repeated key returns before paint is called, so each look is
    // painted once however many controls use it. A row without a fixed place holds (0, 0) until
    // pack() sets it, and any new row marks the strip unpacked so at() and image() assert until
    // the next pack().
    void add(const QString& key, const std::function<QImage()>& paint, std::optional<QPoint> fixed = {}) {
        if (m_index.contains(key))
            return;
        m_index.insert(key, int(m_rows.size()));
        m_rows.append({paint(), fixed.value_or(QPoint()), fixed.has_value()});
        m_packed = false;
    }
    // A button look is identified by style, icon and cell size only, so controls equal in all
    // three share one row; for example style 2, icon 5 at 40 x 30 gives "button 2 5 40x30".
    static QString buttonKey(ButtonStyle style, Icon icon, QSize cell) {
        return QString("button %1 %2 %3x%4")
            .arg(int(style))
            .arg(int(icon))
            .arg(cell.width())
            .arg(cell.height());
    }
    // The lambda captures by reference, which holds because add calls it before returning and does
    // not keep it.
    void button(const Theme& t, ButtonStyle style, Icon icon, QSize cell, std::optional<QPoint> fixed = {}) {
        const auto paint = [&] { return paintButtonRow(t, style, icon, cell); };
        add(buttonKey(style, icon, cell), paint, fixed);
    }
    // Where the row of `key` starts; valid after pack().
    QPoint at(const QString& key) const {
        Q_ASSERT(m_packed);
        // A key that was never added makes QMap::value return 0, so it yields the place of the
        // first row rather than failing.
        return m_rows[m_index.value(key)].pos;
    }

    // Places the rows. Taller rows first, each at the lowest free height of the
    // strip's skyline, then the leftmost; of the strip widths tried (from the
    // widest row up to twice that) the one that gives the smallest picture wins.
    void pack() {
        // Fixed rows count towards widest but are left out of order, since their places never
        // change.
        QList<int> order;
        int widest = 1;
        for (int i = 0; i < m_rows.size(); ++i) {
            widest = std::max(widest, m_rows[i].image.width());
            if (!m_rows[i].fixed)
                order.append(i);
        }
        // stable_sort keeps insertion order among rows of equal size, so the same input always
        // packs the same way.
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
            const QSize sa = m_rows[a].image.size(), sb = m_rows[b].image.size();
            if (sa.height() != sb.height())
                return sa.height() > sb.height();
            return sa.width() > sb.width();
        });
        // -1 means no trial width has been measured yet.
        qint64 bestArea = -1;
        QList<QPoint> best;
        // Trial widths step by 4 pixels: with the widest row 100 wide, the widths 100, 104, ...,
        // 200 are tried, 26 in all.
        for (int limit = widest; limit <= 2 * widest; limit += 4) {
            QList<QRect> placed;
            // Every trial starts afresh from the fixed rows; the loop below fills in the others.
            QList<QPoint> pos(m_rows.size());
            for (int i = 0; i < m_rows.size(); ++i)
                if (m_rows[i].fixed) {
                    pos[i] = m_rows[i].pos;
                    placed.append(QRect(pos[i], m_rows[i].image.size()));
                }
            for (int i : order) {
                const QSize s = m_rows[i].image.size();
                // Candidate left edges are 0, just right of each placed rect, and flush against
                // its left side; a placed rect at x 0..19 and a 30-wide row give 0, 20 and -30,
                // the last dropped below.
                QList<int> xs{0};
                for (const QRect& r : placed)
                    xs << r.right() + 1 << r.left() - s.width();
                QPoint at(-1, -1);
                for (int x : xs) {
                    // x = 0 always passes, since limit starts at the widest row, so at is always
                    // set after this loop.
                    if (x < 0 || x + s.width() > limit)
                        continue;
                    // The row goes just under the lowest placed rect that overlaps its span [x, x
                    // + width) horizontally; gaps above that rect are not used.
                    int y = 0;
                    for (const QRect& r : placed)
                        if (r.left() < x + s.width() && x <= r.right())
                            y = std::max(y, r.bottom() + 1);
                    // Lower places win; on equal height the leftmost.
                    if (at.x() < 0 || y < at.y() || (y == at.y() && x < at.x()))
                        at = QPoint(x, y);
                }
                pos[i] = at;
                placed.append(QRect(at, s));
            }
            QRect bounds;
            for (const QRect& r : placed)
                bounds |= r;
            // Area is measured from the origin, (right + 1) x (bottom + 1), so unused space at the
            // top or left still counts.
            const qint64 area = qint64(bounds.right() + 1) * (bounds.bottom() + 1);
            // Only a strictly smaller area replaces the best, so on a tie the narrower trial width
            // is kept.
            if (bestArea < 0 || area < bestArea) {
                bestArea = area;
                best = pos;
            }
        }
        // At least 1 x 1, so a strip with no rows still gives a valid image.
        m_width = m_height = 1;
        for (int i = 0; i < m_rows.size(); ++i) {
            m_rows[i].pos = best[i];
            m_width = std::max(m_width, best[i].x() + m_rows[i].image.width());
            m_height = std::max(m_height, best[i].y() + m_rows[i].image.height());
        }
        m_packed = true;
    }

    QImage image() const {
        Q_ASSERT(m_packed);
        // Filled transparent so space the packing leaves free stays empty in the written strip.
        QImage img(m_width, m_height, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        // Source mode copies each row's pixels, alpha included, instead of blending them over what
        // lies below.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (const Row& r : m_rows)
            p.drawImage(r.pos, r.image);
        return img;
    }

private:
    // A painted look; pos is its top-left in the strip, set at add for fixed rows and by pack()
    // for the rest.
    struct Row {
        QImage image;
        QPoint pos;
        bool fixed = false;
    };
    QString m_file;
    QList<Row> m_rows;
    // Maps a look's key to its index in m_rows.
    QMap<QString, int> m_index;
    bool m_packed = false;
    int m_width = 1, m_height = 1;
};

// ------------------------------------------------------------------ files

bool writeBytes(const QString& path, const QByteArray& data, QString* error) {
    // Fails when the file cannot be opened or not every byte is written; the message goes to error
    // only when one is given.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
        if (error)
            *error = QString("Cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

// A 24-bit Windows bitmap, bottom-up, rows padded to four bytes.
QByteArray encodeBmp24(const QImage& image) {
    // Converting to RGB32 drops alpha, which a 24-bit bitmap cannot hold.
    const QImage src = image.convertToFormat(QImage::Format_RGB32);
    const int w = src.width(), h = src.height();
    // Each row is padded to a multiple of four bytes: a 5-pixel row takes 15 bytes and is stored
    // in 16.
    const int stride = (w * 3 + 3) & ~3;
    const quint32 dataSize = quint32(stride) * quint32(h);
    QByteArray out;
    auto put16 = [&](quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto put32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xFF));
    };
    // A 14-byte file header and a 40-byte info header come first, so the pixel data starts at
    // offset 54, which the third header field records.
    out.append("BM", 2);
    put32(14 + 40 + dataSize);
    put32(0);
    put32(14 + 40);
    put32(40);
    put32(quint32(w));
    // A positive height marks the rows as stored bottom-up, which the loop below keeps by starting
    // at the last scan line.
    put32(quint32(h));
    put16(1);
    put16(24);
    put32(0); // BI_RGB
    put32(dataSize);
    put32(2835); // 72 dpi
    put32(2835);
    // No palette: colours used and colours important are both 0.
    put32(0);
    put32(0);
    // One buffer serves every row; only its first 3 x w bytes are rewritten, so the padding bytes
    // stay zero.
    QByteArray row(stride, '\0');
    for (int y = h - 1; y >= 0; --y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // Pixels are stored blue, green, red.
            row[3 * x] = char(qBlue(line[x]));
            row[3 * x + 1] = char(qGreen(line[x]));
            row[3 * x + 2] = char(qRed(line[x]));
        }
        out.append(row);
    }
    return out;
}

// Writes a skin in the form its extension names.
bool writeSkin(const QImage& img, const QString& path, QString* error) {
    // The suffix is compared in lower case; any suffix other than fcc, fll or bmp, psd included,
    // goes to SavePsdBitmap.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == "fcc")
        return SaveFcc(img, path, error);
    if (ext == "fll")
        return SaveFll(img, path, error, 92);
    if (ext == "bmp")
        return writeBytes(path, encodeBmp24(img), error);
    return SavePsdBitmap(img, path, true, error);
}

// Packs a colour as $00BBGGRR in eight upper-case hex digits, ignoring alpha; pure red (255, 0, 0)
// becomes $000000FF.
QString colour(const QColor& c) {
    const quint32 bgr = (quint32(c.blue()) << 16) | (quint32(c.green()) << 8) | quint32(c.red());
    return QString("$%1").arg(bgr, 8, 16, QChar('0')).toUpper();
}

// ------------------------------------------------------------------ one interface at one level

class InterfaceWriter {
public:
    // The theme is copied and the level built from its number; packStrips later writes cell places
    // into this level's controls.
    InterfaceWriter(const Theme& t, int levelNo) : m_theme(t), m_level(makeLevel(levelNo)) {}

    // error must not be null; generate sees to that before any writer runs.
    bool write(const QString& folder, QString* error) {
        if (!QDir().mkpath(folder)) {
            *error = "Cannot create " + folder;
            return false;
        }
        // remove what an earlier run wrote, so renamed files do not linger
        const QStringList old =
            QDir(folder).entryList({"*.psd", "*.fcc", "*.fll", "*.bmp", "INTFACE.TXT"}, QDir::Files);
        for (const QString& f : old)
            QFile::remove(QDir(folder).filePath(f));

        // Must precede both the skins loop and intfaceText, which reads the places packStrips
        // stores in the controls.
        packStrips();
        for (const Window& w : m_level.windows) {
            // Windows with no skin file get no skin picture.
            if (w.skinFile.isEmpty())
                continue;
            if (!writeSkin(paintWindowSkin(m_theme, w), QDir(folder).filePath(w.skinFile), error))
                return false;
        }
        for (auto it = m_strips.cbegin(); it != m_strips.cend(); ++it) {
            const QImage img = it.value().image();
            if (!writeSkin(img, QDir(folder).filePath(it.key()), error))
                return false;
            // The shared strip is written twice, the second time as Butmain.psd, the file
            // INTFACE.TXT names for FormFormLinoscopeButtons.
            if (it.key() == SharedStrip && !writeSkin(img, QDir(folder).filePath("Butmain.psd"), error))
                return false;
        }
        if (!writeSkin(m_sliders.image(), QDir(folder).filePath("Sliders.psd"), error))
            return false;
        if (!writeSkin(paintBlankPreview(m_theme, false), QDir(folder).filePath("BlankPub.psd"), error) ||
            !writeSkin(paintBlankPreview(m_theme, true), QDir(folder).filePath("BlankPrv.psd"), error))
            return false;
        return writeBytes(QDir(folder).filePath("INTFACE.TXT"), intfaceText().toUtf8(), error);
    }

    // Preview pictures of every window as it will look: skin, buttons in their
    // normal cells, slider tracks and thumbs, and the names of labels in their places.
    bool writeMockups(const QString& folder, QString* error) {
        if (!QDir().mkpath(folder)) {
            *error = "Cannot create " + folder;
            return false;
        }
        packStrips();
        QMap<QString, QImage> stripImages;
        for (auto it = m_strips.cbegin(); it != m_strips.cend(); ++it)
            stripImages.insert(it.key(), it.value().image());
        const QImage sliders = m_sliders.image();
        QImage formSave;
        // FormInternet takes the skin last painted for FormSave, so FormSave has to come earlier
        // in the level's window list.
        for (const Window& w : m_level.windows) {
            QImage img = paintWindowSkin(m_theme, w);
            if (w.section == "FormSave")
                formSave = img;
            if (w.section == "FormInternet")
                img = formSave;
            QPainter p(&img);
            for (const Control& c : w.controls) {
                if (c.kind == Kind::Button) {
                    const QImage& s = stripImages[stripOf(w, c)];
                    // Only the first cell of the row, the normal look, is copied: a source rect of
                    // the control's size at the row's start.
                    p.drawImage(c.r.topLeft(), s, QRect(c.res, c.r.size()));
                } else if (c.kind == Kind::Slider) {
                    p.drawImage(c.r.topLeft(), sliders, QRect(c.trackRes, c.r.size()));
                    if (!c.thumb.isEmpty()) {
                        const bool vertical = c.r.height() > c.r.width();
                        // The thumb is centred along the track's long side and aligned with its
                        // top or left on the other; a horizontal track at x 100, 200 wide, has
                        // centre x 199, so a 14-wide thumb lands at x 192.
                        const QPoint at =
                            vertical ? QPoint(c.r.left(), c.r.center().y() - c.thumbSize.height() / 2)
                                     : QPoint(c.r.center().x() - c.thumbSize.width() / 2, c.r.top());
                        p.drawImage(at, sliders, QRect(c.res, c.thumbSize));
                    }
                } else if (c.kind == Kind::Label || c.kind == Kind::Caption) {
                    QFont f(LabelFont);
                    // Captions use size 10, the size INTFACE.TXT gives TCaptionBar; labels use
                    // their own fontSize.
                    f.setPointSize(c.kind == Kind::Caption ? 10 : c.fontSize);
                    p.setFont(f);
                    p.setPen(c.kind == Kind::Caption ? m_theme.captionText : m_theme.labelText);
                    p.drawText(c.r, Qt::AlignLeft | Qt::AlignVCenter,
                               c.kind == Kind::Caption ? "  " + w.section : c.name);
                }
            }
            p.end();
            // One PNG per window, named theme-levelfolder-section, so the four theme and level
            // runs share the folder without clashing.
            const QString path =
                QString("%1/%2-%3-%4.png").arg(folder, m_theme.name, m_level.folder, w.section);
            if (!img.save(path)) {
                *error = "Cannot write " + path;
                return false;
            }
        }
        return true;
    }

private:
    // Creates a strip on first request, adding its two fixed rows before any other row so their
    // places are set before packing.
    Strip& strip(const QString& file) {
        auto it = m_strips.find(file);
        if (it == m_strips.end()) {
            it = m_strips.insert(file, Strip(file));
            // every strip starts with the exit and minimise looks at the same place
            it->button(m_theme, ButtonStyle::Small, Icon::Close, ExitCell, QPoint(0, 0));
            it->button(m_theme, ButtonStyle::Small, Icon::Minimize, ExitCell, QPoint(0, ExitCell.height()));
        }
        return *it;
    }

    // Exit and minimise buttons always go to the shared strip, whatever strip their window names;
    // one with Small style, the Close icon and a 20 x 19 size has the fixed row's key and so
    // resolves to (0, 0).
    static bool sharedButton(const Control& c) {
        return c.name == "ButtonExit" || c.name == "ButtonMinimize";
    }
    QString stripOf(const Window& w, const Control& c) const {
        return sharedButton(c) ? QString(SharedStrip) : w.strip;
    }
    // Tracks are keyed by size alone, so all tracks of one size share a row.
    static QString trackKey(QSize track) {
        return QString("track %1x%2").arg(track.width()).arg(track.height());
    }
    // Thumbs are keyed by size alone, without the direction: a horizontal and a vertical thumb of
    // one size share the row of whichever was added first.
    static QString thumbKey(QSize thumb) {
        return QString("thumb %1x%2").arg(thumb.width()).arg(thumb.height());
    }

    // Paints every look once, packs the strips, then gives every control the
    // place of its cells.
    void packStrips() {
        // Makes the shared strip exist, with its exit and minimise rows, even when no control uses
        // it.
        strip(SharedStrip);
        for (const Window& w : m_level.windows) {
            for (const Control& c : w.controls) {
                if (c.kind == Kind::Button) {
                    strip(stripOf(w, c)).button(m_theme, c.style, c.icon, c.r.size());
                } else if (c.kind == Kind::Slider) {
                    const QSize track = c.r.size();
                    // track lives through this call and add runs the lambda before returning, so
                    // capturing by reference holds.
                    m_sliders.add(trackKey(track), [&] { return paintTrackRow(m_theme, track); });
                    if (!c.thumb.isEmpty()) {
                        const bool vertical = track.height() > track.width();
                        const QSize ts = c.thumbSize;
                        m_sliders.add(thumbKey(ts), [&] { return paintThumbRow(m_theme, ts, vertical); });
                    }
                }
            }
        }
        // sliders without a named thumb still get a thumb look in the strip
        m_sliders.add(thumbKey(QSize(14, 18)), [&] { return paintThumbRow(m_theme, QSize(14, 18), false); });

        // Every strip is packed before any place is read, since at() asserts a packed strip.
        for (Strip& s : m_strips)
            s.pack();
        m_sliders.pack();
        for (Window& w : m_level.windows) {
            for (Control& c : w.controls) {
                if (c.kind == Kind::Button) {
                    // The strip exists: the first loop created it through strip() for this same
                    // window and control.
                    c.res = m_strips[stripOf(w, c)].at(Strip::buttonKey(c.style, c.icon, c.r.size()));
                } else if (c.kind == Kind::Slider) {
                    c.trackRes = m_sliders.at(trackKey(c.r.size()));
                    // A slider without a named thumb keeps its res unchanged.
                    if (!c.thumb.isEmpty())
                        c.res = m_sliders.at(thumbKey(c.thumbSize));
                }
            }
        }
    }

    QString intfaceText() const {
        QString s;
        QTextStream out(&s);
        const Theme& t = m_theme;
        out << "# Linoscope interface " << t.name << ", screens of " << m_level.screen.width() << " x "
            << m_level.screen.height() << " pixels and more.\n"
            << "# Written by linoscope-skingen (tools/skingen); change the generator, not this file.\n"
            << "# Colours are $00BBGGRR. Positions of windows are relative to the main window.\n\n";
        out << "# Button strips and other pictures named by key\n";
        // Key names and the files they point to; several keys share one file, and the shared strip
        // is named by two keys.
        const char* stripKeys[][2] = {
            {"FormMainButtons", SharedStrip},        {"FormFormLinoscopeButtons", "Butmain.psd"},
            {"FormAdjustButtons", SharedStrip},      {"FormHelpButtons", "ButHelp.psd"},
            {"FormToGalleryButtons", "ButInet.psd"}, {"FormFromGalleryButtons", "ButInet.psd"},
            {"FormInetButtons", "ButInet.psd"},      {"FormSetupButtons", "ButSetup.psd"},
            {"FormSaveButtons", "ButSave.psd"},      {"FormCameraButtons", "ButCamr.psd"},
            {"FormLoadButtons", "ButLoad.psd"},      {"Sliders", "Sliders.psd"},
            {"BlankPublicPreview", "BlankPub.psd"},  {"BlankPrivatePreview", "BlankPrv.psd"},
        };
        for (const auto& k : stripKeys)
            out << k[0] << " = '" << k[1] << "';\n";
        out << "\n";

        for (const Window& w : m_level.windows) {
            out << "SECTION " << w.section << " " << w.type << "\n";
            // A window that is its own skin section names its skin here; one with a different skin
            // section gets that section written separately after END.
            if (w.skinSection == w.section && !w.skinFile.isEmpty())
                out << "  Skin = '" << w.skinFile << "';\n";
            // Only windows other than the main one get the panel colour and, when set, a position.
            if (w.type != "TFormMain") {
                out << "  Color = " << colour(t.panelBottom) << ";\n";
                if (w.hasPosition)
                    out << "  Left = " << w.position.x() << "; Top = " << w.position.y() << ";\n";
            }
            // A negative x means the window has no CapWin place.
            if (w.capWin.x() >= 0)
                out << "  CapWinX = " << w.capWin.x() << "; CapWinY = " << w.capWin.y() << ";\n";
            if (w.type == "TFormMain")
                out << "  OBJECT SoundHint1 TSoundHint\n    HintBgColor = " << colour(t.hintBack)
                    << "; HintTextColor = " << colour(t.hintText) << ";\n  END\n";
            for (const Control& c : w.controls)
                writeControl(out, c);
            out << "END\n\n";
            if (w.skinSection != w.section && !w.skinSection.isEmpty()) {
                out << "SECTION " << w.skinSection << " " << w.type << "\n  Skin = '" << w.skinFile
                    << "';\nEND\n\n";
            }
        }
        return s;
    }

    // Most kinds open an object, write their place and fall through to the shared END at the
    // bottom; Well and Emblem write nothing, and Slider writes its own END, then its thumb as a
    // separate button object, and returns so no second END follows.
    void writeControl(QTextStream& out, const Control& c) const {
        const Theme& t = m_theme;
        auto place = [&](const QRect& r) {
            out << "    Left = " << r.left() << "; Top = " << r.top() << "; Width = " << r.width()
                << "; Height = " << r.height() << ";\n";
        };
        auto font = [&](const QColor& col, int size) {
            out << "    FontName = '" << LabelFont << "'; FontSize = " << size
                << "; FontColor = " << colour(col) << ";\n";
        };
        auto open = [&](const char* type) { out << "  OBJECT " << c.name << " " << type << "\n"; };
        switch (c.kind) {
        case Kind::Well:
        case Kind::Emblem:
            return;
        case Kind::Caption:
            open("TCaptionBar");
            place(c.r);
            font(t.captionText, 10);
            break;
        case Kind::Button:
            open("TGraphicButton");
            place(c.r);
            out << "    ResLeft = " << c.res.x() << "; ResTop = " << c.res.y()
                << "; ActiveAlpha = " << ActiveAlpha << ";\n";
            break;
        case Kind::Slider: {
            open("TGraphicSlider");
            place(c.r);
            // ResWidth and ResHeight equal the control's size because the track row was painted at
            // that size.
            out << "    ResLeft = " << c.trackRes.x() << "; ResTop = " << c.trackRes.y()
                << "; ResWidth = " << c.r.width() << "; ResHeight = " << c.r.height() << ";\n"
                << "    ResImageLeft = 0; ResImageTop = 0; BeginOffset = " << SliderMargin
                << "; EndOffset = " << SliderMargin << "; SlideBtnLeft = 0; SlideBtnTop = 0;\n";
            out << "  END\n";
            if (!c.thumb.isEmpty()) {
                out << "  OBJECT " << c.thumb << " TGraphicButton\n    Width = " << c.thumbSize.width()
                    << "; Height = " << c.thumbSize.height() << "; ResLeft = " << c.res.x()
                    << "; ResTop = " << c.res.y() << ";\n  END\n";
            }
            return;
        }
        case Kind::Label:
            open("TLabel");
            place(c.r);
            font(t.labelText, c.fontSize);
            break;
        case Kind::Edit:
            open("TEdit");
            place(c.r);
            font(t.labelText, 9);
            out << "    Color = " << colour(t.well) << ";\n";
            break;
        case Kind::ListBox:
        case Kind::CheckListBox:
        case Kind::ComboBox:
            open(c.kind == Kind::ListBox        ? "TListBox"
                 : c.kind == Kind::CheckListBox ? "TCheckListBox"
                                                : "TComboBox");
            place(c.r);
            out << "    Color = " << colour(t.well) << ";\n";
            if (c.kind != Kind::ListBox) // the owner-drawn lists choose their own text colours
                font(t.labelText, 9);
            break;
        case Kind::ScrollBox:
            open("TScrollBox");
            place(c.r);
            out << "    Color = " << colour(t.well) << ";\n";
            break;
        case Kind::Html:
            open("THTMLViewer");
            place(c.r);
            break;
        case Kind::Image:
            open("TImage");
            place(c.r);
            break;
        case Kind::Progress:
            open("TProgressBar");
            place(c.r);
            break;
        case Kind::Tree:
            open("TTreeView");
            place(c.r);
            break;
        case Kind::Memo:
            open("TMemo");
            place(c.r);
            break;
        case Kind::Grid:
            open("TStringGrid");
            place(c.r);
            break;
        case Kind::CheckBox:
            open("TCheckBox");
            place(c.r);
            break;
        }
        out << "  END\n";
    }

    Theme m_theme;
    Level m_level;
    QMap<QString, Strip> m_strips;
    Strip m_sliders{"Sliders.psd"};
};

bool writeFixedPictures(const QString& intfaces, QString* error) {
    // Fixed pictures always use the default theme. The && chain stops at the first failure,
    // leaving that write's message in error; the Intfaces folder must already exist, and generate
    // creates it first.
    const Theme t = defaultTheme();
    return writeBytes(intfaces + "/wallpaper.bmp", encodeBmp24(paintWallpaper(t, QSize(482, 481))), error) &&
           SavePsdBitmap(paintMarker(1), intfaces + "/PointFirst.Psd", true, error) &&
           SavePsdBitmap(paintMarker(2), intfaces + "/PointSecond.Psd", true, error) &&
           writeBytes(intfaces + "/blanck.bmp", encodeBmp24(paintBlanck()), error) &&
           writeBytes(intfaces + "/Logo.bmp", encodeBmp24(paintLogo()), error) &&
           writeBytes(intfaces + "/backgrnd.bmp", encodeBmp24(paintPrintBackground()), error);
}

bool writeCursors(const QString& folder, QString* error) {
    if (!QDir().mkpath(folder)) {
        *error = "Cannot create " + folder;
        return false;
    }
    QString list;
    QTextStream out(&list);
    out << "# Custom cursors: number, name, hot spot x and y (pixels from the top-left corner).\n"
        << "# Pictures are <number>_<name>.png, 32 x 32 with alpha; written by linoscope-skingen.\n";
    for (CursorPicture& c : paintCursors()) {
        // Each hot spot is stored twice, as an "x,y" text entry inside the PNG and as a line of
        // hotspots.txt; files are named number_name.png.
        c.image.setText("HotSpot", QString("%1,%2").arg(c.hotSpot.x()).arg(c.hotSpot.y()));
        const QString path = QString("%1/%2_%3.png").arg(folder).arg(c.number).arg(c.name);
        if (!c.image.save(path, "PNG")) {
            *error = "Cannot write " + path;
            return false;
        }
        out << c.number << " " << c.name << " " << c.hotSpot.x() << " " << c.hotSpot.y() << "\n";
    }
    out.flush();
    return writeBytes(folder + "/hotspots.txt", list.toUtf8(), error);
}

} // namespace

bool generate(const GeneratorOptions& options, QString* error) {
    // A null error is pointed at a local string so the rest can always write a message.
    QString dummy;
    if (!error)
        error = &dummy;
    // Mockup mode writes previews for both themes and both levels, ignores only, and returns
    // without writing any interface, fixed picture or cursor.
    if (!options.mockups.isEmpty()) {
        for (const Theme& t : {defaultTheme(), darkTheme()})
            for (int level : {1, 2})
                if (!InterfaceWriter(t, level).writeMockups(options.mockups, error))
                    return false;
        return true;
    }
    const QString intfaces = options.dataDir + "/Intfaces";
    if (!QDir().mkpath(intfaces)) {
        *error = "Cannot create " + intfaces;
        return false;
    }
    for (const Theme& t : {defaultTheme(), darkTheme()}) {
        for (int level : {1, 2}) {
            InterfaceWriter writer(t, level);
            // makeLevel is called again only for the level's folder name, which with the theme
            // name forms the id that options.only is matched against.
            const QString folder = makeLevel(level).folder;
            const QString id = t.name + "/" + folder;
            if (!options.only.isEmpty() && !options.only.contains(id))
                continue;
            if (!writer.write(intfaces + "/" + id, error))
                return false;
        }
    }
    // Fixed pictures and cursors follow the interfaces, each only when its option is set.
    if (options.fixedPictures && !writeFixedPictures(intfaces, error))
        return false;
    if (options.cursors && !writeCursors(options.dataDir + "/Cursors", error))
        return false;
    return true;
}

} // namespace lino::skingen
