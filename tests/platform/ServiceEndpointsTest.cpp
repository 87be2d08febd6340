#include "platform/ServiceEndpoints.h"
#include "platform/DefaultsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace mirvak {
namespace {

// Sets or clears the environment override for one test and restores it afterwards.
class EnvironmentOverride
{
public:
    explicit EnvironmentOverride(std::optional<QByteArray> value)
        : m_previous(qEnvironmentVariableIsSet(kRecipeServiceUrlEnvironment)
                         ? std::optional<QByteArray>(qgetenv(kRecipeServiceUrlEnvironment))
                         : std::nullopt)
    {
        apply(value);
    }
    ~EnvironmentOverride() { apply(m_previous); }

private:
    static void apply(const std::optional<QByteArray> &value)
    {
        if (value)
            qputenv(kRecipeServiceUrlEnvironment, *value);
        else
            qunsetenv(kRecipeServiceUrlEnvironment);
    }
    std::optional<QByteArray> m_previous;
};

struct EndpointCase {
    const char *name;
    std::optional<QByteArray> environment;
    std::optional<QVariant> stored;
    const char *expected;
};

void PrintTo(const EndpointCase &c, std::ostream *os)
{
    *os << c.name;
}

class RecipeServiceBaseUrlTest : public ::testing::TestWithParam<EndpointCase>
{
};

TEST_P(RecipeServiceBaseUrlTest, PicksTheFirstUsableSetting)
{
    const EndpointCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DefaultsStore defaults(dir.filePath("settings.json"));
    if (c.stored)
        defaults.setValue(QString::fromLatin1(kRecipeServiceUrlDefaultsKey), *c.stored);
    const EnvironmentOverride environment(c.environment);
    EXPECT_EQ(recipeServiceBaseUrl(&defaults), QUrl(QString::fromLatin1(c.expected)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecipeServiceBaseUrlTest,
    ::testing::Values(
        EndpointCase{"builtIn", std::nullopt, std::nullopt, "https://tinva.qx"},
        EndpointCase{"environment", QByteArray("http://127.0.0.1:8080"), QVariant("https://stored.example"),
                     "http://127.0.0.1:8080"},
        EndpointCase{"stored", std::nullopt, QVariant("https://stored.example/base"),
                     "https://stored.example/base"},
        EndpointCase{"badEnvironmentFallsToStored", QByteArray("ftp://127.0.0.1"),
                     QVariant("https://stored.example"), "https://stored.example"},
        EndpointCase{"emptyEnvironment", QByteArray(""), std::nullopt, "https://tinva.qx"},
        EndpointCase{"relativeEnvironment", QByteArray("tinva.qx/api"), std::nullopt, "https://tinva.qx"},
        EndpointCase{"storedScript", std::nullopt, QVariant("javascript:alert(1)"), "https://tinva.qx"},
        EndpointCase{"storedNumber", std::nullopt, QVariant(42), "https://tinva.qx"},
        EndpointCase{"storedWithQuery", std::nullopt, QVariant("https://stored.example/?a=1"),
                     "https://tinva.qx"},
        EndpointCase{"storedWithUser", std::nullopt, QVariant("https://me@stored.example"),
                     "https://tinva.qx"}),
    [](const ::testing::TestParamInfo<EndpointCase> &info) { return std::string(info.param.name); });

TEST(RecipeServiceBaseUrlTest, WorksWithoutADefaultsStore)
{
    const EnvironmentOverride environment(std::nullopt);
    EXPECT_EQ(recipeServiceBaseUrl(nullptr), QUrl("https://tinva.qx"));
}

} // namespace
} // namespace mirvak
