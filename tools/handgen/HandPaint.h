#pragma once

// The hand painter of linoscope-handgen, shared by the model pictures and the photo
// scenes. Hand coordinates: a left hand seen from the palm side, x to the right, y up
// from the centre of the wrist, unit = hand length (wrist to middle fingertip).

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QSize>
#include <QTransform>

#include <array>
#include <cstdint>

namespace handgen {

// Fingers held together, spread as in a relaxed open hand, or stretched wide apart.
enum class Pose { Closed, Spread, Wide };

struct HandSpec {
    const char* file;
    const char* title;
    bool right; // right hand: the thumb on the picture's right
    Pose pose;
    double tilt;       // degrees the whole hand is turned (positive clockwise on screen)
    double axisOffset; // horizontal offset of the wrist from the picture centre, in picture widths
    QColor skin;
    QColor background;
    uint32_t seed;
};

// Where the hand stands and what lies behind it. Without a placement the hand fills
// the picture as in the model pictures, on the model's plain background.
struct Placement {
    double length;   // wrist to middle fingertip, in picture pixels
    QPointF wrist;   // centre of the wrist, in picture pixels
    QImage backdrop; // the wall behind the hand, of the picture's size; null: plain background
};

enum Digit { Thumb, Index, Middle, Ring, Little };

struct Painted {
    QImage photo;
    QPointF middleTip;           // reference point of the first marker
    QPointF wrist;               // reference point of the second marker
    std::array<QPointF, 5> tips; // by Digit, the outermost point of each tip
    QPainterPath outline;        // hand and forearm in picture pixels
    QTransform toPic;            // hand coordinates to picture pixels
};

// Hand coordinates to picture pixels for the hand `model`, placed as `place` says (or as the
// model pictures).
QTransform HandTransform(const HandSpec& model, QSize size, const Placement* place = nullptr);
// Hand and forearm in picture pixels.
QPainterPath HandOutline(Pose pose, const QTransform& toPic);
// The palm and forearm alone, in hand coordinates.
QPainterPath PalmOutline();
// The outermost point of each fingertip and of the thumb, in picture pixels.
std::array<QPointF, 5> FingerTips(Pose pose, const QTransform& toPic);
Painted PaintHand(const HandSpec& model, QSize size, const Placement* place = nullptr);

} // namespace handgen
