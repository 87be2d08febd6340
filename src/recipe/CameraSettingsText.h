#pragma once
// The camera's settings text: UTF-8, CR LF lines, each line one comma-separated record (no quoting).
//
//   1,,0000,,<slot name>,current      header: names a custom-settings slot (Current, Myset1, Myset2)
//   2,<property key>,<value>          one camera property of one set
//   4,... / 5,...                     other records (skipped by the slot reader)
//   3                                 end
//
// Readers take the file's bytes and return complete results or one RecipeError; they keep no state,
// so any thread may call them. Every new recipe gets a random id and revision 1.

#include "platform/Result.h"
#include "recipe/CameraRecipe.h"
#include "recipe/OMRecipeJPEG.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <span>
#include <utility>
#include <variant>
#include <vector>

namespace mirvak {

class CameraSettingsText
{
public:
    static constexpr int64_t kMaximumRecipeFileSize = 4'096;
    static constexpr int64_t kMaximumSlotFileSize = 524'288;
    static constexpr int kRecipeFileLineCount = 20;

    // "Current", "Myset1", "Myset2" for slots 0 to 2; empty for any other number.
    static QString slotName(int slot);
    // The complete header line of a slot.
    static QString headerLine(int slot);

    // The one colour recipe of a 20-line file: a complete header, the 18 colour records of one set
    // (1 to 4, in key order) and the end record.
    static Result<CameraRecipe, CameraRecipe::RecipeError> readRecipe(std::span<const uint8_t> data,
                                                                      const QString &name);

    // Every colour (or monochrome) set of one slot (0 to 2) of a full settings file. A set with none
    // of its keys is left out; a set with some of them, a repeated key, or no set at all fails.
    // Recipes are named "<base> · COLOR <n>" or "<base> · MONO <n>".
    static Result<std::vector<std::pair<int, CameraRecipe>>, CameraRecipe::RecipeError>
    readSlot(std::span<const uint8_t> data, int slot, const QString &baseName, bool monochrome);

    // The file for a recipe in a slot (0 to 2) and set (1 to 4), CR LF after every line. The recipe is
    // validated first; on failure no bytes are produced.
    static Result<QByteArray, CameraRecipe::RecipeError> write(const CameraRecipe &recipe, int slot, int set);
};

// Either the recipe has no counterpart in the camera's vocabulary (OMRecipeJPEG::Failure::
// unsupportedTransfer) or the converted values do not validate (a CameraRecipe::RecipeError).
using CameraTransferError = std::variant<OMRecipeJPEG::Failure, CameraRecipe::RecipeError>;

// A recipe decoded from a photo in the camera's vocabulary, with the given id, revision 1 and the
// first 80 user-perceived characters of the name. White balance and picture mode are not carried.
Result<CameraRecipe, CameraTransferError> cameraRecipe(const OMRecipeJPEG &recipe, const QString &name,
                                                       const QUuid &id);

} // namespace mirvak
