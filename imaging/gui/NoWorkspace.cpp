#include "ImagingGui.h"

namespace lino {

// Without the workspace library the second confirmation and the work files go nowhere.
bool LinkImagingToWorkspace() {
    return false;
}

} // namespace lino
