/*
 * Reads and writes the camera's comma-separated settings text and converts numeric recipe data
 * into a CameraRecipe. A file is a header line starting with 1, property lines starting with 2 and
 * a closing line "3", joined by CR LF. readRecipe demands one exact colour set, while readSlot
 * collects the properties of a larger file and picks out up to four sets. Both readers check size,
 * then encoding, then structure, and leave names and values to the creating functions of
 * CameraRecipe. The writer validates through those same functions and lays out its lines from the
 * same key lists.
 */
#include "recipe/CameraSettingsText.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace mirvak {

namespace {

using RecipeError = CameraRecipe::RecipeError;

QString lineEnd()
{
    return QStringLiteral("\r\n");
}

// Strict UTF-8 without NUL; a byte-order mark is kept as a character, so it never matches a header.
std::optional<QString> decodeText(std::span<const uint8_t> data)
{
    if (std::find(data.begin(), data.end(), uint8_t(0)) != data.end())
        return std::nullopt;
    // Stateless makes a sequence cut off at the end of the data an error instead of holding it
    // back for a next call. The error flag is meaningful only after decode has run.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(QByteArrayView(data.data(), qsizetype(data.size())));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool exceeds(std::span<const uint8_t> data, int64_t limit)
{
    return int64_t(data.size()) > limit;
}

// The maker note numbers filters from 0 (normal) and toning colours from 1 (normal); any other
// number has no name.
QString filterName(int64_t number)
{
    const QStringList names = CameraRecipe::filterNames();
    // The empty text stands for "no such number"; cameraRecipe tests for it before building a
    // value name.
    return number >= 0 && number < names.size() ? names.at(number) : QString();
}

QString toningName(int64_t number)
{
    const QStringList names = CameraRecipe::toningNames();
    return number >= 1 && number <= names.size() ? names.at(number - 1) : QString();
}

} // namespace

QString CameraSettingsText::slotName(int slot)
{
    switch (slot) {
    case 0:
        return QStringLiteral("Current");
    case 1:
        return QStringLiteral("Myset1");
    case 2:
        return QStringLiteral("Myset2");
    default:
        return {};
    }
}

QString CameraSettingsText::headerLine(int slot)
{
    return QStringLiteral("1,,0000,,") + slotName(slot) + QStringLiteral(",current");
}

Result<CameraRecipe, RecipeError> CameraSettingsText::readRecipe(std::span<const uint8_t> data,
                                                                 const QString &name)
{
    if (exceeds(data, kMaximumRecipeFileSize))
        return fail(RecipeError::invalidRecipe);
    const std::optional<QString> text = decodeText(data);
    if (!text)
        return fail(RecipeError::invalidRecipe);

    // Splits on CR LF only, so a file with bare LF stays one line and fails the count. The final
    // line end is optional, but a second one leaves an empty line that makes the count wrong.
    QStringList lines = text->split(lineEnd());
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the text ended with CR LF; any other empty line counts
    if (lines.size() != kRecipeFileLineCount)
        return fail(RecipeError::invalidRecipe);
    const QString &header = lines.first();
    // The whole line must match, for example "1,,0000,,Myset1,current". readSlot is more lenient
    // about the header fields.
    if (header != headerLine(0) && header != headerLine(1) && header != headerLine(2))
        return fail(RecipeError::invalidRecipe);
    if (lines.last() != u"3")
        return fail(RecipeError::invalidRecipe);

    QStringList keys;
    QStringList values;
    for (qsizetype i = 1; i < kRecipeFileLineCount - 1; ++i) {
        const QStringList fields = lines.at(i).split(u',');
        if (fields.size() != 3 || fields.at(0) != u"2")
            return fail(RecipeError::invalidRecipe);
        keys.append(fields.at(1));
        values.append(fields.at(2));
    }
    bool knownSet = false;
    // The 18 keys must be those of a single set, in order; mixed sets or swapped lines match none
    // of the four lists. This is also what ties each value to its position, so create can check
    // them by index.
    for (int set = 1; set <= 4 && !knownSet; ++set)
        knownSet = keys == CameraRecipe::colorKeys(set);
    if (!knownSet)
        return fail(RecipeError::invalidRecipe);

    return CameraRecipe::create(QUuid::createUuid(), name, 1, values);
}

Result<std::vector<std::pair<int, CameraRecipe>>, RecipeError>
CameraSettingsText::readSlot(std::span<const uint8_t> data, int slot, const QString &baseName,
                             bool monochrome)
{
    // The slot is checked first because slotName gives an empty text for an unknown one, which a
    // header with an empty fifth field would match.
    if (slot < 0 || slot > 2 || exceeds(data, kMaximumSlotFileSize))
        return fail(RecipeError::invalidRecipe);
    const std::optional<QString> text = decodeText(data);
    if (!text)
        return fail(RecipeError::invalidRecipe);

    // Blank lines are dropped here, unlike in readRecipe. A file of nothing but line ends leaves
    // no lines, which is caught before first() is called.
    const QStringList lines = text->split(lineEnd(), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return fail(RecipeError::invalidRecipe);
    const QStringList header = lines.first().split(u',');
    // The third and fourth fields are not looked at. The slot name must be the requested one, so
    // asking for slot 2 in a "Myset1" file fails.
    if (header.size() != 6 || header.at(0) != u"1" || (!header.at(1).isEmpty() && header.at(1) != u"PEN") ||
        header.at(4) != slotName(slot) || header.at(5) != u"current")
        return fail(RecipeError::invalidRecipe);
    if (lines.last() != u"3")
        return fail(RecipeError::invalidRecipe); // also a file whose only line is the header

    QHash<QString, QString> properties;
    for (qsizetype i = 1; i < lines.size() - 1; ++i) {
        const QStringList fields = lines.at(i).split(u',');
        // Lines of kinds 4 and 5 are skipped before the field count is tested, so they may have a
        // different number of fields. Other kinds reject the file.
        if (fields.at(0) == u"4" || fields.at(0) == u"5")
            continue;
        if (fields.size() != 3 || fields.at(0) != u"2")
            return fail(RecipeError::invalidRecipe);
        if (properties.contains(fields.at(1)))
            return fail(RecipeError::invalidRecipe); // a repeated key, whatever its value
        properties.insert(fields.at(1), fields.at(2));
    }

    std::vector<std::pair<int, CameraRecipe>> recipes;
    for (int set = 1; set <= 4; ++set) {
        const QStringList keys =
            monochrome ? CameraRecipe::monochromeKeys(set) : CameraRecipe::colorKeys(set);
        QStringList values;
        // Looks keys up in list order, so the lines of the file may come in a different order.
        // Unrelated properties stay in the hash unused.
        for (const QString &key : keys) {
            const auto found = properties.constFind(key);
            if (found != properties.constEnd())
                values.append(found.value());
        }
        // No key found means the set is not in the file and is passed over. Some but not all, such
        // as 17 of 18, rejects the whole file, because the values found would no longer line up
        // with their positions.
        if (values.isEmpty())
            continue;
        if (values.size() != keys.size())
            return fail(RecipeError::invalidRecipe);

        // The suffix counts towards the name limit: " · COLOR 1" adds 10 characters, so a plain
        // base name of 71 makes 81 and is refused.
        const QString name = baseName + QStringLiteral(" · ") +
                             (monochrome ? QStringLiteral("MONO") : QStringLiteral("COLOR")) + u' ' +
                             QString::number(set);
        auto recipe = monochrome ? CameraRecipe::createMonochrome(QUuid::createUuid(), name, values)
                                 : CameraRecipe::create(QUuid::createUuid(), name, 1, values);
        // One bad set fails the call, and the sets already read are discarded.
        if (!recipe)
            return fail(recipe.error());
        recipes.emplace_back(set, std::move(recipe).value());
    }
    // A file without a set of the requested kind is an error, so a successful result holds at
    // least one recipe.
    if (recipes.empty())
        return fail(RecipeError::invalidRecipe);
    return recipes;
}

Result<QByteArray, RecipeError> CameraSettingsText::write(const CameraRecipe &recipe, int slot, int set)
{
    if (slot < 0 || slot > 2 || set < 1 || set > 4)
        return fail(RecipeError::invalidRecipe);

    // Setters do not validate, so a changed or JSON-decoded recipe is checked again here.
    QStringList keys;
    QStringList values;
    if (recipe.isMonochrome()) {
        // Used for its verdict alone; the text below is written from the recipe's own values. The
        // name has to be valid although it does not appear in the file.
        const auto checked =
            CameraRecipe::createMonochrome(recipe.id(), recipe.name(), *recipe.monochromeValues());
        if (!checked)
            return fail(checked.error());
        keys = CameraRecipe::monochromeKeys(set);
        values = *recipe.monochromeValues();
    } else {
        const auto checked =
            CameraRecipe::create(recipe.id(), recipe.name(), recipe.revision(), recipe.values());
        if (!checked)
            return fail(checked.error());
        keys = CameraRecipe::colorKeys(set);
        values = recipe.values();
    }

    QString text = headerLine(slot) + lineEnd();
    // Validation has fixed the number of values at that of the keys, which keeps values.at(i) in
    // range.
    for (qsizetype i = 0; i < keys.size(); ++i)
        text += QStringLiteral("2,") + keys.at(i) + u',' + values.at(i) + lineEnd();
    text += QStringLiteral("3") + lineEnd();
    return text.toUtf8();
}

// Data that cannot be mapped to value names gives unsupportedTransfer, while a mapped value or
// name that the creating functions refuse gives their RecipeError. A highlight of 8 becomes
// "MODE_STEP_P8" and ends as unsupportedValue.
Result<CameraRecipe, CameraTransferError> cameraRecipe(const OMRecipeJPEG &recipe, const QString &name,
                                                       const QUuid &id)
{
    const auto step = [](int64_t n) { return CameraRecipe::stepValue("MODE_STEP_", n); };
    // A long name is shortened rather than refused; a blank one still fails in the creating
    // function.
    const QString shortName = CameraRecipe::characterPrefix(name, CameraRecipe::kMaximumNameLength);
    const auto transferFailure = [] {
        return fail(CameraTransferError(OMRecipeJPEG::Failure::unsupportedTransfer));
    };
    const auto recipeFailure = [](RecipeError error) { return fail(CameraTransferError(error)); };

    if (!recipe.monochrome) {
        if (recipe.colors.size() != 12)
            return transferFailure();
        QStringList values;
        for (size_t i = 0; i < recipe.colors.size(); ++i) {
            // The entries must arrive as 0 to 11 in order. A missing, repeated or swapped index
            // would put a value on the wrong hue.
            if (recipe.colors[i].index != int64_t(i))
                return transferFailure();
            values.append(step(recipe.colors[i].value));
        }
        values << step(recipe.tone.highlight) << step(recipe.tone.shadow) << step(recipe.tone.midtone)
               << step(recipe.shading) << CameraRecipe::stepValue("MODE_SHARP_", recipe.sharpness)
               << CameraRecipe::stepValue("MODE_CONTRAST_", recipe.contrast);
        auto converted = CameraRecipe::create(id, shortName, 1, values);
        if (!converted)
            return recipeFailure(converted.error());
        return std::move(converted).value();
    }

    const OMRecipeJPEG::Mono &mono = *recipe.monochrome;
    const QString filter = filterName(mono.filter);
    // An absent toning colour is read as 1, which is NORMAL.
    const QString toning = toningName(mono.color.value_or(1));
    // Strength and grain are limited to 0 to 3 here because the allowed sets also contain -3 to -1
    // and would let a negative number through.
    if (filter.isEmpty() || toning.isEmpty() || mono.strength < 0 || mono.strength > 3 || mono.grain < 0 ||
        mono.grain > 3)
        return transferFailure();
    // The order is that of monochromeKeys, with the toning colour in fourth place after grain.
    const QStringList values{
        QStringLiteral("MODE_MONOTONEFILTER_") + filter,
        step(mono.strength),
        step(mono.grain),
        QStringLiteral("MODE_MONOTONECOLOR_") + toning,
        step(recipe.tone.highlight),
        step(recipe.tone.shadow),
        step(recipe.tone.midtone),
        step(recipe.shading),
        CameraRecipe::stepValue("MODE_SHARP_", recipe.sharpness),
        CameraRecipe::stepValue("MODE_CONTRAST_", recipe.contrast),
    };
    auto converted = CameraRecipe::createMonochrome(id, shortName, values);
    if (!converted)
        return recipeFailure(converted.error());
    return std::move(converted).value();
}

} // namespace mirvak
