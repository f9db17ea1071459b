#pragma once
#include "imaging/jpeg/Jpeg.h" // IWYU pragma: export
