// The form change kind (135): the creature takes the form of the creature
// file the effect names, with param2 0 completely (its animation, colours
// and a set of its statistics; no spellcasting and four buttons fewer),
// otherwise only in appearance. The effect of the undo name ends the other
// form changes of its param2 instead. The form's data is read once per name
// and kept, so that a pass does not build a creature from its file.
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "core/object_access.h"
#include "creatures/creature.h"
#include "creatures/creature_file_ref.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effect_kinds/life_kind_support.h"
#include "effect_kinds/remove_item_from_slot.h"
#include "effects/derived_effect_lists.h"
#include "effects/effect_kinds.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "engine/resource_manager.h"
#include "messages/creature_appearance_messages.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

namespace B = EffectBodyField;
namespace C = EffectKindConstants::CreatureChangeKinds;
namespace D = EffectKindConstants::DerivedOffset;
namespace K = EffectKindConstants;

// The effect's word that keeps the form's footprint from the first pass.
constexpr std::size_t FootprintWord = B::KindValues;
// The seven colour bytes the form was last taken with, then a byte that is 1
// once it was taken: a pass that finds the same animation and colours in
// place takes the form again only in the statistics.
constexpr std::size_t TakenColours = B::KindValues + 4;
constexpr std::size_t TakenMark = TakenColours + 7;

// The fields a complete change copies from the form's current block.
constexpr std::array<std::uint16_t, 23> CopiedFields = {D::Defence,
                                                        D::DefenceVsType1,
                                                        D::DefenceVsType2,
                                                        D::DefenceVsType4,
                                                        D::DefenceVsType8,
                                                        D::AttackRate,
                                                        30,
                                                        32,
                                                        34,
                                                        36,
                                                        38,
                                                        40,
                                                        42,
                                                        44,
                                                        46,
                                                        48,
                                                        50,
                                                        C::AbilityScore1,
                                                        C::AbilityScore1Extra,
                                                        C::AbilityScore4,
                                                        C::AbilityScore5,
                                                        D::ResistDamageBit6,
                                                        C::ResistDamageBit5};

// What a form gives: its animation, its colours and the copied fields.
struct FormData {
    ResourceName name;
    std::uint16_t animationId = 0;
    std::array<std::uint8_t, CreatureColourLocationCount> colours{};
    std::array<std::int64_t, CopiedFields.size()> fields{};
};

// The forms read so far, by name (the game thread's only), for one listing
// of the resource folders: a refreshed index, another folder or another
// resource manager may give a form's name another file.
class FormCache {
public:
    // The form of the creature file, read once; null when the file gives no
    // creature.
    const FormData* Find(const ResourceName& name) {
        ResourceManager* manager = GetActiveResourceManager();
        const std::uint64_t generation = manager != nullptr ? manager->GetIndex().GetGeneration() : 0;
        if (generation != generation_) {
            forms_.clear();
            generation_ = generation;
        }
        for (const FormData& form : forms_) {
            if (form.name == name) {
                return &form;
            }
        }
        if (name.IsEmpty() || !IsSafeResourceName(name.View())) {
            return nullptr;
        }
        CreatureFileRef file;
        file.SetResource(name);
        const std::size_t size = file.Size();
        const std::uint8_t* data = size != 0 ? file.Data() : nullptr;
        Creature form;
        const bool loaded = data != nullptr && form.LoadFromData(data, size);
        file.Release();
        if (!loaded) {
            return nullptr;
        }
        form.SetResourceName(name);
        if (forms_.size() >= MostForms) {
            forms_.erase(forms_.begin());
        }
        FormData& kept = forms_.emplace_back();
        kept.name = name;
        kept.animationId = form.record.animationId;
        std::copy(std::begin(form.record.colours), std::end(form.record.colours), kept.colours.begin());
        for (std::size_t index = 0; index < CopiedFields.size(); ++index) {
            kept.fields[index] = ReadDerivedField(form.currentStats, CopiedFields[index]);
        }
        return &kept;
    }

private:
    static constexpr std::size_t MostForms = 16;
    std::vector<FormData> forms_;
    std::uint64_t generation_ = 0;
};

FormCache& Forms() {
    static FormCache cache;
    return cache;
}

bool TakesCells(const CreatureAnimation* animation) {
    return animation != nullptr && animation->GetListChoice() != K::FlatListChoice;
}

// Whether the creature no longer shows the form as this effect last gave
// it: no form taken yet, another animation in place, or other colours.
bool FormLost(const Effect& effect, const Creature& target, const FormData& form) {
    const CreatureAnimation* shown = target.GetAnimation();
    if (effect.body.Read<std::uint8_t>(TakenMark) == 0 || shown == nullptr ||
        shown->GetAnimationId() != form.animationId) {
        return true;
    }
    for (std::size_t location = 0; location < form.colours.size(); ++location) {
        if (effect.body.Read<std::uint8_t>(TakenColours + location) != form.colours[location]) {
            return true;
        }
    }
    return false;
}

void MarkTaken(Effect& effect, const FormData& form) {
    for (std::size_t location = 0; location < form.colours.size(); ++location) {
        effect.body.Write<std::uint8_t>(TakenColours + location, form.colours[location]);
    }
    effect.body.Write<std::uint8_t>(TakenMark, 1);
}

