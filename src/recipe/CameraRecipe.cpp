/*
 * Builds, checks and converts camera recipes held as lists of value names whose position decides
 * their meaning. The two creating functions test the name and the count first, then look up each
 * value in the allowed set for its position. Those sets, the key lists and the neutral values use
 * one order of positions, so a change to one must be made in the others. Settings files are handed
 * to CameraSettingsText, which comes back to the creating functions for validation. JSON decoding
 * calls the private constructor directly and checks just the structure.
 */
#include "recipe/CameraRecipe.h"

#include "platform/Localization.h"
#include "recipe/CameraSettingsText.h"
#include "recipe/ColorRecipeSettings.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QTextBoundaryFinder>

namespace mirvak {

namespace {

constexpr const char *kStepPrefix = "MODE_STEP_";
constexpr const char *kSharpPrefix = "MODE_SHARP_";
constexpr const char *kContrastPrefix = "MODE_CONTRAST_";
constexpr const char *kFilterPrefix = "MODE_MONOTONEFILTER_";
constexpr const char *kToningPrefix = "MODE_MONOTONECOLOR_";

// The allowed set of a step position: every step from -range to +range, in that order.
QStringList stepRange(const char *prefix, int range)
{
    // A range of 5 gives 11 names, from prefix + "M5" through prefix + "0" to prefix + "P5".
    QStringList out;
    out.reserve(2 * range + 1);
    for (int step = -range; step <= range; ++step)
        out.append(CameraRecipe::stepValue(prefix, step));
    return out;
}

QStringList prefixed(const char *prefix, const QStringList &names)
{
    QStringList out;
    out.reserve(names.size());
    for (const QString &name : names)
        out.append(QLatin1StringView(prefix) + name);
    return out;
}

// At most `limit` grapheme clusters; stops counting once the limit is passed.
bool atMostCharacters(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return true; // a cluster holds at least one UTF-16 unit
    // Text with more UTF-16 units than the limit can still pass, because an accent or emoji
    // sequence joins several units into one cluster. Counting ends at limit + 1, so a very long
    // text is not walked to its end.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1) {
        if (++count > limit)
            return false;
    }
    return true;
}

// All or nothing: one item that is not a string rejects the whole array, since dropping it would
// shift the later values to wrong positions. An empty array is accepted and gives an empty list.
std::optional<QStringList> stringArray(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QStringList out;
    out.reserve(array.size());
    for (const QJsonValue &item : array) {
        if (!item.isString())
            return std::nullopt;
        out.append(item.toString());
    }
    return out;
}

QJsonArray toJsonArray(const QStringList &list)
{
    QJsonArray array;
    for (const QString &item : list)
        array.append(item);
    return array;
}

} // namespace

// Checks nothing; a caller that needs a valid recipe has to validate before calling it.
CameraRecipe::CameraRecipe(const QUuid &id, const QString &name, int64_t revision, const QStringList &values,
                           const std::optional<QStringList> &monochromeValues)
    : m_id(id), m_name(name), m_revision(revision), m_values(values), m_monochromeValues(monochromeValues)
{
}

Result<CameraRecipe, CameraRecipe::RecipeError>
CameraRecipe::create(const QUuid &id, const QString &name, int64_t revision, const QStringList &values)
{
    // The count is tested before the loop, which keeps values.at(position) in range. A wrong count
    // is invalidRecipe, while a wrong value in a list of the right length is unsupportedValue.
    if (!isValidName(name) || revision < 1 || values.size() != kColorValueCount)
        return fail(RecipeError::invalidRecipe);
    for (int position = 0; position < kColorValueCount; ++position) {
        // The comparison is exact, so zero must be written "MODE_STEP_0"; "MODE_STEP_P0" is
        // refused.
        if (!allowedValues(position).contains(values.at(position)))
            return fail(RecipeError::unsupportedValue);
    }
    return CameraRecipe(id, name, revision, values, std::nullopt);
}

