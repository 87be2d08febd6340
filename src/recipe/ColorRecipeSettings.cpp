/*
 * Converts a recipe's values between the record read from a photo, the plain integer form and
 * JSON. Parsing is all or nothing: the helpers throw at the first missing or mistyped key,
 * decode() lets that pass, and fromJson() turns it into an empty result, so no half-filled
 * settings come out. toJson() writes the same key names that decode() looks up, so its output can
 * be read back. Nothing here checks ranges or counts, and no state is kept between calls.
 */
#include "recipe/ColorRecipeSettings.h"

#include <QJsonArray>

namespace mirvak {
namespace {

// Thrown while decoding one settings object; fromJson() turns it into nothing.
struct DecodeFailure {};

// Reports a wrong type by an empty result instead of throwing, because fromJson() calls it outside
// its try block. The decoding helpers turn the empty result into DecodeFailure themselves.
std::optional<QJsonObject> asObject(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

// A missing key needs no test of its own: QJsonObject::value() gives an undefined value for it,
// which fails like a value of the wrong type.
int64_t requiredInteger(const QJsonObject &object, const char *key)
{
    const auto value = strictJsonInteger(object.value(QLatin1String(key)));
    if (!value)
        throw DecodeFailure{};
    return *value;
}

// Missing or null: absent. Any other non-integer fails.
std::optional<int64_t> optionalInteger(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // For "color", null or no key gives nothing, while the text "3" fails the whole settings
    // object instead of passing as absent.
    const auto integer = strictJsonInteger(value);
    if (!integer)
        throw DecodeFailure{};
    return integer;
}

QJsonObject requiredObject(const QJsonObject &object, const char *key)
{
    const auto nested = asObject(object.value(QLatin1String(key)));
    if (!nested)
        throw DecodeFailure{};
    return *nested;
}

// Checks only that the value is an array. It may be empty, and the caller has to check the
// elements.
QJsonArray requiredArray(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isArray())
        throw DecodeFailure{};
    return value.toArray();
}

// Missing or null: absent. Present: must be an object.
std::optional<QJsonObject> optionalObject(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    const auto nested = asObject(value);
    if (!nested)
        throw DecodeFailure{};
    return nested;
}

ColorRecipeSettings decode(const QJsonObject &object)
{
    ColorRecipeSettings settings;
    // Entries keep their order, and repeated indexes are accepted. An empty array is valid and is
    // what a monochrome recipe has, but the key itself must be there.
    for (const QJsonValue &hueValue : requiredArray(object, "colors")) {
        const auto hue = asObject(hueValue);
        if (!hue)
            throw DecodeFailure{};
        settings.colors.push_back({requiredInteger(*hue, "index"), requiredInteger(*hue, "value")});
    }
    const QJsonObject tone = requiredObject(object, "tone");
    settings.tone = {requiredInteger(tone, "highlight"), requiredInteger(tone, "shadow"),
                     requiredInteger(tone, "midtone")};
    settings.contrast = requiredInteger(object, "contrast");
    settings.sharpness = requiredInteger(object, "sharpness");
    settings.shading = requiredInteger(object, "shading");

    // Once this object is present, its filter, strength and grain are required; only the colour
    // may be left out.
    if (const auto mono = optionalObject(object, "monochrome")) {
        settings.monochrome = ColorRecipeSettings::Mono{requiredInteger(*mono, "filter"),
                                                        requiredInteger(*mono, "strength"),
                                                        requiredInteger(*mono, "grain"),
                                                        optionalInteger(*mono, "color")};
    }
    if (const auto wb = optionalObject(object, "whiteBalance")) {
        ColorRecipeSettings::WB whiteBalance;
        whiteBalance.mode = requiredInteger(*wb, "mode");
        whiteBalance.kelvin = requiredInteger(*wb, "kelvin");
        // The bracket may have any length, but one element that is not an integer fails the whole
        // settings object, not just the white balance.
        for (const QJsonValue &value : requiredArray(*wb, "bracket")) {
            const auto integer = strictJsonInteger(value);
            if (!integer)
                throw DecodeFailure{};
            whiteBalance.bracket.push_back(*integer);
        }
        settings.whiteBalance = whiteBalance;
    }
    return settings;
}

QJsonArray integerArray(const std::vector<int64_t> &values)
{
    QJsonArray array;
    // The cast picks QJsonValue's 64-bit integer constructor. Where int64_t is long and qint64 is
    // long long, the call would be ambiguous without it.
    for (int64_t value : values)
        array.append(qint64(value));
    return array;
}

} // namespace

// Cannot fail and checks nothing: the values are taken over as they stand, and an optional part
// absent in the recipe stays absent here.
ColorRecipeSettings ColorRecipeSettings::fromRecipe(const OMRecipeJPEG &recipe)
{
    ColorRecipeSettings settings;
    settings.colors.reserve(recipe.colors.size());
    for (const OMRecipeJPEG::Hue &hue : recipe.colors)
        settings.colors.push_back({hue.index, hue.value});
    settings.tone = {recipe.tone.highlight, recipe.tone.shadow, recipe.tone.midtone};
    settings.contrast = recipe.contrast;
    settings.sharpness = recipe.sharpness;
    settings.shading = recipe.shading;
    if (recipe.monochrome) {
        const auto &mono = *recipe.monochrome;
        settings.monochrome = Mono{mono.filter, mono.strength, mono.grain, mono.color};
    }
    if (recipe.whiteBalance) {
        const auto &wb = *recipe.whiteBalance;
        settings.whiteBalance = WB{wb.mode, wb.kelvin, wb.bracket};
    }
    return settings;
}

// DecodeFailure does not leave this function. Callers see one empty result for every decoding
// failure and cannot tell which key caused it.
std::optional<ColorRecipeSettings> ColorRecipeSettings::fromJson(const QJsonValue &value)
{
    const auto object = asObject(value);
    if (!object)
        return std::nullopt;
    try {
        return decode(*object);
    } catch (const DecodeFailure &) {
        return std::nullopt;
    }
}

// Absent optional parts are written as no key at all, not as null, though fromJson() accepts both.
// "colors" is written even when empty, because decode() requires it. QJsonObject keeps its keys
// sorted, so the order of insertion does not affect the output.
QJsonObject ColorRecipeSettings::toJson() const
{
    QJsonArray hues;
    for (const Hue &hue : colors)
        hues.append(QJsonObject{{QStringLiteral("index"), qint64(hue.index)},
                                {QStringLiteral("value"), qint64(hue.value)}});
    QJsonObject object{{QStringLiteral("colors"), hues},
                       {QStringLiteral("tone"), QJsonObject{{QStringLiteral("highlight"), qint64(tone.highlight)},
                                                            {QStringLiteral("shadow"), qint64(tone.shadow)},
                                                            {QStringLiteral("midtone"), qint64(tone.midtone)}}},
                       {QStringLiteral("contrast"), qint64(contrast)},
                       {QStringLiteral("sharpness"), qint64(sharpness)},
                       {QStringLiteral("shading"), qint64(shading)}};
    if (monochrome) {
        QJsonObject mono{{QStringLiteral("filter"), qint64(monochrome->filter)},
                         {QStringLiteral("strength"), qint64(monochrome->strength)},
                         {QStringLiteral("grain"), qint64(monochrome->grain)}};
        if (monochrome->color)
            mono.insert(QStringLiteral("color"), qint64(*monochrome->color));
        object.insert(QStringLiteral("monochrome"), mono);
    }
    if (whiteBalance) {
        object.insert(QStringLiteral("whiteBalance"),
                      QJsonObject{{QStringLiteral("mode"), qint64(whiteBalance->mode)},
                                  {QStringLiteral("kelvin"), qint64(whiteBalance->kelvin)},
                                  {QStringLiteral("bracket"), integerArray(whiteBalance->bracket)}});
    }
    return object;
}

} // namespace mirvak
