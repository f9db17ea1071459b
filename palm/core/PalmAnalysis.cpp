#include "PalmAnalysis.h"

namespace lino {} // namespace lino
