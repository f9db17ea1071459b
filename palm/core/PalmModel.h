#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QString>

#include <array>
#include <vector>

namespace lino {

// The nine principal palm lines, in the order used by every list, the work file
// and the palm objects window.
enum PalmLine : int {
    LifeLine = 0,
    HeadLine = 1,
    HeartLine = 2,
    SunLine = 3,
    MercuryLine = 4,
    DestinyLine = 5,
    BeltVenusLine = 6,
    DifficultiesLine = 7,
    VoluptuousnessLine = 8,
};
constexpr int LineCount = 9;
// Lines 0 to 2 are the main lines (always present); 3 to 8 are optional.
constexpr bool LineIsOptional(int line) {
    return line >= SunLine;
}

// The seven mounts, in list order.
enum PalmMount : int {
    MercuryMount = 0,
    SunMount = 1,
    SaturnMount = 2,
    JupiterMount = 3,
    MarsMount = 4,
    LunaMount = 5,
    VenusMount = 6,
};
constexpr int MountCount = 7;

// Term keys of the display names.
extern const std::array<const char*, LineCount> LineNameKeys;
extern const std::array<const char*, MountCount> MountNameKeys;
QColor DefaultLineColor(int line);
QColor DefaultMountColor(int mount);
// Navy: the colour of every new or loaded user line.
QColor DefaultUserLineColor();

// Four Bezier control points P0 (start), P1, P2, P3 (end), in image pixels.
using BezierPoints = std::array<QPoint, 4>;

// An axis-aligned rectangle with explicit edges (a mount is the ellipse inscribed in it).
// Degenerate rectangles (Right < Left) are stored as computed.
struct PalmRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const PalmRect&, const PalmRect&) = default;
};

// True when image point (x, y) lies inside the ellipse inscribed in `rect`: with
// cx = (L+R)/2, cy = (T+B)/2, a = (R-L)/2, b = (B-T)/2, the point is inside when
// ((x + 0.5 - cx)/a)^2 + ((y + 0.5 - cy)/b)^2 < 1. A rectangle with R <= L or
// B <= T contains nothing. Used by the reading and the editing alike.
bool PointInMountEllipse(const PalmRect& rect, int x, int y);
// Left <= x < Right and Top <= y < Bottom.
bool PointInMountRect(const PalmRect& rect, int x, int y);

// A principal line as the model keeps it.
struct ModelLine {
    BezierPoints Points{};
    bool Visible = true;
    bool ControlsOn = false;
    bool Included = false; // optional lines only: the user declared that the hand has it
    QColor Color;
};

// A mount as the model keeps it.
struct ModelMount {
    PalmRect Rect;
    bool Visible = true;
    bool ControlsOn = false;
    QColor Color;
};

// A line drawn by the user; listed as the term "UserLinesName" + " " + 1-based position.
struct TUserLine {
    BezierPoints Points{};
    bool Visible = true;
    bool ControlsOn = false;
    QColor Color = DefaultUserLineColor();
    friend bool operator==(const TUserLine&, const TUserLine&) = default;
};
QString UserLineName(int position); // position counted from 0

// Derived list records (rebuilt from the model on every paint, list or render).
struct TMount {
    PalmRect Rect;
    QString Name;
    bool Visible = true;
    bool ControlsOn = false;
    QColor Color;
};

struct TLine {
    BezierPoints Points{};
    QString Name;
    bool Visible = true;
    bool ControlsOn = false;
    bool Present = false;  // true for the main lines; the Included flag for optional lines
    bool Optional = false; // false for lines 0 to 2, true for 3 to 8
    QColor Color;
};

struct FingerPair {
    QPoint Tip;
    QPoint Base;
};

// The 47 reading signs R1 to R47, all false at start.
struct ReadingSigns {
    static constexpr int Count = 47;
    std::array<bool, Count> R{}; // R[0] is sign R1

