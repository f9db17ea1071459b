/*
 * Supplies the default colours and configured display names of the nine principal lines and seven
 * mounts, point tests for mount rectangles and ellipses, and the model's reset, plausibility check
 * and cached hand region. The Build*List methods copy model state into display records by index,
 * taking names from GetTerm with English fallbacks. HandRegion builds its polygon region only on
 * the first call after UpdateHandRegion marked it stale, so code that changes HandContour has to
 * call UpdateHandRegion or the old region stays in use.
 */
#include "PalmModel.h"

#include "base/config/Config.h"
#include "base/config/Numeric.h"

#include <QPolygon>

#include <algorithm>

namespace lino {

// Index i here, in LineFallbackNames and in Lines name the same line; BuildLineList pairs them
// only by position.
const std::array<const char*, LineCount> LineNameKeys{
    "LifeLineName",      "HeadLineName",         "HeartLineName",
    "SunLineName",       "MercuryLineName",      "DestinyLineName",
    "BeltVenusLineName", "DifficultiesLineName", "VoluptuousnessLineName"};

const std::array<const char*, MountCount> MountNameKeys{
    "MercuryMountName", "SunMountName",  "SaturnMountName", "JupiterMountName",
    "MarsMountName",    "LunaMountName", "VenusMountName"};

namespace {

// Shown when the configuration file lacks a name term.
const std::array<const char*, LineCount> LineFallbackNames{
    "Life", "Head", "Heart", "Sun", "Mercury", "Destiny", "Belt of Venus", "Difficulties", "Voluptuousness"};
const std::array<const char*, MountCount> MountFallbackNames{"Mercury", "Sun",  "Saturn", "Jupiter",
                                                             "Mars",    "Luna", "Venus"};

} // namespace

// An index outside 0..LineCount-1 yields a default-constructed, invalid QColor.
QColor DefaultLineColor(int line) {
    static const std::array<QColor, LineCount> colors{
        QColor(0, 255, 255),   QColor(255, 0, 0),   QColor(0, 255, 0),
        QColor(255, 255, 255), QColor(128, 0, 128), QColor(255, 255, 0),
        QColor(128, 128, 0),   QColor(128, 0, 0),   QColor(0, 128, 128)};
    if (line < 0 || line >= LineCount)
        return {};
    return colors[static_cast<size_t>(line)];
}

QColor DefaultMountColor(int mount) {
    static const std::array<QColor, MountCount> colors{
        QColor(128, 0, 128), QColor(255, 255, 255), QColor(255, 255, 0), QColor(0, 255, 0),
        QColor(255, 0, 0),   QColor(192, 192, 192), QColor(0, 255, 255)};
    if (mount < 0 || mount >= MountCount)
        return {};
    return colors[static_cast<size_t>(mount)];
}

QColor DefaultUserLineColor() {
    return QColor(0, 0, 128);
}

QString UserLineName(int position) {
    return GetTerm(QStringLiteral("UserLinesName"), QStringLiteral("User line")) + QLatin1Char(' ') +
           QString::number(position + 1);
}

// Tests the pixel centre (x+0.5, y+0.5) against the ellipse inscribed in rect, boundary excluded.
// For rect 0,0,10,10 the centre is (5,5) with a=b=5; pixel (9,5) gives u=0.9, v=0.1, sum 0.82,
// inside; pixel (0,0) gives 0.81+0.81=1.62, outside. The degenerate-rect guard keeps a and b above
// zero.
bool PointInMountEllipse(const PalmRect& rect, int x, int y) {
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top)
        return false;
    const Real cx = (static_cast<Real>(rect.Left) + rect.Right) / 2;
    const Real cy = (static_cast<Real>(rect.Top) + rect.Bottom) / 2;
    const Real a = (static_cast<Real>(rect.Right) - rect.Left) / 2;
    const Real b = (static_cast<Real>(rect.Bottom) - rect.Top) / 2;
    const Real u = (x + 0.5L - cx) / a;
    const Real v = (y + 0.5L - cy) / b;
    return u * u + v * v < 1;
}

// Half-open: Right and Bottom themselves lie outside.
bool PointInMountRect(const PalmRect& rect, int x, int y) {
    return rect.Left <= x && x < rect.Right && rect.Top <= y && y < rect.Bottom;
}

bool ReadingSigns::any() const {
    return std::any_of(R.begin(), R.end(), [](bool b) { return b; });
}

PalmModel::PalmModel() {
    ResetModelDefaults();
}

