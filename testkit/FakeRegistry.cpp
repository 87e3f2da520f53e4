/*
 * Holds test-set registry values in a map keyed by hive, key path and value name, and builds
 * lookups that run LocateGame over such a registry or the native one. set and fail overwrite one
 * entry, so the last call for a key wins.
 */
#include "testkit/FakeRegistry.h"

#include <memory>

namespace vrok::test {

void FakeRegistry::set(RegistryHive hive, const std::string& key, const std::string& name, std::string value)
{
    // The default Failure stored here is what lets text() hand back the string instead of a
    // failure.
    m_values[{hive, key, name}] = Value{std::move(value), {}};
}

void FakeRegistry::fail(RegistryHive hive, const std::string& key, const std::string& name, Failure failure)
{
    m_values[{hive, key, name}] = Value{{}, std::move(failure)};
}

std::optional<std::string> FakeRegistry::text(RegistryHive hive, const std::string& key, const std::string& name,
                                              Failure& failure)
{
    const auto found = m_values.find({hive, key, name});
    // A missing entry gives nothing and leaves `failure` as the caller passed it.
    if (found == m_values.end()) {
        return std::nullopt;
    }
    if (found->second.failure) {
        failure = found->second.failure;
        return std::nullopt;
    }
    return found->second.text;
}

namespace {

std::function<FoundGame()> lookupWith(std::shared_ptr<GameRegistry> registry, char separator)
{
    // The captured shared pointer keeps the FakeRegistry alive for as long as the returned
    // function exists, and every call reuses it.
    return [registry = std::move(registry), separator] {
        GameSearch search;
        search.registry = registry;
        search.separator = separator;
        return LocateGame(search);
    };
}

} // namespace

std::function<FoundGame()> AppPathsLookup(const std::string& installPath, char separator)
{
    auto registry = std::make_shared<FakeRegistry>();
    // An empty path sets no value, so the lookup finds no App Paths entry at all rather than an
    // empty one.
    if (!installPath.empty()) {
        registry->set(RegistryHive::LocalMachine, kAppPathsKey, "Path", installPath);
    }
    return lookupWith(std::move(registry), separator);
}

std::function<FoundGame()> FailingAppPathsLookup(char separator)
{
    auto registry = std::make_shared<FakeRegistry>();
    registry->fail(RegistryHive::LocalMachine, kAppPathsKey, "Path", {Failure::Kind::RegistryValueNotText, "Path"});
    return lookupWith(std::move(registry), separator);
}

std::function<FoundGame()> NativeRegistryLookup(char separator)
{
    return [separator] {
        GameSearch search;
        // Only the registry is taken from NativeGameSearch; the search's other fields keep
        // GameSearch's defaults.
        search.registry = NativeGameSearch({}).registry;
        search.separator = separator;
        return LocateGame(search);
    };
}

} // namespace vrok::test
