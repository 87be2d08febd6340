/*
 * Turns settings into a digest in three layers: fingerprintJson() writes the array,
 * fingerprintInput() puts the prefix line before it and fingerprintDigest() hashes the result.
 * Each layer passes an empty result up, so settings without a canonical form are never hashed.
 * Element order is part of the hashed bytes: moving one append call changes the digests.
 */
#include "recipe/SettingsFingerprint.h"

#include <QCryptographicHash>

#include <array>

namespace mirvak {
namespace {

constexpr int kHueCount = 12;

// The comma comes first, so an element must already stand before it: the form's name or the closed
// hue array.
void appendInteger(QByteArray &out, int64_t value)
{
    out += ',';
    out += QByteArray::number(static_cast<qlonglong>(value));
}

void appendCommonValues(QByteArray &out, const ColorRecipeSettings &settings)
{
    appendInteger(out, settings.tone.highlight);
    appendInteger(out, settings.tone.shadow);
    appendInteger(out, settings.tone.midtone);
    appendInteger(out, settings.contrast);
    appendInteger(out, settings.sharpness);
    appendInteger(out, settings.shading);
}

// The twelve hue values ordered by index, or nothing unless the indices are exactly 0...11.
std::optional<std::array<int64_t, kHueCount>> huesByIndex(const std::vector<ColorRecipeSettings::Hue> &colors)
{
    if (colors.size() != kHueCount)
        return std::nullopt;
    std::array<int64_t, kHueCount> values{};
    std::array<bool, kHueCount> seen{};
    for (const ColorRecipeSettings::Hue &hue : colors) {
        // The range test must precede the access to seen. Twelve entries, all in range and none
        // repeated, fill every slot, so no initial zero passes for a real hue value.
        if (hue.index < 0 || hue.index >= kHueCount || seen[hue.index])
            return std::nullopt;
        seen[hue.index] = true;
        values[hue.index] = hue.value;
    }
    return values;
}

} // namespace

std::optional<QByteArray> fingerprintJson(const ColorRecipeSettings &settings)
{
    QByteArray out;
    out.reserve(96);
    // Monochrome settings take this branch whatever colors holds; the hues are not even checked.
    if (settings.monochrome) {
        const ColorRecipeSettings::Mono &mono = *settings.monochrome;
        if (!mono.color)
            return std::nullopt;
        out += "[\"MONO\"";
        appendInteger(out, mono.filter);
        appendInteger(out, mono.strength);
        appendInteger(out, mono.grain);
        appendInteger(out, *mono.color);
    } else {
        const auto values = huesByIndex(settings.colors);
        if (!values)
            return std::nullopt;
        out += "[\"COLOR\",[";
        for (int i = 0; i < kHueCount; ++i) {
            if (i > 0)
                out += ',';
            out += QByteArray::number(static_cast<qlonglong>((*values)[i]));
        }
        out += ']';
    }
    // Filter 1, strength 2, grain 0, colour 3 and six zeros here give
    // ["MONO",1,2,0,3,0,0,0,0,0,0].
    appendCommonValues(out, settings);
    out += ']';
    return out;
}

std::optional<QByteArray> fingerprintInput(const ColorRecipeSettings &settings)
{
    auto json = fingerprintJson(settings);
    if (!json)
        return std::nullopt;
    QByteArray input("tinva.qx/");
    input += kFingerprintSchemaVersion;
    input += '\n';
    input += *json;
    return input;
}

std::optional<QString> fingerprintDigest(const ColorRecipeSettings &settings)
{
    const auto input = fingerprintInput(settings);
    if (!input)
        return std::nullopt;
    const QByteArray digest = QCryptographicHash::hash(*input, QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex());
}

} // namespace mirvak
