#pragma once

#include "palm/core/PalmModel.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <array>
#include <vector>

namespace lino {

// The part of the palm model a work file stores, in the order of "ListFile.txt".
struct WorkGeometry {
    // IndexTip, MiddleTip, RingTip, LittleTip, IndexBase, MiddleBase, RingBase, LittleBase.
    std::array<QPoint, 8> fingers{};
    // Mercury, Sun, Saturn, Jupiter, Mars, Luna, Venus.
    std::array<PalmRect, 7> mounts{};
    // The nine principal lines in line order, P0..P3.
    std::array<std::array<QPoint, 4>, 9> lines{};
    // Included flags of the six optional lines (Sun .. Voluptuousness).
    std::array<bool, 6> included{};
    std::vector<std::array<QPoint, 4>> userLines;

    bool operator==(const WorkGeometry&) const = default;
};

WorkGeometry GeometryOf(const PalmModel& model);
// Overwrites key points, mounts, lines and Included flags, and appends the user
// lines (visible, without handles, navy) to the model's list.
void ApplyGeometry(PalmModel& model, const WorkGeometry& geometry);

// The text lines of "ListFile.txt" for the geometry (without line ends).
QStringList BuildListFile(const WorkGeometry& geometry);
QStringList BuildListFile(const PalmModel& model);
// The stream content: every line followed by one carriage return.
QByteArray ListFileBytes(const QStringList& lines);

// Splits stream content into lines at carriage return, line feed or both
// (CR LF counts as one line end). A final line end adds no empty line.
QStringList SplitListFileLines(const QByteArray& content);

// The geometry read from the text lines, or what is wrong with the text.
struct [[nodiscard]] ListFileResult {
    WorkGeometry geometry;
    QString error; // names the line and field at fault; empty when the text was read
    bool ok() const { return error.isEmpty(); }
};

// Reads the geometry from the text lines. Fails, naming the line and field, when
// a line is missing or a field is not a decimal integer.
ListFileResult ParseListFile(const QStringList& lines);
// Parses and applies to the model (the model is untouched when parsing fails).
ListFileResult ParseListFile(const QStringList& lines, PalmModel& model);

} // namespace lino
