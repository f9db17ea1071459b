#pragma once

#include <QPoint>

namespace lino {

// Arithmetic of the palm analysis and the picture fitting. Products, quotients,
// square roots and comparisons with decimal factors are computed in 80-bit
// extended precision (long double on x86-64, literals written with an L suffix)
// and rounded with rnd: some exact halves round the other way in double.
using Real = long double;

// Nearest integer, a half going to the even neighbour (rnd(2.5) = 2, rnd(3.5) = 4).
int rnd(Real v);
// Integer division truncating toward zero. Outside namespace lino write lino::div:
// with "using namespace lino" a bare div(int, int) is ambiguous with std's div.
constexpr int div(int a, int b) {
    return a / b;
}
// rnd of the Euclidean distance of two integer points, from the integer sum of squares.
int Dist(QPoint a, QPoint b);

} // namespace lino
