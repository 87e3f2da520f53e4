#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "discovery/GameFinder.h"

namespace vrok::test {

// A registry of the values a test sets, its paths taken as written. A value set as failing gives nothing and its
// failure, as a value of the wrong type does.
class FakeRegistry final : public GameRegistry {
public:
    void set(RegistryHive hive, const std::string& key, const std::string& name, std::string value);
    void fail(RegistryHive hive, const std::string& key, const std::string& name, Failure failure);

    std::optional<std::string> text(RegistryHive hive, const std::string& key, const std::string& name,
                                    Failure& failure) override;
    std::string localPath(const std::string& path) const override { return path; }
    std::string winePrefix() const override { return {}; }

private:
    struct Value {
        std::string text;
        Failure failure;
    };
    std::map<std::tuple<RegistryHive, std::string, std::string>, Value> m_values;
};

inline const std::string kAppPathsKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\fallout2.exe";

// The program's lookup with no source but the registry's App Paths value: `installPath` (none when empty).
std::function<FoundGame()> AppPathsLookup(const std::string& installPath, char separator);

// The program's lookup whose App Paths value is not text (a REG_DWORD): no game, and the value's failure.
std::function<FoundGame()> FailingAppPathsLookup(char separator);

// The program's lookup with no source but the system's registry (on Linux the Wine prefix of WINEPREFIX, else
// ~/.wine): no store or folder of the machine the tests run on is looked at.
std::function<FoundGame()> NativeRegistryLookup(char separator);

} // namespace vrok::test
