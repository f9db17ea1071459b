#pragma once

// The compound file layer is base/compound's; this path still resolves for files
// that include it from here.
#include "base/compound/CompoundFile.h"