Result<CameraRecipe, CameraRecipe::RecipeError>
CameraRecipe::createMonochrome(const QUuid &id, const QString &name, const QStringList &monochromeValues)
{
    if (!isValidName(name) || monochromeValues.size() != kMonochromeValueCount)
        return fail(RecipeError::invalidRecipe);
    // The named filter and toning colour first, then the step positions in order.
    for (int position : {0, 3, 1, 2, 4, 5, 6, 7, 8, 9}) {
        // Ten values in an order of their own: position 0 is the filter and 3 the toning colour,
        // with strength and grain between them. Whichever position fails, the answer is the same
        // error.
        if (!allowedMonochromeValues(position).contains(monochromeValues.at(position)))
            return fail(RecipeError::unsupportedValue);
    }
    // The colour list is filled with neutral values so that values() has its 18 entries for a
    // monochrome recipe too; m_monochromeValues is what marks the kind.
    return CameraRecipe(id, name, 1, neutralValues(), monochromeValues);
}

Result<CameraRecipe, CameraRecipe::RecipeError> CameraRecipe::fromSettingsFile(std::span<const uint8_t> data,
                                                                               const QString &name)
{
    return CameraSettingsText::readRecipe(data, name);
}

Result<std::vector<std::pair<int, CameraRecipe>>, CameraRecipe::RecipeError>
CameraRecipe::recipes(std::span<const uint8_t> data, int slot, const QString &baseName, bool monochrome)
{
    return CameraSettingsText::readSlot(data, slot, baseName, monochrome);
}

Result<QByteArray, CameraRecipe::RecipeError> CameraRecipe::settingsFile(int slot, int set) const
{
    return CameraSettingsText::write(*this, slot, set);
}

// Builds a new list at each call. Hue positions and shading have 11 values, the three tone
// positions 15, sharpness and contrast 5. An unknown position gives an empty list, in which no
// value is found, so it counts as unsupported.
QStringList CameraRecipe::allowedValues(int position)
{
    if (position >= 0 && position <= 11)
        return stepRange(kStepPrefix, 5); // hue steps
    switch (position) {
    case 12: // highlight
    case 13: // shadow
    case 14: // midtone
        return stepRange(kStepPrefix, 7);
    case 15: // shading
        return stepRange(kStepPrefix, 5);
    case 16:
        return stepRange(kSharpPrefix, 2);
    case 17:
        return stepRange(kContrastPrefix, 2);
    default:
        return {};
    }
}

QStringList CameraRecipe::allowedMonochromeValues(int position)
{
    switch (position) {
    case 0:
        return prefixed(kFilterPrefix, filterNames());
    case 1: // filter strength
    case 2: // grain
        return stepRange(kStepPrefix, 3);
    case 3:
        return prefixed(kToningPrefix, toningNames());
    case 4: // highlight
    case 5: // shadow
    case 6: // midtone
        return stepRange(kStepPrefix, 7);
    case 7: // shading
        return stepRange(kStepPrefix, 5);
    case 8:
        return stepRange(kSharpPrefix, 2);
    case 9:
        return stepRange(kContrastPrefix, 2);
    default:
        return {};
    }
}

// The key at index i belongs to the value at position i. readRecipe compares this list as a whole
// and write pairs it with the values by index, so the order is part of the file format. Set 3
// begins with MODE_COLOR_CREATOR_2_VIVID_SET3_1; the 2 after CREATOR is fixed and does not follow
// the set.
QStringList CameraRecipe::colorKeys(int set)
{
    const QString n = QString::number(set);
    QStringList keys;
    keys.reserve(kColorValueCount);
    for (int index = 0; index < 12; ++index)
        keys.append(QStringLiteral("MODE_COLOR_CREATOR_2_VIVID_SET") + n + u'_' + QString::number(index + 1));
    for (const char *part :
         {"TONE_CONTROL_HIGH", "TONE_CONTROL_LOW", "TONE_CONTROL_MIDDLE", "SHADING", "SHARP", "CONTRAST"})
        keys.append(QStringLiteral("MODE_COLOR_CREATOR_2_") + QLatin1StringView(part) +
                    QStringLiteral("_SET") + n);
    return keys;
}

