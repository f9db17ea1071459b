#include "Cursors.h"

#include "app/core/Config.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>

#include <map>

namespace lino {

namespace {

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

struct Entry {
    QCursor cursor;
    bool fromPicture = false;
};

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
    int loaded = 0;
    const QString dir = folder.endsWith('/') ? folder : folder + '/';
    const std::map<int, QPoint> spots = ReadHotSpots(FindFileNoCase(dir + QStringLiteral("hotspots.txt")));
    for (const CustomCursorInfo& info : kCursors) {
        const QString name = QString::fromLatin1(info.name);
        QString path =
            FindFileNoCase(dir + QString::number(info.number) + '_' + name + QStringLiteral(".png"));
        if (!QFile::exists(path))
            path = FindFileNoCase(dir + name + QStringLiteral(".png"));
        QImage picture;
        if (QFile::exists(path))
            picture.load(path);
        if (picture.isNull()) {
            registry()[info.number] = {QCursor(info.fallback), false};
            continue;
        }
        QPoint hot(picture.width() / 2, picture.height() / 2);
        const QStringList parts = picture.text(QStringLiteral("HotSpot")).split(',');
        if (const auto it = spots.find(info.number); it != spots.end()) {
            hot = it->second;
        } else if (parts.size() == 2) {
            bool okX = false, okY = false;
            const int x = parts[0].trimmed().toInt(&okX);
            const int y = parts[1].trimmed().toInt(&okY);
            if (okX && okY)
                hot = QPoint(x, y);
        }
        if (!picture.rect().contains(hot))
            hot = QPoint(picture.width() / 2, picture.height() / 2);
        registry()[info.number] = {QCursor(QPixmap::fromImage(picture), hot.x(), hot.y()), true};
        ++loaded;
    }
    return loaded;
}

void RegisterCursor(int number, const QCursor& cursor) {
    registry()[number] = {cursor, true};
}

QCursor CustomCursor(int number) {
    const auto it = registry().find(number);
    return it == registry().end() ? QCursor(Qt::ArrowCursor) : it->second.cursor;
}

bool CustomCursorFromPicture(int number) {
    const auto it = registry().find(number);
    return it != registry().end() && it->second.fromPicture;
}

} // namespace lino
