#include "Numeric.h"

#include <cfenv>
#include <climits>
#include <cmath>

namespace lino {

int rnd(Real v) {
    // nearbyintl rounds in the current mode; the program never changes it from
    // round-to-nearest-even, so halves go to the even neighbour.
    if (std::isnan(v))
        return 0;
    const Real r = nearbyintl(v);
    if (r >= static_cast<Real>(INT_MAX))
        return INT_MAX;
    if (r <= static_cast<Real>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(r);
}

int Dist(QPoint a, QPoint b) {
    const long long dx = static_cast<long long>(a.x()) - b.x();
    const long long dy = static_cast<long long>(a.y()) - b.y();
    return rnd(sqrtl(static_cast<Real>(dx * dx + dy * dy)));
}

} // namespace lino