QStringList CameraRecipe::monochromeKeys(int set)
{
    const QString n = QString::number(set);
    QStringList keys;
    keys.reserve(kMonochromeValueCount);
    for (const char *part : {"MONOTONEFILTER", "LEVEL", "GRANULAR", "MONOTONECOLOR", "TONE_CONTROL_HIGH",
                             "TONE_CONTROL_LOW", "TONE_CONTROL_MIDDLE", "SHADING", "SHARP", "CONTRAST"})
        keys.append(QStringLiteral("MODE_MONOCHROME_CREATOR_") + QLatin1StringView(part) +
                    QStringLiteral("_SET") + n);
    return keys;
}

// The order carries meaning: cameraRecipe() uses a filter number as an index into this list, so 3
// is RED. Inserting a name in the middle would rename the filters after it.
QStringList CameraRecipe::filterNames()
{
    return {QStringLiteral("NORMAL"), QStringLiteral("YELLOW"),  QStringLiteral("ORANGE"),
            QStringLiteral("RED"),    QStringLiteral("MAGENTA"), QStringLiteral("BLUE"),
            QStringLiteral("CYAN"),   QStringLiteral("GREEN"),   QStringLiteral("YELLOW_GREEN")};
}

// Indexed by number as well, but counted from 1: toning number 2 is SEPIA.
QStringList CameraRecipe::toningNames()
{
    return {QStringLiteral("NORMAL"), QStringLiteral("SEPIA"), QStringLiteral("BLUE"),
            QStringLiteral("PURPLE"), QStringLiteral("GREEN")};
}

QStringList CameraRecipe::neutralValues()
{
    QStringList values;
    values.reserve(kColorValueCount);
    // The 12 hue positions, three tones and shading share the step prefix, which makes 16;
    // sharpness and contrast follow with their own prefixes.
    for (int i = 0; i < 16; ++i)
        values.append(stepValue(kStepPrefix, 0));
    values.append(stepValue(kSharpPrefix, 0));
    values.append(stepValue(kContrastPrefix, 0));
    return values;
}

QString CameraRecipe::displayValue(const QString &value)
{
    // Filter and toning names may hold underscores or begin with M/P: show the whole name.
    for (const char *prefix : {kFilterPrefix, kToningPrefix}) {
        if (value.startsWith(QLatin1StringView(prefix)))
            return value.mid(qsizetype(qstrlen(prefix)));
    }
    // The sign letter is looked for in the last piece alone: MODE_SHARP_P2 ends in "P2" and shows
    // "+2", MODE_STEP_0 shows "0". A text that is empty or holds nothing but underscores has no
    // pieces and comes back unchanged.
    const QStringList pieces = value.split(u'_', Qt::SkipEmptyParts);
    const QString last = pieces.isEmpty() ? value : pieces.last();
    if (last.startsWith(u'M'))
        return QString(QChar(0x2212)) + last.mid(1);
    if (last.startsWith(u'P'))
        return u'+' + last.mid(1);
    return last;
}

const QStringList &CameraRecipe::valueLabels()
{
    // The static is filled once, at the first call, so the interface language must be in place
    // before then; later changes do not reach these labels. Their order is that of the 18 colour
    // positions.
    static const QStringList labels = [] {
        QStringList out;
        for (int index = 0; index < 12; ++index)
            out.append(localizedFormat("色彩 %d", {QString::number(index + 1)}));
        for (const char *key :
             {localizationKey("高光"), localizationKey("陰影"), localizationKey("中間調"),
              localizationKey("暗角"), localizationKey("銳利度"), localizationKey("對比度")})
            out.append(localized(key));
        return out;
    }();
    return labels;
}

