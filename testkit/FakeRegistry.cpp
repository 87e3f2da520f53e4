#include "testkit/FakeRegistry.h"

#include <memory>

#include "base/Exception.h"

namespace vrok::test {

void FakeRegistry::set(RegistryHive hive, const std::string& key, const std::string& name, std::string value)
{
    m_values[{hive, key, name}] = Value{std::move(value), false};
}

void FakeRegistry::fail(RegistryHive hive, const std::string& key, const std::string& name, std::string message)
{
    m_values[{hive, key, name}] = Value{std::move(message), true};
}

std::optional<std::string> FakeRegistry::text(RegistryHive hive, const std::string& key, const std::string& name)
{
    const auto found = m_values.find({hive, key, name});
    if (found == m_values.end()) {
        return std::nullopt;
    }
    if (found->second.fails) {
        throw RegistryException(found->second.text);
    }
    return found->second.text;
}

namespace {

std::function<FoundGame()> lookupWith(std::shared_ptr<GameRegistry> registry, char separator)
{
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
    if (!installPath.empty()) {
        registry->set(RegistryHive::LocalMachine, kAppPathsKey, "Path", installPath);
    }
    return lookupWith(std::move(registry), separator);
}

std::function<FoundGame()> FailingAppPathsLookup(const std::string& message, char separator)
{
    auto registry = std::make_shared<FakeRegistry>();
    registry->fail(RegistryHive::LocalMachine, kAppPathsKey, "Path", message);
    return lookupWith(std::move(registry), separator);
}

std::function<FoundGame()> NativeRegistryLookup(char separator)
{
    return [separator] {
        GameSearch search;
        search.registry = NativeGameSearch({}).registry;
        search.separator = separator;
        return LocateGame(search);
    };
}

} // namespace vrok::test
