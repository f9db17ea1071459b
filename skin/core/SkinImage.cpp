#include "skin/core/SkinImage.h"
