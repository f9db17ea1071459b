/*
 * Keeps a process-wide registry from cursor number to cursor. RegisterCustomCursors fills it from
 * a folder for every entry of the fixed table: "number_NAME.png" is looked up first, then
 * "NAME.png", with hot spots taken from "hotspots.txt"; only the path is stored. Resolve reads the
 * picture on the first CustomCursor or CustomCursorFromPicture call for that number.
 * RegisterCursor installs a ready cursor under any number, and numbers not registered give the
 * arrow cursor.
 */
#include "Cursors.h"

#include "base/config/Config.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>

#include <map>

namespace lino {

namespace {

// Numbers, file names and the shape used when no picture is found or it fails to load.
const CustomCursorInfo kCursors[] = {
    {101, "BRUSH", Qt::CrossCursor},
    {102, "ERASER", Qt::CrossCursor},
    {103, "PIPETTE", Qt::CrossCursor},
    {104, "MODIFY", Qt::SizeAllCursor},
    {105, "EYE", Qt::PointingHandCursor},
    {107, "EYELNS", Qt::PointingHandCursor},
    {108, "HANDFLAT", Qt::OpenHandCursor},
    {109, "HANDGRAB", Qt::ClosedHandCursor},
    {110, "HANDPOINT", Qt::PointingHandCursor},
    {111, "HANDFLATALL", Qt::OpenHandCursor},
    {112, "HANDGRABALL", Qt::ClosedHandCursor},
    {113, "ROTATE", Qt::SizeAllCursor},
    {114, "LASSO", Qt::CrossCursor},
    {115, "HANDINFO", Qt::WhatsThisCursor},
    {116, "HAND3D", Qt::OpenHandCursor},
    {117, "HANDVIDEO", Qt::PointingHandCursor},
};

// A registered cursor; a picture is read on the first use of its cursor.
struct Entry {
    QCursor cursor;
    bool fromPicture = false;
    QString path; // picture still to be read
    // (-1, -1) means no hot spot was given in "hotspots.txt".
    QPoint hot{-1, -1};
    Qt::CursorShape fallback = Qt::ArrowCursor;
};

void Resolve(Entry& e) {
    if (e.path.isEmpty())
        return;
    QImage picture(e.path);
    // Cleared before the check so a picture that fails to load is not tried again; the entry then
    // keeps the fallback shape for good.
    e.path.clear();
    if (picture.isNull()) {
        e.cursor = QCursor(e.fallback);
        e.fromPicture = false;
        return;
    }
    QPoint hot = e.hot;
    // Without a hot spot from "hotspots.txt", the picture's "HotSpot" text such as "3, 7" is used;
    // an unparsable one counts as none.
    if (hot == QPoint(-1, -1)) {
        const QStringList parts = picture.text(QStringLiteral("HotSpot")).split(',');
        bool okX = false, okY = false;
        if (parts.size() == 2)
            hot = QPoint(parts[0].trimmed().toInt(&okX), parts[1].trimmed().toInt(&okY));
        if (!okX || !okY)
            hot = QPoint(-1, -1);
    }
    // A missing or outside hot spot becomes the centre: a 32 x 32 picture gives (16, 16).
    if (!picture.rect().contains(hot))
        hot = QPoint(picture.width() / 2, picture.height() / 2);
    e.cursor = QCursor(QPixmap::fromImage(picture), hot.x(), hot.y());
    e.fromPicture = true;
}

std::map<int, Entry>& registry() {
    static std::map<int, Entry> r;
    return r;
}

} // namespace

const CustomCursorInfo* CustomCursorTable(int* count) {
    if (count)
        *count = int(std::size(kCursors));
    return kCursors;
}

namespace {

// "hotspots.txt": lines "number name x y"; "#" starts a comment line.
std::map<int, QPoint> ReadHotSpots(const QString& path) {
    std::map<int, QPoint> spots;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return spots;
    while (!f.atEnd()) {
        // Fields are separated by any whitespace; the name column is not checked, and a later line
        // with the same number replaces an earlier one. A missing file gives an empty map.
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList parts = line.split(QRegularExpression(QStringLiteral("\\s+")));
        if (parts.size() < 4)
            continue;
        bool okN = false, okX = false, okY = false;
        const int n = parts[0].toInt(&okN);
        const int x = parts[2].toInt(&okX);
        const int y = parts[3].toInt(&okY);
        if (okN && okX && okY)
            spots[n] = QPoint(x, y);
    }
    return spots;
}

} // namespace

int RegisterCustomCursors(const QString& folder) {
    int found = 0;
    const QString dir = folder.endsWith('/') ? folder : folder + '/';
    const std::map<int, QPoint> spots = ReadHotSpots(FindFileNoCase(dir + QStringLiteral("hotspots.txt")));
    // Every table entry is registered, with or without a picture, replacing any earlier entry of
    // that number, including one made by RegisterCursor; the result counts only pictures found.
    for (const CustomCursorInfo& info : kCursors) {
        const QString name = QString::fromLatin1(info.name);
        QString path =
            FindFileNoCase(dir + QString::number(info.number) + '_' + name + QStringLiteral(".png"));
        if (!QFile::exists(path))
            path = FindFileNoCase(dir + name + QStringLiteral(".png"));
        Entry e;
        e.fallback = info.fallback;
        e.cursor = QCursor(info.fallback);
        if (QFile::exists(path)) {
            e.path = path;
            if (const auto it = spots.find(info.number); it != spots.end())
                e.hot = it->second;
            ++found;
        }
        registry()[info.number] = e;
    }
    return found;
}

// The cursor is used as given, with no picture to read later.
void RegisterCursor(int number, const QCursor& cursor) {
    Entry e;
    e.cursor = cursor;
    e.fromPicture = true;
    registry()[number] = e;
}

QCursor CustomCursor(int number) {
    const auto it = registry().find(number);
    if (it == registry().end())
        return QCursor(Qt::ArrowCursor);
    Resolve(it->second);
    return it->second.cursor;
}

bool CustomCursorFromPicture(int number) {
    const auto it = registry().find(number);
    if (it == registry().end())
        return false;
    Resolve(it->second);
    return it->second.fromPicture;
}

} // namespace lino
