#include "skin/core/InterfaceInfo.h"
