#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvane {

// One of our pictures drawn at one size: size x size premultiplied ARGB32
// pixels, row by row. Generated at build time from resources/icons/.
struct PictureData {
    const char* name;
    int size;
    const std::uint32_t* pixels;
};

extern const PictureData kPictureData[];
extern const std::size_t kPictureDataCount;

} // namespace quorvane