QString CameraRecipe::stepValue(const char *prefix, int64_t step)
{
    QString out = QLatin1StringView(prefix);
    if (step == 0)
        return out + u'0';
    // The magnitude in unsigned arithmetic: the most negative step has no positive counterpart.
    const uint64_t magnitude = step < 0 ? uint64_t(0) - uint64_t(step) : uint64_t(step);
    // Step -3 with prefix "MODE_STEP_" gives "MODE_STEP_M3". No range is applied here, so 9 gives
    // "MODE_STEP_P9" and is left for the allowed sets to refuse.
    return out + (step < 0 ? u'M' : u'P') + QString::number(magnitude);
}

bool CameraRecipe::isValidName(const QString &name)
{
    // Trimming serves the blank test alone. The length is measured on the untrimmed name, so
    // spaces at the ends count towards the limit.
    return !name.trimmed().isEmpty() && atMostCharacters(name, kMaximumNameLength);
}

qsizetype CameraRecipe::characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString CameraRecipe::characterPrefix(const QString &text, qsizetype count)
{
    if (count <= 0)
        return {};
    // Cuts at cluster boundaries, so "e" with a combining accent stays whole: a count of 1 keeps
    // both units. A text with fewer clusters than asked for is returned complete.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype position = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            return text;
        position = next;
    }
    return text.left(position);
}

QJsonObject CameraRecipe::toJson() const
{
    QJsonObject object{
        {QStringLiteral("id"), m_id.toString(QUuid::WithoutBraces)},
        {QStringLiteral("name"), m_name},
        {QStringLiteral("revision"), qint64(m_revision)},
        {QStringLiteral("values"), toJsonArray(m_values)},
    };
    // The key is left out for a colour recipe, and its absence is how fromJson tells the two kinds
    // apart.
    if (m_monochromeValues)
        object.insert(QStringLiteral("monochromeValues"), toJsonArray(*m_monochromeValues));
    return object;
}

Result<CameraRecipe, CameraRecipe::RecipeError> CameraRecipe::fromJson(const QJsonObject &object)
{
    const QJsonValue idValue = object.value(QStringLiteral("id"));
    const QJsonValue nameValue = object.value(QStringLiteral("name"));
    const std::optional<int64_t> revision = strictJsonInteger(object.value(QStringLiteral("revision")));
    const std::optional<QStringList> values = stringArray(object.value(QStringLiteral("values")));
    if (!idValue.isString() || !nameValue.isString() || !revision || !values)
        return fail(RecipeError::invalidRecipe);

    // Only the 36-character form; QUuid would also take braces, and reads a malformed text as nil.
    const QString idText = idValue.toString();
    const QUuid id = QUuid::fromString(idText);
    if (idText.size() != 36 ||
        (id.isNull() && idText != QLatin1StringView("00000000-0000-0000-0000-000000000000")))
        return fail(RecipeError::invalidRecipe);

    std::optional<QStringList> monochromeValues;
    const QJsonValue mono = object.value(QStringLiteral("monochromeValues"));
    // An explicit null counts as absent and gives a colour recipe. Anything else must be an array
    // of strings, or decoding fails rather than turning a damaged monochrome recipe into a colour
    // one.
    if (!mono.isUndefined() && !mono.isNull()) {
        monochromeValues = stringArray(mono);
        if (!monochromeValues)
            return fail(RecipeError::invalidRecipe);
    }
    // Skips the creating functions, so a blank name, revision 0 or a short value list gets
    // through. Code that indexes the values by position must check their count first.
    return CameraRecipe(id, nameValue.toString(), *revision, *values, monochromeValues);
}

const char *recipeErrorName(CameraRecipe::RecipeError error)
{
    switch (error) {
    case CameraRecipe::RecipeError::invalidRecipe:
        return "invalidRecipe";
    case CameraRecipe::RecipeError::unsupportedValue:
        return "unsupportedValue";
    }
    return "unknown";
}

} // namespace mirvak
