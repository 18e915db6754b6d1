// The kinds of opcodes 231 to 235: the remaining time of the effect sent
// as a message, an effect that a trigger sets off, one of the indexed
// values, the party slot screen opened for the creature and the push or
// pull timer.
#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/kind_framework.h"
#include "effects/derived_effect_lists.h"
#include "effects/effect_feedback.h"
#include "effects/effect_kinds.h"
#include "effects/periodic_timer.h"
#include "engine/diagnostics.h"
#include "messages/world_area_object_messages.h"
#include "screens/numbered_screens.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

namespace B = EffectBodyField;
namespace C = EffectKindConstants;

constexpr std::uint32_t SpellSourceKind = 1;

// The trigger of a triggered effect entry by param2: trigger id, value and
// the first identifier code of its object (0 none).
struct TriggerRow {
    std::int16_t id;
    std::int32_t value;
    std::uint8_t identifier;
};
constexpr std::array<TriggerRow, 12> TriggerRows{{
    {32, 0, 0},
    {16412, 0, 12},
    {16429, 50, 1},
    {16429, 25, 1},
    {16429, 10, 1},
    {16439, 32, 1},
    {16439, 0x4000, 1},
    {2, 0, 0},
    {16563, 4, 0},
    {16563, 10, 0},
    {C::DefaultEffectTrigger, 0, 0},
    {204, 0, 0},
}};

// The first identifier code of the target by param1 0..3 (3: all codes 0).
constexpr std::array<std::uint8_t, 4> TargetIdentifiers = {1, 15, 12, 0};

// The first text id of a row of a rules table (the table's default past
// its rows); 0 without a world.
std::int32_t TextIdOfRow(const TextTable World::*table, std::uint32_t row) {
    const World* world = GetEffectWorld();
    if (world == nullptr) {
        return 0;
    }
    return (world->*table).GetInt({0, static_cast<std::int32_t>(std::min<std::uint32_t>(row, 0x7FFF))});
}

}  // namespace

int EffectKind231::Apply(Creature& target) {
    finished = 1;
    const auto remaining = static_cast<std::int32_t>(GetDuration() - GetEffectGameTime());
    SendGameMessage(std::make_unique<FreezeTimeMessage>(target.id, target.id, remaining));
    return 1;
}

int EffectKind232::Apply(Creature& target) {
    // The entries are built once and handed again at every pass; one that
    // the list of a block not rebuilt since still holds stays with it.
    if (kept.entry == nullptr) {
        kept.entry = std::make_shared<KeptTriggeredEntry>();
    }
    std::shared_ptr<TriggeredEffectEntry>& entry = kept.entry->entry;
    if (entry == nullptr || entry.use_count() > 1) {
        entry = std::make_shared<TriggeredEffectEntry>();
        entry->effect = Clone();
        if (entry->effect == nullptr) {
            entry.reset();
            return 1;
        }
    }
    entry->spell1 = body.ReadName(B::Resource);
    entry->spell2 = body.ReadName(B::Resource2);
    entry->spell3 = body.ReadName(B::Resource3);
    const std::uint32_t triggerRow = Param2Of(*this);
    const TriggerRow row = triggerRow < TriggerRows.size() ? TriggerRows[triggerRow] : TriggerRows[10];
    entry->trigger = ScriptTrigger(row.id, row.value);
    if (row.identifier != 0) {
        entry->trigger.GetObject()->SetIdentifiers({row.identifier, 0, 0, 0, 0});
    }
    const std::uint32_t targetRow = static_cast<std::uint32_t>(Param1Of(*this));
    entry->target = ObjectSpecifier();
    if (targetRow < TargetIdentifiers.size()) {
        entry->target.SetIdentifiers({TargetIdentifiers[targetRow], 0, 0, 0, 0});
    }
    entry->flags = 0;
    if (body.Read<std::int32_t>(B::KindValues) != 0) {
        entry->flags |= TriggeredEffectEntry::OneShotFlag;
        AddPortraitIcon(target, C::Icon::TriggeredEffect);
    }
    entry->effect->CopyFrom(*this);
    entry->triggerTextRef = TextIdOfRow(&World::RulesTable046, triggerRow);
    entry->targetTextRef = TextIdOfRow(&World::RulesTable047, targetRow);
    entry->lastFiredTime = 0;
    target.currentStats.triggeredEffectsA.AddKept(entry);
    AddSpellNameBlock(*this, target, &kept.entry->spellName);
    return 1;
}