    // n counted from 1 (R1 .. R47); out-of-range numbers read false and are not written.
    bool get(int n) const { return n >= 1 && n <= Count && R[static_cast<size_t>(n - 1)]; }
    void set(int n, bool value) {
        if (n >= 1 && n <= Count)
            R[static_cast<size_t>(n - 1)] = value;
    }
    void reset() { R.fill(false); }
    bool any() const;
    friend bool operator==(const ReadingSigns&, const ReadingSigns&) = default;
};

// The hand the program is working on. Coordinates are integer pixels of PalmImage,
// origin top-left, Y downwards.
class PalmModel {
public:
    // Room of HandContour: indices 0 to 10000. A longer outline fails the analysis.
    static constexpr int ContourCapacity = 10001;

    PalmModel();

    // Images.
    QImage PalmImage;     // the fitted hand picture (32-bit), stored as "hand.bmp"
    QImage SmoothedImage; // its smoothed copy with a two-pixel black frame
    QImage MaskedHand;    // PalmImage cut out along the outline (built by the workspace)
    QImage Wallpaper;     // workspace background picture

    // Outline: boundary pixels in tracing order; the first point is also the last.
    std::vector<QPoint> HandContour;
    int ContourCount() const { return static_cast<int>(HandContour.size()); }
    // Winding-rule polygon region of all outline points; empty unless
    // ContourCount() > 3. Built on first use after UpdateHandRegion().
    const QRegion& HandRegion() const;

    // Outline landmarks and their indices in HandContour.
    QPoint TopPoint, LeftPoint, BottomPoint, RightPoint;
    int TopPointIdx = -1, LeftPointIdx = -1, BottomPointIdx = -1, RightPointIdx = -1;
    QPoint LeftValley1, LeftTip1, LeftValley2, LeftTip2;
    int LeftValley1Idx = -1, LeftTip1Idx = -1, LeftValley2Idx = -1, LeftTip2Idx = -1;
    QPoint RightValley1, RightTip1, RightValley2, RightTip2;
    int RightValley1Idx = -1, RightTip1Idx = -1, RightValley2Idx = -1, RightTip2Idx = -1;

    // Hand orientation and finger spread.
    bool ThumbOnLeft = true;
    bool SpreadA = false;
    bool SpreadB = false;
    bool SpreadC = false;

    // Finger key points; MiddleTip is always TopPoint. The tip indices are the
    // outline indices of the landmarks the tips were taken from.
    QPoint IndexTip, MiddleTip, RingTip, LittleTip;
    int IndexTipIdx = -1, MiddleTipIdx = -1, RingTipIdx = -1, LittleTipIdx = -1;
    QPoint IndexBase, MiddleBase, RingBase, LittleBase;

    // Principal lines (PalmLine order) and mounts (PalmMount order).
    std::array<ModelLine, LineCount> Lines;
    std::array<ModelMount, MountCount> Mounts;

    std::vector<TUserLine> UserLines;

    ReadingSigns Signs;

    // Default colours, Visible true, ControlsOn false, Included false, no user
    // lines, empty outline.
    void ResetModelDefaults();

    // Derived lists; names are looked up as terms on every call.
    std::array<TMount, MountCount> BuildMountList() const;
    std::array<TLine, LineCount> BuildLineList() const;
    // Little, ring, middle, index.
    std::array<FingerPair, 4> BuildFingerList() const;
    // TopPoint, LeftPoint, BottomPoint, RightPoint, LeftValley1, LeftTip1,
    // LeftValley2, LeftTip2, RightValley1, RightTip1, RightValley2, RightTip2.
    std::array<QPoint, 12> BuildLandmarks() const;

    // Main lines count as always included.
    bool LinePresent(int line) const;

    // BottomPoint below TopPoint, LeftPoint left of RightPoint, and every present
    // line starts and ends within [LeftPoint.X, RightPoint.X] and at or below TopPoint.
    bool ModelIsPlausible() const;

    // Makes HandRegion follow HandContour (winding rule); no region for 3 points or fewer.
    void UpdateHandRegion();

    // Point-in-region test against HandRegion (false when there is no region).
    bool IsInsideHand(int x, int y) const;

private:
    mutable QRegion handRegion_;
    mutable bool handRegionStale_ = false;
};

} // namespace lino
