// The copy kinds: 236 makes a copy of its creature for the effect's time
// (stripped of its scripts, given effects by its mode, a side and a spell,
// placed beside it); 237 is the marker on the copy that records its master
// and, in a session, hands the copy to the player who controls the master.
#include <algorithm>
#include <memory>
#include <string>

#include "area/area.h"
#include "area/search_map.h"
#include "area_objects/area_object.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/identity_filter.h"
#include "effect_kinds/kind_framework.h"
#include "effect_kinds/life_kind_support.h"
#include "effect_kinds/marked_name.h"
#include "effect_kinds/summon_effects.h"
#include "effects/effect_factory.h"
#include "effects/effect_kinds.h"
#include "engine/diagnostics.h"
#include "engine/name_check.h"
#include "scripts/script.h"
#include "session/session_context.h"
#include "session/session_message_handler.h"

namespace wf {

namespace {

namespace B = EffectBodyField;
namespace C = EffectKindConstants::CopyAndLaterKinds;
namespace K = EffectKindConstants;

constexpr std::uint16_t RemovalOpcode = 68;
constexpr std::uint16_t MarkerOpcode = 237;
constexpr std::uint16_t InvisibleOpcode = 20;
constexpr std::uint16_t StatisticOpcode = 1;
constexpr std::uint16_t CastingBlockOpcode = 145;
constexpr std::uint16_t ButtonBlockOpcode = 144;
constexpr std::uint16_t LevelLossOpcode = 216;
constexpr std::int32_t CharacterSlots = 6;

// What the copy effects of one mode are made of.
struct CopyEffect {
    std::uint16_t opcode = 0;
    std::int32_t param1 = 0;
    std::uint32_t param2 = 0;
    std::uint32_t duration = 0;
    std::int32_t extraValue = 0;
};

// A new effect of the values with timing 1, whose source is `source` and
// whose target point is the maker's, handed to the copy's admission.
void GiveCopyEffect(const Effect& maker, Creature& copy, const Creature& source, const CopyEffect& values) {
    EffectRecord record;
    InitEffectRecord(record, values.opcode);
    record.Write<std::int32_t>(EffectRecordField::Param1, values.param1);
    record.Write<std::uint32_t>(EffectRecordField::Param2, values.param2);
    record.Write<std::uint16_t>(EffectRecordField::Timing, static_cast<std::uint16_t>(EffectTiming::Held));
    record.Write<std::uint32_t>(EffectRecordField::Duration, values.duration);
    std::unique_ptr<Effect> effect = CreateEffect(record, {-1, -1}, -1, {-1, -1}, -1);
    if (effect == nullptr) {
        return;
    }
    effect->SetSourcePoint(source.position);
    effect->sourceId = source.id;
    effect->ownerId = -1;
    effect->SetTargetPoint(maker.GetTargetPoint());
    if (values.extraValue != 0) {
        effect->body.Write<std::int32_t>(B::KindValues, values.extraValue);
    }
    AddEffectToCreature(copy, std::move(effect));
}

// The name of the copy's own script: the name of the script in the copy's
// script slot with its eighth character 'M' ('M' appended to a shorter name);
// empty without a script there.
std::string CopyScriptName(const Creature& copy) {
    const Script* script = copy.GetScript(C::CopyScriptSlot);
    if (script == nullptr || script->name.IsEmpty()) {
        return {};
    }
    return MarkedName(script->name, C::CopyScriptMark);
}

// The copy's three identities while they are changed: the live one and two
// copies of the pass identity.
struct CopyIdentities {
    ObjectSpecifier live;
    ObjectSpecifier pass;
    ObjectSpecifier base;

