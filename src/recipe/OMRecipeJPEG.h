#pragma once
// The colour recipe that an OM SYSTEM / Olympus camera stores in the camera-settings directory of
// its JPEG maker note, read straight from the file's bytes.
//
// fromData() is a pure function: no files, no shared state, no logging; any thread may call it.
// It returns a complete record or exactly one failure, never a partial record.

#include "platform/JpegSegmentWalker.h"
#include "platform/Result.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mirvak {

struct OMRecipeJPEG {
    struct Hue {
        int64_t index = 0; // 0...11
        int64_t value = 0; // -5...5
        bool operator==(const Hue &) const = default;
    };

    struct Tone {
        int64_t highlight = 0; // each -7...7
        int64_t shadow = 0;
        int64_t midtone = 0;
        bool operator==(const Tone &) const = default;
    };

    struct Mono {
        int64_t filter = 0;
        int64_t strength = 0;
        int64_t grain = 0;
        std::optional<int64_t> color; // toning colour; absent without its tag
        bool operator==(const Mono &) const = default;
    };

    struct WB {
        int64_t mode = 0;
        int64_t kelvin = 0;
        std::vector<int64_t> bracket; // 1 to 64 values
        bool operator==(const WB &) const = default;
    };

    enum class Failure {
        notJPEG,
        missingRecipe,
        invalidMetadata,
        unsupportedTransfer, // only the camera-settings conversion reports it
    };

    static constexpr int64_t kMaximumDataSize = 30'000'000;
    // How the reader walks the header: fill bytes are skipped, every marker but SOS and EOI has a
    // length, and any byte that breaks the structure is malformed. JpegHeadReader walks the same way.
    static constexpr JpegSegmentWalker::Rules kHeaderRules{
        .fillBytes = JpegSegmentWalker::Rules::FillBytes::skip,
        .zeroMarkerIsMalformed = false,
        .standaloneMarkers = false,
        .strayBytesEndHeader = false,
    };
    static constexpr const char *kParserVersion = "om-system-1";

    std::vector<int64_t> pictureMode; // 1 to 64 values; the first decides colour or monochrome
    std::vector<Hue> colors;          // 12 entries in colour modes, empty in monochrome modes
    Tone tone;
    int64_t contrast = 0;  // -2...2
    int64_t sharpness = 0; // -2...2
    int64_t shading = 0;
    std::optional<Mono> monochrome; // monochrome modes only
    std::optional<WB> whiteBalance; // only when all three white-balance tags exist
    QString parserVersion = QString::fromLatin1(kParserVersion);

    bool operator==(const OMRecipeJPEG &) const = default;

    // Reads the recipe from a whole JPEG file's bytes.
    static Result<OMRecipeJPEG, Failure> fromData(std::span<const uint8_t> data);

    // The record's JSON form: keys are the field names; absent optionals are left out.
    QJsonObject toJson() const;
};

// The enum case's name ("notJPEG", ...), for tools and test output.
const char *failureName(OMRecipeJPEG::Failure failure);

} // namespace mirvak
