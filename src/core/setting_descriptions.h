#pragma once
// What each key of the settings file sets, as the comment line written
// above it, and the keys that were renamed: a file written under the old
// names keeps its values.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/settings_file.h"

namespace wf {

// The comment of a key of the application's settings file (what it sets,
// its range and default); empty for a key that has none.
std::string_view DescribeSetting(std::string_view section, std::string_view key);

// Writes the key with its comment line.
bool WriteDescribedText(platform::SettingsFile& settings, std::string_view section, std::string_view key,
                        std::string_view value);
bool WriteDescribedInt(platform::SettingsFile& settings, std::string_view section, std::string_view key,
                       std::int32_t value);

struct RenamedSettingKey {
    std::string_view section;
    std::string_view oldKey;
    std::string_view newKey;
};
// Every key that was renamed, with its section.
std::span<const RenamedSettingKey> RenamedSettingKeys();
// Gives each old key still in the file its new name (a new key already there
// wins and the old line goes), so the values of an older file are read under
// the new names and only the new names are written.
void RenameOldSettingKeys(platform::SettingsFile& settings);

// One warning line for a value read from the settings that is not used as
// it stands: the key, the value read and the value used.
void ReportAdjustedSetting(std::string_view key, std::int64_t read, std::int64_t used);

}  // namespace wf
