// libFuzzer entry point: the recipe reader on arbitrary bytes. Besides memory errors and undefined
// behaviour (caught by the sanitizers), it aborts when a returned record breaks what the reader
// promises: complete, in range, and the same on a second read.
#include "FuzzRequire.h"
#include "recipe/OMRecipeJPEG.h"

#include <cstdint>
#include <cstdlib>
#include <span>

using mirvak::fuzz::require;

namespace {

using mirvak::OMRecipeJPEG;

bool inRange(int64_t value, int64_t low, int64_t high)
{
    return value >= low && value <= high;
}

// Every value the reader keeps was a 16-bit value in the file.
bool isShort(int64_t value)
{
    return inRange(value, -32768, 65535);
}

void checkRecord(const OMRecipeJPEG &r)
{
    require(!r.pictureMode.empty() && r.pictureMode.size() <= 64);
    for (int64_t mode : r.pictureMode)
        require(isShort(mode));
    const int64_t mode = r.pictureMode.front();
    const bool colour = mode == 9 || mode == 10 || mode == 11 || mode == 17;
    const bool monochrome = mode == 12 || mode == 13 || mode == 14 || mode == 18;
    require(colour || monochrome);

    if (colour) {
        require(r.colors.size() == 12 && !r.monochrome);
        for (size_t j = 0; j < r.colors.size(); ++j)
            require(r.colors[j].index == int64_t(j) && inRange(r.colors[j].value, -5, 5));
    } else {
        require(r.colors.empty() && r.monochrome);
        require(isShort(r.monochrome->filter) && isShort(r.monochrome->strength) &&
                isShort(r.monochrome->grain));
        require(!r.monochrome->color || isShort(*r.monochrome->color));
    }
    require(inRange(r.tone.highlight, -7, 7) && inRange(r.tone.shadow, -7, 7) &&
            inRange(r.tone.midtone, -7, 7));
    require(inRange(r.contrast, -2, 2) && inRange(r.sharpness, -2, 2) && isShort(r.shading));
    if (r.whiteBalance) {
        require(isShort(r.whiteBalance->mode) && isShort(r.whiteBalance->kelvin));
        require(!r.whiteBalance->bracket.empty() && r.whiteBalance->bracket.size() <= 64);
        for (int64_t value : r.whiteBalance->bracket)
            require(isShort(value));
    }
    require(r.parserVersion == QLatin1String(OMRecipeJPEG::kParserVersion));
    require(!r.toJson().isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    const auto first = OMRecipeJPEG::fromData(bytes);
    const auto second = OMRecipeJPEG::fromData(bytes);
    require(first.ok() == second.ok());
    if (!first.ok()) {
        require(first.error() == second.error());
        require(first.error() != OMRecipeJPEG::Failure::unsupportedTransfer);
        return 0;
    }
    checkRecord(first.value());
    require(first.value() == second.value());
    return 0;
}
