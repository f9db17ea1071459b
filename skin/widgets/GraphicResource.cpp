/*
 * Keeps strip pictures in invisible TImage controls and links them to TGraphicResource objects,
 * which say where a button's cells lie in the strip. A resource registers itself with the
 * process-wide TGraphicNotificator when it is built and leaves when it is destroyed. When an
 * image's picture is set or cleared, the registry fires OnChange on each resource that points at
 * that image. Resource setters emit OnChange only when a value differs.
 */
#include "GraphicResource.h"

#include "base/config/Bitmap.h"

#include <algorithm>

namespace lino {

TImage::TImage(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    // An image control is never drawn: it only carries its picture.
    hide();
}

TImage::~TImage() = default;

void TImage::SetPicture(const QImage& picture) {
    m_picture = picture;
    TGraphicNotificator::Instance().PictureChanged(this);
}

void TImage::ClearPicture() {
    // Clearing an empty picture sends no notification, while SetPicture always notifies.
    if (m_picture.isNull())
        return;
    m_picture = QImage();
    TGraphicNotificator::Instance().PictureChanged(this);
}

void TImage::paintEvent(QPaintEvent*) {}

TGraphicNotificator& TGraphicNotificator::Instance() {
    // A function-local static, created on first use.
    static TGraphicNotificator instance;
    return instance;
}

void TGraphicNotificator::Register(TGraphicResource* r) {
    m_resources.push_back(r);
}

void TGraphicNotificator::Unregister(TGraphicResource* r) {
    // Removes every entry for r, so a duplicate registration goes too.
    m_resources.erase(std::remove(m_resources.begin(), m_resources.end(), r), m_resources.end());
}

void TGraphicNotificator::PictureChanged(const TImage* image) {
    // A handler may create or destroy resources: walk a copy and re-check membership.
    const std::vector<TGraphicResource*> snapshot = m_resources;
    for (TGraphicResource* r : snapshot) {
        if (std::find(m_resources.begin(), m_resources.end(), r) == m_resources.end())
            continue;
        // Resources match by image pointer, so every resource sharing one strip is told.
        if (r->Image() == image)
            r->FireChange();
    }
}

TGraphicResource::TGraphicResource(QObject* owner) : QObject(owner), m_color(clNone) {
    TGraphicNotificator::Instance().Register(this);
}

TGraphicResource::~TGraphicResource() {
    TGraphicNotificator::Instance().Unregister(this);
}

// A setter emits only on a real change, so Assign from an equal resource is silent.
void TGraphicResource::setInt(int& field, int v) {
    if (field == v)
        return;
    field = v;
    Q_EMIT OnChange();
}

// IndexChanging comes first so the owning button can ask its fade to stop; OnChange then repaints,
// and IndexChanged may start the new cell's fade.
void TGraphicResource::SetIndex(int v) {
    if (m_index == v)
        return;
    Q_EMIT IndexChanging();
    m_index = v;
    Q_EMIT OnChange();
    Q_EMIT IndexChanged(v);
}

void TGraphicResource::SetImage(TImage* image) {
    // m_image is a QPointer, so a deleted image reads as null and StripPicture falls back to the
    // empty image.
    if (m_image == image)
        return;
    m_image = image;
    Q_EMIT OnChange();
}

void TGraphicResource::SetColor(quint32 v) {
    if (m_color == v)
        return;
    m_color = v;
    Q_EMIT OnChange();
}

// Each differing property emits its own OnChange, and a differing index also emits IndexChanging
// and IndexChanged.
void TGraphicResource::Assign(const TGraphicResource& o) {
    SetAutoNormal(o.m_autoNormal);
    SetAutoPressed(o.m_autoPressed);
    SetAutoEnter(o.m_autoEnter);
    SetAutoLeave(o.m_autoLeave);
    SetRows(o.m_rows);
    SetCols(o.m_cols);
    SetIndex(o.m_index);
    SetImage(o.m_image);
    SetColor(o.m_color);
    SetLeft(o.m_left);
    SetTop(o.m_top);
    SetWidth(o.m_width);
    SetHeight(o.m_height);
}

const QImage& TGraphicResource::StripPicture() const {
    // A static null image, because the returned reference must outlive the call.
    static const QImage none;
    return m_image ? m_image->Picture() : none;
}

QRect TGraphicResource::CellRect(int index, int cellWidth, int cellHeight) const {
    // A strip needs at least one column; a zero or negative count would divide by zero.
    const int cols = std::max(1, m_cols);
    // Cells run left to right, then down. Example: cols 3, index 4 and a 20x10 cell give col 1,
    // row 1 and the rect (left + 20, top + 10, 20, 10).
    const int col = index % cols;
    const int row = index / cols;
    return QRect(m_left + col * cellWidth, m_top + row * cellHeight, cellWidth, cellHeight);
}

TStateEffect TStateEffects::At(int index) const {
    // Indices outside 0..4 read as seNone, and Set ignores them.
    switch (index) {
    case 0:
        return seState0;
    case 1:
        return seState1;
    case 2:
        return seState2;
    case 3:
        return seState3;
    case 4:
        return seState4;
    default:
        return TStateEffect::seNone;
    }
}

void TStateEffects::Set(int index, TStateEffect e) {
    switch (index) {
    case 0:
        seState0 = e;
        break;
    case 1:
        seState1 = e;
        break;
    case 2:
        seState2 = e;
        break;
    case 3:
        seState3 = e;
        break;
    case 4:
        seState4 = e;
        break;
    default:
        break;
    }
}

} // namespace lino
