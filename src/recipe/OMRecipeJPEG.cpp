/*
 * Reads a camera recipe out of a JPEG's bytes by going down through nested structures: the JPEG
 * segments, the Exif block, the maker note, and the camera-settings IFD inside it. Each step hands
 * the next a narrower view or a reader, and the values are checked before the recipe is returned.
 * A step that fails throws, and fromData() turns that into a returned failure. In general, an
 * absent structure means missingRecipe and a broken or contradictory one means invalidMetadata.
 * The end of the file turns a recipe into JSON and failures into names.
 */
#include "recipe/OMRecipeJPEG.h"

#include "platform/JpegSegmentWalker.h"
#include "platform/TiffReader.h"
#include "recipe/ColorRecipeSettings.h"

#include <QJsonArray>

#include <algorithm>
#include <array>

namespace mirvak {
namespace {

using Failure = OMRecipeJPEG::Failure;

// Thrown inside the reader only; fromData() turns it into its result.
struct ReadFailure {
    Failure failure;
};

// Being noreturn, it lets callers use a pointer or optional right after the check that calls it,
// with no else branch.
[[noreturn]] void failWith(Failure failure)
{
    throw ReadFailure{failure};
}

// Tags of IFD0, the Exif IFD, the maker-note IFD and its camera-settings IFD.
constexpr uint16_t kExifIfdPointer = 0x8769;
constexpr uint16_t kMakerNote = 0x927C;
constexpr uint16_t kCameraSettingsPointer = 0x2020;
constexpr uint16_t kPictureMode = 0x0520;
constexpr uint16_t kHues = 0x0539;
constexpr uint16_t kToneList = 0x052E;
constexpr uint16_t kContrast = 0x0523;
constexpr uint16_t kSharpness = 0x0524;
constexpr uint16_t kShading = 0x053A;
// The settings hold contrast and sharpness a second time under these two tags.
// checkContrastAndSharpness() requires both copies to agree.
constexpr uint16_t kContrastCheck = 0x0505;
constexpr uint16_t kSharpnessCheck = 0x0506;
constexpr uint16_t kMonochrome = 0x0537;
constexpr uint16_t kGrain = 0x0538;
constexpr uint16_t kToningColor = 0x053B;
constexpr uint16_t kWhiteBalanceMode = 0x0500;
constexpr uint16_t kWhiteBalanceKelvin = 0x0501;
constexpr uint16_t kWhiteBalanceBracket = 0x0502;

// Tone-list keys, as signed 16-bit values (0x8301, 0x8302, 0x8303).
constexpr int64_t kHighlightKey = -31999;
constexpr int64_t kShadowKey = -31998;
constexpr int64_t kMidtoneKey = -31997;

// The closing zero is part of both headers, so a longer word that merely begins the same way does
// not match.
constexpr std::array<uint8_t, 10> kOmSystemHeader = {'O', 'M', ' ', 'S', 'Y', 'S', 'T', 'E', 'M', 0};
constexpr std::array<uint8_t, 8> kOlympusHeader = {'O', 'L', 'Y', 'M', 'P', 'U', 'S', 0};

template <size_t N>
bool hasPrefix(std::span<const uint8_t> bytes, int64_t position, const std::array<uint8_t, N> &prefix)
{
    // Comparing the bytes left with N, instead of adding N to the position, keeps a large position
    // from overflowing. Too few bytes means no match.
    if (position < 0 || int64_t(bytes.size()) - position < int64_t(N))
        return false;
    return std::equal(prefix.begin(), prefix.end(), bytes.begin() + position);
}

// This list and the monochrome one do not overlap. A mode in neither makes readSettings() report
// missingRecipe.
bool isColourMode(int64_t mode)
{
    return mode == 9 || mode == 10 || mode == 11 || mode == 17;
}

bool isMonochromeMode(int64_t mode)
{
    return mode == 12 || mode == 13 || mode == 14 || mode == 18;
}

bool inRange(int64_t value, int64_t low, int64_t high)
{
    return value >= low && value <= high;
}

// The file as a whole: not too large, and starting like a JPEG.
void checkFileShape(std::span<const uint8_t> data)
{
    // Size is tested first, so an oversized input gives invalidMetadata even when it is not a
    // JPEG.
    if (int64_t(data.size()) > OMRecipeJPEG::kMaximumDataSize)
        failWith(Failure::invalidMetadata);
    if (data.size() < 5 || !JpegSegmentWalker::startsWithImageMarker(data))
        failWith(Failure::notJPEG);
}

// Walks the JPEG segments up to the scan and returns the TIFF block of the one Exif APP1 segment.
std::span<const uint8_t> findExifBlock(std::span<const uint8_t> data)
{
    // JpegHeadReader walks with these same rules to decide how much of a file to load. Both must
    // keep using them, or the loaded head could end before the bytes needed here.
    JpegSegmentWalker walker(data, OMRecipeJPEG::kHeaderRules);
    std::optional<std::span<const uint8_t>> exif;
    while (const std::optional<JpegSegmentWalker::Segment> segment = walker.next()) {
        // APP1 also carries other data, such as XMP, so the marker alone is not enough.
        if (segment->marker != JpegSegmentWalker::kApp1 ||
            !walker.payloadStartsWith(*segment, kExifIdentifier))
            continue;
        // A second Exif segment is an error; neither the first nor the last one wins.
        if (exif)
            failWith(Failure::invalidMetadata);
        // Cutting off the identifier makes position 0 the start of the TIFF header, which its
        // internal offsets count from.
        exif = walker.payloadOf(*segment).subspan(sizeof kExifIdentifier);
    }
    // Tested before the missing Exif block, so a broken segment chain gives invalidMetadata
    // whether or not Exif was found.
    if (walker.end() == JpegSegmentWalker::End::malformed)
        failWith(Failure::invalidMetadata);
    if (!exif)
        failWith(Failure::missingRecipe);
    return *exif;
}

// The maker note's bytes, reached from IFD0 through the Exif IFD.
std::span<const uint8_t> findMakerNote(std::span<const uint8_t> exifBlock)
{
    const TiffReader exif(exifBlock, 0);
    // A TIFF header is the byte order in bytes 0 and 1, the number 42 at 2, and the offset of the
    // first IFD at 4.
    if (exif.u16(2) != 42)
        failWith(Failure::invalidMetadata);
    const auto ifd0 = exif.entries(exif.u32(4));

    const TiffReader::Entry *exifPointer = TiffReader::find(kExifIfdPointer, ifd0);
    if (!exifPointer)
        failWith(Failure::missingRecipe);
    // An IFD entry has a 2-byte tag, a 2-byte type and a 4-byte count, so its value, here the
    // offset of the Exif IFD, starts 8 bytes in.
    const auto exifIfd = exif.entries(exif.u32(exifPointer->entry + 8));

    const TiffReader::Entry *makerNoteEntry = TiffReader::find(kMakerNote, exifIfd);
    if (!makerNoteEntry)
        failWith(Failure::missingRecipe);
    return exifBlock.subspan(size_t(makerNoteEntry->offset), size_t(makerNoteEntry->size));
}

// The camera-settings IFD of an OM SYSTEM or Olympus maker note, with the reader of its bytes.
struct CameraSettings {
    // The entries hold positions within this reader's bytes, so the two are kept together.
    TiffReader maker;
    std::vector<TiffReader::Entry> entries;
};

CameraSettings findCameraSettings(std::span<const uint8_t> makerNote)
{
    int64_t byteOrderMark = 0;
    int64_t firstIfd = 0;
    // The minimum sizes leave room for the 2-byte entry count of the first IFD: 16 + 2 = 18 here
    // and 12 + 2 = 14 for the other header.
    if (makerNote.size() >= 18 && hasPrefix(makerNote, 0, kOmSystemHeader)) {
        byteOrderMark = 12;
        firstIfd = 16;
    } else if (makerNote.size() >= 14 && hasPrefix(makerNote, 0, kOlympusHeader)) {
        byteOrderMark = 8;
        firstIfd = 12;
    } else {
        failWith(Failure::missingRecipe);
    }

    const TiffReader maker(makerNote, byteOrderMark);
    // The first IFD sits at a fixed position, so it is passed directly; the settings IFD below is
    // reached through a stored pointer.
    const auto makerIfd = maker.entries(firstIfd);
    const TiffReader::Entry *settingsPointer = TiffReader::find(kCameraSettingsPointer, makerIfd);
    if (!settingsPointer)
        failWith(Failure::missingRecipe);
    return CameraSettings{maker, maker.entries(maker.u32(settingsPointer->entry + 8))};
}

// The twelve hues after their range (-5, 5), each within it.
void checkHues(const std::vector<int64_t> &hues)
{
    if (hues.size() != 14 || hues[0] != -5 || hues[1] != 5)
        failWith(Failure::invalidMetadata);
    // Starts at 2 because the first two values are the range. The value at 2 becomes hue 0 and the
    // one at 13 becomes hue 11.
    for (size_t j = 2; j < 14; ++j) {
        if (!inRange(hues[j], -5, 5))
            failWith(Failure::invalidMetadata);
    }
}

// Contrast and sharpness within -2...2 and equal to their check values, one shading value.
void checkContrastAndSharpness(const CameraSettings &settings, const OMRecipeJPEG &recipe,
                               const std::vector<int64_t> &shading)
{
    if (!inRange(recipe.contrast, -2, 2) || !inRange(recipe.sharpness, -2, 2) || shading.size() != 1)
        failWith(Failure::invalidMetadata);
    // For example, a contrast of 1 with a check value of 2 fails, although both are in range.
    if (settings.maker.shorts(kContrastCheck, settings.entries).front() != recipe.contrast)
        failWith(Failure::invalidMetadata);
    if (settings.maker.shorts(kSharpnessCheck, settings.entries).front() != recipe.sharpness)
        failWith(Failure::invalidMetadata);
}

OMRecipeJPEG::Mono readMonochrome(const CameraSettings &settings)
{
    const auto mono = settings.maker.shorts(kMonochrome, settings.entries);
    const auto grain = settings.maker.shorts(kGrain, settings.entries);
    // Values 0 and 3 are used below, so at least four are needed. Their ranges are not checked.
    if (mono.size() < 4)
        failWith(Failure::invalidMetadata);
    OMRecipeJPEG::Mono record{mono[0], mono[3], grain[0], std::nullopt};
    // A missing toning colour is allowed and leaves the field empty.
    if (TiffReader::find(kToningColor, settings.entries))
        record.color = settings.maker.shorts(kToningColor, settings.entries).front();
    return record;
}

// The white balance, only when all three of its tags are present.
std::optional<OMRecipeJPEG::WB> readWhiteBalance(const CameraSettings &settings)
{
    const auto &entries = settings.entries;
    // A partial white balance counts as none, and the recipe is still read.
    if (!TiffReader::find(kWhiteBalanceMode, entries) || !TiffReader::find(kWhiteBalanceKelvin, entries) ||
        !TiffReader::find(kWhiteBalanceBracket, entries))
        return std::nullopt;
    OMRecipeJPEG::WB whiteBalance;
    whiteBalance.mode = settings.maker.shorts(kWhiteBalanceMode, entries).front();
    whiteBalance.kelvin = settings.maker.shorts(kWhiteBalanceKelvin, entries).front();
    whiteBalance.bracket = settings.maker.shorts(kWhiteBalanceBracket, entries);
    return whiteBalance;
}

// The list holds groups of four: key, level, lowest and highest level. With -31999, 2, -7, 7 the
// highlight level is 2. The keys come from signed 16-bit reading: 0x8301 is 33537, and 33537 -
// 65536 = -31999. They lie far outside -7 to 7, so a valid level or limit is not taken for a key.
int64_t toneLevel(int64_t key, const std::vector<int64_t> &tones)
{
    const auto it = std::find(tones.begin(), tones.end(), key);
    if (it == tones.end())
        failWith(Failure::invalidMetadata);
    const size_t i = size_t(it - tones.begin());
    // The length test must come first, as it guards the indexing after it. In a list of 12 a key
    // at 8 passes, since 8 + 3 = 11; in a list of 11 it fails.
    if (i + 3 >= tones.size() || tones[i + 2] != -7 || tones[i + 3] != 7 || !inRange(tones[i + 1], -7, 7))
        failWith(Failure::invalidMetadata);
    return tones[i + 1];
}

// The recipe's fields from the camera-settings IFD; a picture mode that is neither a colour nor a
// monochrome mode holds no recipe.
OMRecipeJPEG readSettings(const CameraSettings &settings)
{
    const TiffReader &maker = settings.maker;
    OMRecipeJPEG recipe;
    recipe.pictureMode = maker.shorts(kPictureMode, settings.entries);
    // The first value alone decides the kind of recipe. It is tested before the other tags are
    // read, so a mode without a recipe gives missingRecipe whatever state they are in.
    const int64_t mode = recipe.pictureMode.front();
    const bool monochrome = isMonochromeMode(mode);
    if (!monochrome && !isColourMode(mode))
        failWith(Failure::missingRecipe);

    const auto hues = maker.shorts(kHues, settings.entries);
    const auto tones = maker.shorts(kToneList, settings.entries);
    recipe.contrast = maker.shorts(kContrast, settings.entries).front();
    recipe.sharpness = maker.shorts(kSharpness, settings.entries).front();
    const auto shading = maker.shorts(kShading, settings.entries);
    // The hues are checked for monochrome modes too, although they are then not stored.
    checkHues(hues);
    checkContrastAndSharpness(settings, recipe, shading);

    if (monochrome)
        recipe.monochrome = readMonochrome(settings);
    recipe.whiteBalance = readWhiteBalance(settings);
    if (!monochrome) {
        recipe.colors.reserve(12);
        for (int64_t j = 0; j < 12; ++j)
            recipe.colors.push_back({j, hues[size_t(j) + 2]});
    }
    recipe.tone.highlight = toneLevel(kHighlightKey, tones);
    recipe.tone.shadow = toneLevel(kShadowKey, tones);
    recipe.tone.midtone = toneLevel(kMidtoneKey, tones);
    // checkContrastAndSharpness() has already made sure there is exactly one shading value.
    recipe.shading = shading.front();
    return recipe;
}

OMRecipeJPEG readRecipe(std::span<const uint8_t> data)
{
    checkFileShape(data);
    const std::span<const uint8_t> exifBlock = findExifBlock(data);
    // Malformed structures from here on are invalid metadata; absent ones mean no recipe.
    try {
        // The calls run from the innermost outwards. A ReadFailure thrown by one of them is not
        // caught here, so missingRecipe reaches fromData() unchanged.
        return readSettings(findCameraSettings(findMakerNote(exifBlock)));
    } catch (const TiffReader::Malformed &) {
        failWith(Failure::invalidMetadata);
    }
}

} // namespace

// Only ReadFailure becomes a returned failure; other exceptions, such as running out of memory,
// pass through to the caller.
Result<OMRecipeJPEG, OMRecipeJPEG::Failure> OMRecipeJPEG::fromData(std::span<const uint8_t> data)
{
    try {
        return readRecipe(data);
    } catch (const ReadFailure &failure) {
        return fail(failure.failure);
    }
}

QJsonObject OMRecipeJPEG::toJson() const
{
    // The same keys as the settings form, plus the two fields the settings drop.
    QJsonObject object = ColorRecipeSettings::fromRecipe(*this).toJson();
    QJsonArray modes;
    for (int64_t mode : pictureMode)
        modes.append(qint64(mode));
    // ColorRecipeSettings::fromJson() ignores keys it does not look up, so these two additions do
    // not stop it from reading this object.
    object.insert(QStringLiteral("pictureMode"), modes);
    object.insert(QStringLiteral("parserVersion"), parserVersion);
    return object;
}

// Returns string literals, so the caller has nothing to free. The last return is reached only by a
// value outside the enumeration.
const char *failureName(OMRecipeJPEG::Failure failure)
{
    switch (failure) {
    case OMRecipeJPEG::Failure::notJPEG:
        return "notJPEG";
    case OMRecipeJPEG::Failure::missingRecipe:
        return "missingRecipe";
    case OMRecipeJPEG::Failure::invalidMetadata:
        return "invalidMetadata";
    case OMRecipeJPEG::Failure::unsupportedTransfer:
        return "unsupportedTransfer";
    }
    return "unknown";
}

} // namespace mirvak
