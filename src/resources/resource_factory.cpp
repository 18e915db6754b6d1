/*
 * Turns type codes into resource objects and translates between codes and file extensions. Install
 * gives the manager a callback that leads to CreateResource, whose switch picks the class. The
 * extension search and the game-type test share the LookupOrder table instead. Nothing ties the
 * switch to that table, so a new game type has to be added to both.
 */
#include "resources/resource_factory.h"

#include <algorithm>
#include <array>
#include <new>

#include "engine/record_resource.h"
#include "engine/resource_types.h"
#include "engine/text_resource.h"
#include "platform/ascii_case.h"
#include "resources/chui_file.h"
#include "resources/item_spell_files.h"
#include "resources/plain_resource_file.h"
#include "resources/tagged_files.h"
#include "resources/wed_file.h"

namespace wf {
namespace {

// The game's types in the order its extension lookup tests them.
constexpr std::array<std::uint16_t, 20> LookupOrder{
    ResourceType::Chui,
    ResourceType::Wed,
    ResourceType::Itm,
    ResourceType::Spl,
    ResourceType::Script,
    ResourceType::IdentifierList,
    ResourceType::Cre,
    ResourceType::Area,
    ResourceType::Game,
    ResourceType::Stor,
    ResourceType::Wmap,
    ResourceType::Dlg,
    ResourceType::TextTable,
    ResourceType::Chr,
    ResourceType::PlainData,
    ResourceType::PartyScript,
    ResourceType::Eff,
    ResourceType::VisualEffect,
    ResourceType::CompoundEffect,
    ResourceType::Projectile,
};

// The nothrow form turns a failed allocation into a null pointer; an exception from the
// constructor of T would still pass through.
template <typename T>
std::unique_ptr<ResourceFile> Make() {
    return std::unique_ptr<ResourceFile>(new (std::nothrow) T());
}

}  // namespace

std::unique_ptr<ResourceFile> ResourceFactory::CreateResource(std::uint16_t type) {
    switch (type) {
        case ResourceType::Wed:
            return Make<WedFile>();
        case ResourceType::Chui:
            return Make<ChuiFile>();
        case ResourceType::Itm:
            return Make<ItmFile>();
        case ResourceType::Spl:
            return Make<SplFile>();
        // These types share one class, and Make passes no arguments, so the object is not told
        // here which of the codes it was built for.
        case ResourceType::Script:
        case ResourceType::IdentifierList:
        case ResourceType::TextTable:
        case ResourceType::PartyScript:
            return Make<TextResource>();
        case ResourceType::Cre:
            return Make<CreFile>();
        case ResourceType::Area:
            return Make<AreaFile>();
        case ResourceType::Dlg:
            return Make<DlgFile>();
        case ResourceType::Game:
            return Make<GameFile>();
        case ResourceType::Stor:
            return Make<StorFile>();
        case ResourceType::Wmap:
            return Make<WmapFile>();
        case ResourceType::Eff:
            return Make<EffFile>();
        case ResourceType::Chr:
            return Make<ChrFile>();
        case ResourceType::VisualEffect:
        case ResourceType::CompoundEffect:
        case ResourceType::Projectile:
            return Make<RecordResource>();
        case ResourceType::PlainData:
            return Make<PlainResourceFile>();
        default:
            // Only the type code is known here, so the engine is given an empty name.
            return ResourceManager::CreateDefaultResource(ResourceName(), type);
    }
}

// The wf:: qualifier is needed: inside the class the plain name finds this member instead of the
// engine's function. The reference answered is the caller's own string, so it lives as long as
// that string.
std::string& ResourceFactory::GetExtension(std::uint16_t type, std::string& out) {
    out = wf::GetExtension(type);
    return out;
}

// The first match in table order wins, and the engine is asked only after every game type has
// failed to match.
std::uint16_t ResourceFactory::GetTypeCode(std::string_view extension) {
    for (const std::uint16_t type : LookupOrder) {
        if (platform::EqualIgnoringCase(wf::GetExtension(type), extension)) {
            return type;
        }
    }
    return wf::GetTypeCode(extension);
}

// The span views a constant with static storage, so it stays usable for the whole run.
std::span<const std::uint16_t> ResourceFactory::GetGameTypes() {
    return LookupOrder;
}

bool ResourceFactory::IsGameType(std::uint16_t type) {
    return std::find(LookupOrder.begin(), LookupOrder.end(), type) != LookupOrder.end();
}

// The callback captures nothing and ignores the name, so the class of an object depends on its
// type code alone.
void ResourceFactory::Install(ResourceManager& manager) {
    manager.SetFactory([](const ResourceName& /*name*/, std::uint16_t type) { return CreateResource(type); });
}

}  // namespace wf
