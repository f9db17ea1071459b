#pragma once

// ImageMagick's decoder, kept apart from Qt headers.
#include <cstddef>
#include <string>
#include <vector>

void MagickStart(const char* argv0);
// Decodes a picture file held in memory and exports its pixels as BGRA bytes;
// returns the number of pixels (0 on failure).
std::size_t MagickDecodeToBgra(const std::string& file, std::vector<unsigned char>& pixels);
