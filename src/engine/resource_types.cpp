/*
 * Answers questions about resource types from one constant table, scanned from the top in either
 * direction, code to extension or extension to code. Two checks run over the table at compile
 * time, so a bad row stops the build. IsTextType does not consult the table: a new text type has
 * to be added to its condition as well.
 */
#include "engine/resource_types.h"

#include <array>

#include "platform/ascii_case.h"

namespace wf {
namespace {

constexpr std::array<ResourceTypeInfo, 28> TypeTable{{
    {ResourceType::SearchMap, "bmp"},
    {ResourceType::Movie, "mve"},
    {ResourceType::Sound, "wav"},
    {ResourceType::ImageSet, "spr"},
    {ResourceType::Wed, "wed"},
    {ResourceType::Chui, "gui"},
    {ResourceType::TileSet, "til"},
    {ResourceType::Picture, "pic"},
    {ResourceType::Itm, "itm"},
    {ResourceType::Spl, "spl"},
    {ResourceType::Script, "scr"},
    {ResourceType::IdentifierList, "idl"},
    {ResourceType::Cre, "cre"},
    {ResourceType::Area, "map"},
    {ResourceType::Dlg, "dlg"},
    {ResourceType::TextTable, "tab"},
    {ResourceType::Game, "sav"},
    {ResourceType::Stor, "shp"},
    {ResourceType::Wmap, "wld"},
    {ResourceType::Eff, "eff"},
    {ResourceType::PartyScript, "psc"},
    {ResourceType::Chr, "chr"},
    {ResourceType::VisualEffect, "vfx"},
    {ResourceType::CompoundEffect, "vfs"},
    {ResourceType::Projectile, "prj"},
    {ResourceType::PlainData, "dat"},
    {ResourceType::Font, "fnt"},
    {ResourceType::ImageSetCompanion, "spx"},
}};

constexpr bool TableIsSound() {
    for (std::size_t i = 0; i < TypeTable.size(); ++i) {
        // Strict ascent also rules out duplicate codes: 1007 after 1007 fails just as 1005 after
        // 1007 does.
        if (i > 0 && TypeTable[i - 1].code >= TypeTable[i].code) {
            return false;
        }
        for (std::size_t j = i + 1; j < TypeTable.size(); ++j) {
            // Compared the way GetTypeCode compares, since of two rows differing only in letter
            // case the later could never be found by extension.
            if (platform::EqualIgnoringCase(TypeTable[i].extension, TypeTable[j].extension)) {
                return false;
            }
        }
    }
    return true;
}
static_assert(TableIsSound(), "type codes must ascend and extensions must be distinct");

constexpr bool ExtensionsAreShort() {
    for (const ResourceTypeInfo& info : TypeTable) {
        // An empty extension would look the same as GetExtension's answer for an unknown code.
        if (info.extension.empty() || info.extension.size() > 3) {
            return false;
        }
    }
    return true;
}
static_assert(ExtensionsAreShort(), "an extension has one to three characters");

}  // namespace

std::span<const ResourceTypeInfo> GetResourceTypes() {
    return TypeTable;
}

std::string_view GetExtension(std::uint16_t type) {
    for (const ResourceTypeInfo& info : TypeTable) {
        if (info.code == type) {
            return info.extension;
        }
    }
    return {};
}

std::uint16_t GetTypeCode(std::string_view extension) {
    for (const ResourceTypeInfo& info : TypeTable) {
        if (platform::EqualIgnoringCase(info.extension, extension)) {
            return info.code;
        }
    }
    // No row uses 0, as the codes ascend from 1, so it cannot be mistaken for a type.
    return 0;
}

bool IsTextType(std::uint16_t type) {
    return type == ResourceType::Script || type == ResourceType::IdentifierList ||
           type == ResourceType::TextTable || type == ResourceType::PartyScript;
}

}  // namespace wf