// The new animation in place of the old one, the colour overrides of the
// form, the cells and the peers told; step 11 of the change.
void TakeTheForm(Effect& effect, Creature& target, const FormData& form, bool complete) {
    target.SetAnimationSequence(C::FormChangeSequence);
    const auto keptFootprint = effect.body.Read<std::uint32_t>(FootprintWord);
    const bool footprintChanged = target.GetFootprintSize() != keptFootprint;
    if (footprintChanged && target.IsPlacedAndShown()) {
        SendGameMessage(std::make_unique<StopMovingMessage>(target.id, target.id));
    }
    CreatureAnimation* old = target.GetAnimation();
    const std::uint8_t speed = old != nullptr ? old->GetMoveSpeed() : 0;
    const bool cells = footprintChanged && target.area != nullptr && TakesCells(old);
    const platform::Point cell = target.GetCell();
    const std::uint8_t allegiance = target.GetIdentity() != nullptr ? target.GetIdentity()->allegiance : 0;
    if (cells) {
        target.UnmarkOccupiedCells(cell, allegiance, target.GetFootprintSize(), target.markingMode);
    }
    std::uint8_t colours[CreatureColourLocationCount];
    std::copy(form.colours.begin(), form.colours.end(), colours);
    if (std::unique_ptr<CreatureAnimation> replacement =
            CreateCreatureAnimation(form.animationId, colours, target.GetFacing())) {
        target.animation = std::move(replacement);
    } else {
        ReportWarning(__LINE__, __FILE__, "CreateCreatureAnimation", "no such animation: the old one stays");
    }
    if (cells && TakesCells(target.GetAnimation())) {
        target.MarkOccupiedCells(cell, allegiance, target.GetFootprintSize(), target.markingMode, 1);
    }
    SendGameMessage(std::make_unique<CreatureAnimationMessage>(form.animationId, target.id, target.id));
    std::array<std::uint8_t, CreatureColourLocationCount> ownColours{};
    std::copy(std::begin(target.record.colours), std::end(target.record.colours), ownColours.begin());
    SendGameMessage(std::make_unique<SetCreatureColorsMessage>(ownColours, 1, target.id, target.id));
    if (!complete && target.GetAnimation() != nullptr && target.GetAnimation()->GetMoveSpeed() != speed) {
        target.GetAnimation()->SetMoveSpeed(speed);
    }
}

// The form's colours over the creature's own. The overrides live in the
// statistics rebuilt before every pass, so each pass adds them again.
void AddColourOverrides(Creature& target, const FormData& form) {
    for (std::uint8_t location = 0; location < CreatureColourLocationCount; ++location) {
        target.currentStats.colorOverrides.AddTail(ColorOverride{location, form.colours[location]});
    }
}

}  // namespace

void EffectKind135::RemovalMember(Creature& target) {
    target.appearanceRestorePending = true;
}

int EffectKind135::Apply(Creature& target) {
    constexpr std::uint16_t OwnOpcode = 135;
    constexpr std::int32_t HeldItemSlot = 34;
    target.appearanceDirty = true;
    const ResourceName name = body.ReadName(B::Resource);
    const std::uint32_t mode = Param2Of(*this);
    if (name == NameOf(C::FormUndoName)) {
        RemoveFromBothLists(target, OwnOpcode, static_cast<std::int32_t>(mode));
        RemoveItemFromSlot(target, HeldItemSlot);
        permanentChange = 1;
        finished = 1;
        return 1;
    }
    const auto formAnimation = static_cast<std::uint16_t>(Param1Of(*this) & 0xFFFF);
    CreatureAnimation* animation = target.GetAnimation();
    if (!IsFirstPass(*this) && mode != 0 && animation != nullptr &&
        animation->GetAnimationId() == formAnimation) {
        // The form is in place; only its colours are given again.
        if (const FormData* form = Forms().Find(name)) {
            AddColourOverrides(target, *form);
        }
        return 1;
    }
    const bool firstPass = IsFirstPass(*this);
    ClearFirstPass(*this);
    target.BeginAnimationChange(1);
    const FormData* form = Forms().Find(name);
    if (form == nullptr) {
        target.EndAnimationChange(1);
        return 1;
    }
    const bool complete = mode == 0;
    if (complete) {
        for (const std::size_t type : {std::size_t{0}, std::size_t{1}}) {
            target.currentStats.extraFlags[type] = 1;
            target.ApplyCastingBlock(NameOf(C::FormCastingLists[type]), 1);
        }
        for (std::size_t button = 2; button <= 5; ++button) {
            target.currentStats.actionBarFlags[button] = 1;
        }
    }
    body.Write<std::int32_t>(B::Param1, form->animationId);
    if (firstPass) {
        std::uint8_t colours[CreatureColourLocationCount];
        std::copy(std::begin(target.record.colours), std::end(target.record.colours), colours);
        const std::unique_ptr<CreatureAnimation> trial =
            CreateCreatureAnimation(form->animationId, colours, target.GetFacing());
        body.Write<std::uint32_t>(FootprintWord, trial != nullptr ? trial->GetFootprint() : 1U);
    }
    const bool changed = FormLost(*this, target, *form);
    if (changed) {
        TakeTheForm(*this, target, *form, complete);
        MarkTaken(*this, *form);
    }
    AddColourOverrides(target, *form);
    target.EndAnimationChange(1);
    if (complete) {
        WriteDerivedField(target.currentStats, C::Polymorphed, 1);
        for (std::size_t index = 0; index < CopiedFields.size(); ++index) {
            WriteDerivedField(target.currentStats, CopiedFields[index], form->fields[index]);
        }
        if (changed) {
            target.RefreshEquipment(255);
        }
    }
    if (changed) {
        target.SetPosition(target.position.x, target.position.y, 1, 1, 0);
    }
    return 1;
}

}  // namespace wf