int EffectKind233::Apply(Creature& target) {
    const std::uint32_t index = Param2Of(*this);
    if (index >= C::FirstIndexedValue && index <= C::LastIndexedValue) {
        WriteDerivedField(
            target.currentStats,
            static_cast<std::uint16_t>(C::DerivedOffset::IndexedValues + 4 * (index - C::FirstIndexedValue)),
            Param1Of(*this));
    }
    return 1;
}

void AddSpellNameBlock(const Effect& effect, Creature& target, std::shared_ptr<NamedEntry>* kept) {
    const ResourceName source = effect.body.ReadName(B::SourceName);
    if (effect.body.Read<std::uint32_t>(B::SourceKind) == SpellSourceKind && !source.IsEmpty()) {
        NamedEntry name;
        name.name = MakeEightByteName(source.View());
        name.value =
            target.GetIdentity()->allegiance > C::AllegianceAllyLimit ? -1 : C::TextId::SpellNameBlocked;
        if (kept != nullptr) {
            AddKeptEntry(*kept, target.currentStats.namedEntriesA, name);
        } else {
            target.currentStats.namedEntriesA.AddTail(name);
        }
    }
}

void OpenPartySlotScreenForEffect(const Effect& effect, Creature& target, std::uint16_t mode) {
    const auto low = static_cast<std::uint16_t>(Param2Of(effect) & 0xFFFF);
    std::string title(C::PartySlotTitle);
    if (effect.body.Read<std::uint32_t>(B::SourceKind) == SpellSourceKind) {
        title = effect.body.ReadName(B::SourceName).ToString();
    }
    auto* screen = theApp != nullptr ? dynamic_cast<PartySlotScreen*>(theApp->GetScreenObject15()) : nullptr;
    const World* world = GetEffectWorld();
    if (screen == nullptr || world == nullptr) {
        return;
    }
    // A creature outside the party has no slot to select.
    if (const std::int32_t slot = world->PartySlotOf(target.id); slot >= 0) {
        screen->SelectPartySlot(slot);
    }
    screen->OpenForEffect(static_cast<std::uint8_t>(Param1Of(effect) & 0xFF),
                          static_cast<std::uint8_t>(low & 0xFF), mode, title);
}

int EffectKind234::Apply(Creature& target) {
    finished = 1;
    OpenPartySlotScreenForEffect(*this, target, static_cast<std::uint16_t>(Param2Of(*this) >> 16));
    return 1;
}

int EffectKind235::Apply(Creature& target) {
    auto timer = std::make_unique<PeriodicTimerKind6>();
    const platform::Point targetPoint = GetTargetPoint();
    const platform::Point sourcePoint = GetSourcePoint();
    const auto aimAt = [&timer](const platform::Point& point) {
        timer->pointX = point.x;
        timer->pointY = point.y;
    };
    switch (Param2Of(*this)) {
        case 2:
            timer->objectId = sourceId;
            aimAt(sourcePoint);
            break;
        case 3:
            timer->mode = PeriodicTimerKind6::PullMode;
            aimAt(targetPoint);
            break;
        case 4:
            timer->mode = PeriodicTimerKind6::PullMode;
            timer->objectId = sourceId;
            aimAt(sourcePoint);
            break;
        default:
            if (Param2Of(*this) != 1) {
                ReportWarning(__LINE__, __FILE__, "param2 1..4", "effect 235: an unknown mode pushes away");
            }
            aimAt(targetPoint);
            break;
    }
    timer->strength = Param1Of(*this);
    timer->sourceId = sourceId;
    // The timer made anew at every pass takes over the progress of the one
    // the last rebuild set aside; it keeps no pointer to this effect.
    timer->makerKey = GetOwnedTimerKey();
    target.currentStats.ownedObjects.AddTail(std::move(timer));
    return 1;
}

}  // namespace wf
