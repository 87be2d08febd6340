#pragma once
// Base addresses of the services the program talks to. Tests point them at a loopback responder
// through the environment; users may point them elsewhere through the defaults store.

#include <QString>
#include <QUrl>

#include <optional>

namespace mirvak {

class DefaultsStore;

inline constexpr const char *kRecipeServiceUrlEnvironment = "MIRVAK_RECIPE_SERVICE_URL";
inline constexpr const char *kRecipeServiceUrlDefaultsKey = "recipeServiceBaseURL";
inline constexpr const char *kRecipeServiceDefaultUrl = "https://tinva.qx";

// The sister service TINVA.qx (public recipe list, recipe pages): the environment variable
// MIRVAK_RECIPE_SERVICE_URL when it holds a usable base address, else the defaults key
// "recipeServiceBaseURL" when it does, else https://tinva.qx. `defaults` may be null.
QUrl recipeServiceBaseUrl(const DefaultsStore *defaults);

// A usable base address: an absolute http or https URL with a host, and without user info, query
// or fragment (a path prefix is allowed). Anything else is nothing.
std::optional<QUrl> parseServiceBaseUrl(const QString &text);

} // namespace mirvak
