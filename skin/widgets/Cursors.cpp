#include "Cursors.h"

#include "app/core/Config.h"

#include <QDir>
#include <QImage>
#include <QPixmap>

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

int RegisterCustomCursors(const QString& folder) {
    int loaded = 0;
    const QString dir = folder.endsWith('/') ? folder : folder + '/';
    for (const CustomCursorInfo& info : kCursors) {
        const QString path = FindFileNoCase(dir + QString::fromLatin1(info.name) + QStringLiteral(".png"));
        QImage picture;
        if (QFile::exists(path))
            picture.load(path);
        if (picture.isNull()) {
            registry()[info.number] = {QCursor(info.fallback), false};
            continue;
        }
        QPoint hot(picture.width() / 2, picture.height() / 2);
        const QStringList parts = picture.text(QStringLiteral("HotSpot")).split(',');
        if (parts.size() == 2) {
            bool okX = false, okY = false;
            const int x = parts[0].trimmed().toInt(&okX);
            const int y = parts[1].trimmed().toInt(&okY);
            if (okX && okY && picture.rect().contains(x, y))
                hot = QPoint(x, y);
        }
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
