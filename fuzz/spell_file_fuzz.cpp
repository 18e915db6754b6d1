// The spell holder (type 1006) over a hostile spell image: every header
// field, each ability record and the effects built from the ability and
// header records, through a holder bound by name as the game binds it. A
// spell that fails its header test must answer only defaults.
//
// Input: the spell image itself, written as the one spell of a resource
// folder for each run.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "area_objects/container.h"
#include "core/application.h"
#include "effects/effect.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "fuzz_resource_folder.h"
#include "resources/resource_factory.h"
#include "resources/spell_file_ref.h"

namespace {

using wf::fuzz::Check;

constexpr const char* SpellName = "FUZZSPL";
// Enough abilities and records to pass every bound without running long.
constexpr std::int32_t AbilityProbes = 8;
constexpr std::int32_t FeatureProbes = 8;

wf::fuzz::FolderApplication& SetUp() {
    static wf::fuzz::FolderApplication setup = [] {
        wf::fuzz::FolderApplication made = wf::fuzz::NewFolderApplication(true);
        wf::ResourceFactory::Install(made.app->resourceManager);
        return made;
    }();
    return setup;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wf::fuzz::FolderApplication& setup = SetUp();
    if (setup.folder->Write(SpellName, wf::ResourceType::Spl, std::span<const std::uint8_t>(data, size))
            .empty()) {
        return 0;
    }
    setup.app->resourceManager.GetIndex().Refresh();

    wf::SpellFileRef spell;
    spell.SetResource(wf::ResourceName(SpellName), 1, 1);
    const std::uint16_t abilities = spell.AbilityCount();
    (void)spell.GetNameRef();
    (void)spell.GetResourceNameA();
    (void)spell.GetFlags();
    (void)spell.GetSpellType();
    (void)spell.GetField1E();
    (void)spell.GetField22();
    (void)spell.GetSchool();
    (void)spell.GetSecondaryClass();
    (void)spell.GetPackedBytes();
    (void)spell.GetLevel();
    (void)spell.GetField50();
    char field[8] = {};
    (void)spell.CopyResourceNameB(field);
    if (spell.DemandResource() == 1) {
        for (std::int32_t index = -1; index <= AbilityProbes; ++index) {
            const wf::SpellAbility* ability = spell.GetAbility(index);
            Check(ability == nullptr || (index >= 0 && index < abilities));
        }
        Check(spell.ReleaseResource() == 1);
    }
    wf::Container caster;
    for (std::int32_t ability = -1; ability <= AbilityProbes; ++ability) {
        for (std::int32_t feature = -1; feature <= FeatureProbes; ++feature) {
            (void)spell.CreateAbilityEffect(ability, feature, feature % 2 == 0 ? &caster : nullptr);
        }
    }
    const std::int32_t headerEffects = spell.HeaderEffectCount();
    for (std::int32_t index = -1; index <= headerEffects && index <= FeatureProbes; ++index) {
        (void)spell.CreateHeaderEffect(index);
    }
    spell.SetResource(wf::ResourceName(), 0, 0);
    return 0;
}