    void SetFurtherIdentity2() {
        for (ObjectSpecifier* identity : {&live, &pass, &base}) {
            SetFilterByte(*identity, static_cast<std::uint32_t>(FilterByte::FurtherIdentity2),
                          C::CopyIdentityByte);
        }
    }
    void SetAllegiance(std::uint8_t allegiance) {
        live.allegiance = allegiance;
        pass.allegiance = allegiance;
        base.allegiance = allegiance;
    }
    void WriteBack(Creature& copy) const {
        copy.baseIdentity = base;
        copy.SetIdentity(live, 0, 0);
        copy.passIdentity = pass;
    }
};

// The side of the copy by the target's allegiance: the party's (an ally),
// the enemy's, or the target's own. With alwaysWrite the identities are
// written back whatever the side (mode 1). True when the copy joins the
// allies (done by the caller once it no longer holds the copy).
bool ChooseCopySide(Creature& copy, std::uint8_t targetAllegiance, CopyIdentities& identities,
                    bool alwaysWrite) {
    if (targetAllegiance <= K::AllegianceAllyLimit) {
        identities.SetAllegiance(K::AllegianceAlly);
        identities.WriteBack(copy);
        return true;
    }
    if (targetAllegiance >= K::AllegianceHostileLimit) {
        identities.SetAllegiance(K::AllegianceEnemy);
        identities.WriteBack(copy);
    } else if (alwaysWrite) {
        identities.WriteBack(copy);
    }
    return false;
}

// The copy of mode 1, 2 or 3 casts its mode's spell at itself; once it
// stands in the area, since a creature in no area casts nothing.
void CastModeSpell(Creature& copy, std::uint32_t mode) {
    if (mode >= 1 && mode <= C::CopyModeSpells.size()) {
        static_cast<void>(
            copy.CastSpellAtObject(NameOf(C::CopyModeSpells[mode - 1]), &copy, 0, -1, nullptr, 0));
    }
}

// The effects, identities and side of a copy of mode 1, 2 or 3; true when
// the copy is to join the allies.
bool EquipCopy(Effect& maker, Creature& target, Creature& copy, CopyIdentities& identities,
               const std::string& scriptName) {
    const std::uint32_t mode = Param2Of(maker);
    const std::uint32_t remaining = RemainingSecondsOf(maker);
    World* world = GetKindWorld();
    const std::int32_t masterSlot = world != nullptr ? world->FindCharacterSlot(target.id) : -1;
    const std::uint8_t allegiance = target.GetIdentity()->allegiance;
    if (mode == 1) {
        // Doubled, held to what the 16-bit hit points keep: a copy above
        // 16383 would otherwise wrap below 0 and die at once.
        const std::int64_t doubled = static_cast<std::int64_t>(copy.hitPoints) * 100 / 50;
        copy.hitPoints = SaturateTo16(std::min<std::int64_t>(doubled, C::MostCopyHitPoints));
        identities.SetFurtherIdentity2();
        GiveCopyEffect(maker, copy, target, {MarkerOpcode, masterSlot, 1, 0, 0});
        GiveCopyEffect(maker, copy, target, {StatisticOpcode, 0, 0, remaining, 0});
        for (std::uint32_t type = 0; type < 3; ++type) {
            GiveCopyEffect(maker, copy, target, {CastingBlockOpcode, 0, type, remaining, 0});
        }
        for (const std::uint32_t button : C::CopyBlockedButtons) {
            GiveCopyEffect(maker, copy, target, {ButtonBlockOpcode, 0, button, remaining, 0});
        }
        if (allegiance >= C::AllegianceScriptLimit && !scriptName.empty() && IsSafeResourceName(scriptName)) {
            copy.SetScript(C::CopyScriptSlot, Script::ConstructFromName(ResourceName(scriptName)));
        }
        identities.WriteBack(copy);
        const bool joinsAllies = ChooseCopySide(copy, allegiance, identities, true);
        // The target hides for as long as the copy lasts.
        EffectRecord record;
        InitEffectRecord(record, InvisibleOpcode);
        record.Write<std::uint16_t>(EffectRecordField::Timing, static_cast<std::uint16_t>(maker.GetTiming()));
        record.Write<std::uint32_t>(EffectRecordField::Duration, maker.GetDuration());
        if (std::unique_ptr<Effect> hiding = CreateEffect(record, {-1, -1}, -1, {-1, -1}, -1)) {
            hiding->SetSourcePoint(target.position);
            hiding->sourceId = target.id;
            AddEffectToCreature(target, std::move(hiding));
        }
        return joinsAllies;
    }
    if (mode == 2) {
        GiveCopyEffect(maker, copy, target, {StatisticOpcode, 0, 0, remaining, 0});
        GiveCopyEffect(maker, copy, target, {MarkerOpcode, masterSlot, 2, 0, target.hitPoints});
        identities.SetFurtherIdentity2();
        return ChooseCopySide(copy, allegiance, identities, false);
    }
    if (mode == 3) {
        const std::uint8_t level = target.alternativeStats.GetEffectiveLevel(target.GetIdentity()->classCode);
        GiveCopyEffect(maker, copy, target, {LevelLossOpcode, level >> 1, 0, 0, 0});
        GiveCopyEffect(maker, copy, target, {MarkerOpcode, masterSlot, 3, 0, 0});
        return ChooseCopySide(copy, allegiance, identities, false);
    }
    return false;
}

// Places the copy on the free cell nearest the target, for the target's
// footprint.
void PlaceCopy(Creature& target, Creature& copy, Area& area) {
    if (target.GetAnimation() == nullptr) {
        ReportWarning(__LINE__, __FILE__, "target.GetAnimation() != nullptr",
                      "the copied creature has no animation");
    }
    const std::int32_t startX = target.position.x / SearchCellWidth;
    const std::int32_t startY = target.position.y / SearchCellHeight;
    CellPoint cell{startX, startY};
    static_cast<void>(area.searchMap.FindFreeSpot(&cell, startX, startY, target.GetLineOfSightTable().data(),
                                                  target.GetFootprintSize(), -1));
    const platform::Point place{cell.x * SearchCellWidth, cell.y * SearchCellHeight};
    copy.AddToArea(&area, &place, 0, NewCreatureListChoice(copy));
}

// A copy that cannot be held for writing is owned by nobody: it leaves the
// object table and goes to the World's deferred deletion. A copy the table
// still holds (a reader outlasted the tries) stays registered, reported.
void DiscardCopy(Creature& copy) {
    World* world = GetKindWorld();
    if (world == nullptr) {
        ReportAssertion(__LINE__, __FILE__, "world != nullptr", "a copy is discarded without a world");
        return;
    }
    const ObjectTableResult ended = EndAreaObject(copy);
    // Its id names no object or another one: nothing reaches the copy.
    if (ended == ObjectTableResult::BadId || ended == ObjectTableResult::StaleId) {
        world->QueueDelete(std::unique_ptr<AreaObject>(&copy));
    }
}

// The controller's player handle of the character slot in the session, or 0.
std::int32_t ControllerHandleOf(World& world, std::int32_t characterSlot) {
    SessionTransport* transport = session::Transport();
    const std::int32_t playerSlot = world.sessionSettings.GetSlotController(characterSlot);
    return transport != nullptr && playerSlot >= 0 ? transport->GetPlayerHandle(playerSlot) : 0;
}

// The changes made to the copy while it is held: its script name, its
// removal, its scripts and names, and its mode's effects, identities and
// side; true when it joins the allies.
bool EquipHeldCopy(Effect& maker, Creature& target, Creature& copy) {
    copy.SetScriptName(C::CopyScriptNameText);
    CopyIdentities identities{*copy.GetIdentity(), copy.passIdentity, copy.passIdentity};
    if (std::unique_ptr<Effect> removal = MakeDelayedUndoEffect(RemovalOpcode, maker, 1)) {
        removal->SetSourcePoint(copy.position);
        removal->sourceId = copy.id;
        AddEffectToCreature(copy, std::move(removal));
    }
    std::string scriptName;
    for (std::size_t index = 0; index < C::CopyClearedScriptSlots.size(); ++index) {
        if (index == C::CopyScriptNameSlotIndex) {
            scriptName = CopyScriptName(copy);
        }
        copy.SetScript(C::CopyClearedScriptSlots[index], nullptr);
    }
    copy.copyNameFirst = NameOf(C::CopyNameFirst);
    copy.copyNameSecond = NameOf(C::CopyNameSecond);
    copy.record.stat43 = 0;
    copy.isCopy = 1;
    copy.copyOriginId = target.id;
    return EquipCopy(maker, target, copy, identities, scriptName);
}

}  // namespace

int EffectKind236::Apply(Creature& target) {
    Area* area = target.area;
    if (area == nullptr) {
        return 1;
    }
    if (!IsFirstPass(*this)) {
        finished = 1;
        return 1;
    }
    ClearFirstPass(*this);
    finished = 1;
    Creature* made = target.CreateCopy(1, 0);
    if (made == nullptr) {
        return 1;
    }
    Creature& copy = *made;
    bool joinsAllies = false;
    {
        // Held while it is changed; let go before it joins the allies,
        // enters the area and casts, which tell others.
        ObjectWriteAccess access(copy.id);
        if (!access.Ok() || access.Object() != made) {
            access.Release();
            DiscardCopy(copy);
            return 1;
        }
        joinsAllies = EquipHeldCopy(*this, target, copy);
    }
    World* world = GetKindWorld();
    if (joinsAllies && world != nullptr) {
        static_cast<void>(world->AddAlly(copy.id));
    }
    PlaceCopy(target, copy, *area);
    CastModeSpell(copy, Param2Of(*this));
    return 1;
}

int EffectKind237::Apply(Creature& target) {
    World* world = GetKindWorld();
    if (world == nullptr) {
        return 1;
    }
    std::int32_t master = NoObjectId;
    const std::int32_t param1 = Param1Of(*this);
    if (param1 == -1) {
        master = sourceId;
        body.Write<std::int32_t>(B::Param1, world->FindCharacterSlot(sourceId));
    } else if (static_cast<std::int16_t>(param1 & 0xFFFF) >= 0 &&
               static_cast<std::int16_t>(param1 & 0xFFFF) < CharacterSlots) {
        master = world->GetCharacterInSlotNoCheck(static_cast<std::int16_t>(param1 & 0xFFFF));
    }
    WriteDerivedField(target.currentStats, C::MasterId, master);
    WriteDerivedField(target.currentStats, C::MasterMode, Param2Of(*this));
    bool handOver = false;
    std::int32_t controller = 0;
    {
        ObjectReadAccess read(master);
        if (!read.Ok()) {
            return 1;
        }
        if (InSession() && !OwnsHere(*read.Object()) && world->PartySlotOf(master) != -1) {
            handOver = true;
            controller = ControllerHandleOf(*world, world->FindCharacterSlot(master));
        }
    }
    if (!handOver) {
        return 1;
    }
    // The copy goes to the master's player once, and again only when
    // another player takes the master over.
    if (controller != 0 && controller != target.copyHandedTo && theApp != nullptr) {
        target.copyHandedTo = controller;
        static_cast<void>(theApp->GetSessionMessageHandler()->SendGiveObject(controller, target.id));
    }
    ObjectWriteAccess write(master);
    if (write.Ok()) {
        if (auto* masterCreature = dynamic_cast<Creature*>(write.Object())) {
            WriteDerivedField(masterCreature->currentStats, C::CopyId, target.id);
        }
    }
    return 1;
}

}  // namespace wf