// Restores only colours and the Visible, ControlsOn and Included flags; line points and mount
// rectangles keep their values. With the contour emptied, UpdateHandRegion leaves an empty region
// that is not stale.
void PalmModel::ResetModelDefaults() {
    for (int i = 0; i < LineCount; ++i) {
        ModelLine& l = Lines[static_cast<size_t>(i)];
        l.Color = DefaultLineColor(i);
        l.Visible = true;
        l.ControlsOn = false;
        l.Included = false;
    }
    for (int i = 0; i < MountCount; ++i) {
        ModelMount& m = Mounts[static_cast<size_t>(i)];
        m.Color = DefaultMountColor(i);
        m.Visible = true;
        m.ControlsOn = false;
    }
    UserLines.clear();
    HandContour.clear();
    UpdateHandRegion();
}

// Lines that are not optional always count as present; optional ones only when Included.
bool PalmModel::LinePresent(int line) const {
    if (line < 0 || line >= LineCount)
        return false;
    return !LineIsOptional(line) || Lines[static_cast<size_t>(line)].Included;
}

std::array<TMount, MountCount> PalmModel::BuildMountList() const {
    std::array<TMount, MountCount> list;
    for (size_t i = 0; i < list.size(); ++i) {
        list[i].Rect = Mounts[i].Rect;
        list[i].Name = GetTerm(QLatin1String(MountNameKeys[i]), QLatin1String(MountFallbackNames[i]));
        list[i].Visible = Mounts[i].Visible;
        list[i].ControlsOn = Mounts[i].ControlsOn;
        list[i].Color = Mounts[i].Color;
    }
    return list;
}

std::array<TLine, LineCount> PalmModel::BuildLineList() const {
    std::array<TLine, LineCount> list;
    for (size_t i = 0; i < list.size(); ++i) {
        list[i].Points = Lines[i].Points;
        list[i].Name = GetTerm(QLatin1String(LineNameKeys[i]), QLatin1String(LineFallbackNames[i]));
        list[i].Visible = Lines[i].Visible;
        list[i].ControlsOn = Lines[i].ControlsOn;
        list[i].Present = LinePresent(static_cast<int>(i));
        list[i].Optional = LineIsOptional(static_cast<int>(i));
        list[i].Color = Lines[i].Color;
    }
    return list;
}

std::array<FingerPair, 4> PalmModel::BuildFingerList() const {
    return {FingerPair{LittleTip, LittleBase}, FingerPair{RingTip, RingBase},
            FingerPair{MiddleTip, MiddleBase}, FingerPair{IndexTip, IndexBase}};
}

std::array<QPoint, 12> PalmModel::BuildLandmarks() const {
    return {TopPoint,    LeftPoint, BottomPoint,  RightPoint, LeftValley1,  LeftTip1,
            LeftValley2, LeftTip2,  RightValley1, RightTip1,  RightValley2, RightTip2};
}

// Checks only the end points p[0] and p[3] of each present line, against the left and right
// extremes and the top; control points and the bottom limit are not tested.
bool PalmModel::ModelIsPlausible() const {
    if (!(BottomPoint.y() > TopPoint.y() && LeftPoint.x() < RightPoint.x()))
        return false;
    for (int i = 0; i < LineCount; ++i) {
        if (!LinePresent(i))
            continue;
        const BezierPoints& p = Lines[static_cast<size_t>(i)].Points;
        for (const QPoint& end : {p[0], p[3]}) {
            if (end.x() < LeftPoint.x() || end.x() > RightPoint.x() || end.y() < TopPoint.y())
                return false;
        }
    }
    return true;
}

void PalmModel::UpdateHandRegion() {
    handRegion_ = QRegion();
    // Clears now and defers the polygon build to HandRegion, so several contour edits cost one
    // build.
    handRegionStale_ = ContourCount() > 3; // a point or a line has no inside
}

// Runs in a const method, so handRegion_ and handRegionStale_ are written through the cache here.
const QRegion& PalmModel::HandRegion() const {
    if (handRegionStale_) {
        handRegionStale_ = false;
        handRegion_ =
            QRegion(QPolygon(QList<QPoint>(HandContour.begin(), HandContour.end())), Qt::WindingFill);
    }
    return handRegion_;
}

bool PalmModel::IsInsideHand(int x, int y) const {
    // Answers without building the region when the outline cannot enclose anything, matching the
    // threshold in UpdateHandRegion.
    if (ContourCount() <= 3)
        return false;
    return HandRegion().contains(QPoint(x, y));
}

} // namespace lino
