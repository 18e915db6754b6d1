// The kinds of opcodes 177 to 187: the effect of an effect file applied to
// the creatures that match an identity filter (also the filtered
// effect-file kind that no opcode makes yet), the entries of the lists
// that other rules of the creature consult, a statistic field, the move
// into another area and the creature's own variable.
#include <cstring>
#include <string>
#include <type_traits>

#include "area/area.h"
#include "creatures/creature.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effect_kinds/identity_filter.h"
#include "effect_kinds/kind_framework.h"
#include "effects/attached_effect.h"
#include "effects/effect_file_ref.h"
#include "effects/effect_kinds.h"
#include "engine/name_check.h"
#include "messages/script_trigger_variable_messages.h"
#include "resources/variable_table.h"
#include "scriptable/scriptable_services.h"

namespace wf {

namespace {

namespace B = EffectBodyField;
namespace C = EffectKindConstants;
namespace D = EffectKindConstants::DerivedOffset;

constexpr std::size_t AdmissionMark = B::KindValues;

// How deep effect files are applied within one another at this moment (the
// game thread's own count).
thread_local int effectFileNesting = 0;

class EffectFileNesting {
public:
    EffectFileNesting() { ++effectFileNesting; }
    ~EffectFileNesting() { --effectFileNesting; }
    EffectFileNesting(const EffectFileNesting&) = delete;
    EffectFileNesting& operator=(const EffectFileNesting&) = delete;
};

// The effect of the effect file of that name, or null (no name, a name that
// cannot name a resource, no such file, or a file without an effect).
std::unique_ptr<Effect> EffectOfFile(const ResourceName& name) {
    if (name.IsEmpty() || !IsSafeResourceName(name.View())) {
        return nullptr;
    }
    EffectFileRef file(name);
    return file.CreateEffect();
}

// The file's effect for this pass, made afresh from the one the kind keeps
// (the file is read again only for a new name, or while it gave nothing);
// null when the file gives no effect.
Effect* FreshEffectOfFile(std::shared_ptr<KeptFileEffect>& kept, const ResourceName& name) {
    if (kept == nullptr) {
        kept = std::make_shared<KeptFileEffect>();
    }
    if (kept->fromFile == nullptr || kept->fileName != name) {
        kept->fileName = name;
        kept->applied.reset();
        kept->fromFile = EffectOfFile(name);
        if (kept->fromFile == nullptr) {
            return nullptr;
        }
    }
    if (kept->applied == nullptr) {
        kept->applied = kept->fromFile->Clone();
        if (kept->applied == nullptr) {
            return nullptr;
        }
    }
    kept->applied->CopyFrom(*kept->fromFile);
    return kept->applied.get();
}

// Appends the kind's kept entry, its effect from the file (read again only
// for a new name, or while it gave none) and its fields set by `fill`. An
// entry that the list of a block not rebuilt since still holds stays with
// that list: the kind goes on with a copy.
template <typename Entry, typename List, typename Fill>
void AddEntryWithFileEffect(std::shared_ptr<KeptFileEntry<Entry>>& kept, List& list, const ResourceName& file,
                            Fill fill) {
    if (kept == nullptr) {
        kept = std::make_shared<KeptFileEntry<Entry>>();
    }
    std::shared_ptr<Entry>& entry = kept->entry;
    if (entry != nullptr && entry.use_count() > 1) {
        entry = std::make_shared<Entry>(*entry);
    }
    if (entry == nullptr) {
        entry = std::make_shared<Entry>();
    }
    if (entry->attachedObject == nullptr || kept->fileName != file) {
        kept->fileName = file;
        std::unique_ptr<Effect> effect = EffectOfFile(file);
        entry->attachedObject =
            effect != nullptr ? std::make_unique<AttachedEffect>(std::move(effect)) : nullptr;
    }
    fill(*entry);
    list.AddKept(entry);
}

bool EffectFileMatches(const Effect& effect, Creature& target) {
    const std::uint32_t selector = Param2Of(effect);
    const std::int32_t param1 = Param1Of(effect);
    const auto wanted = static_cast<std::uint8_t>(param1 & 0xFF);
    const ObjectSpecifier& identity = *target.GetIdentity();
    if (selector == static_cast<std::uint32_t>(FilterByte::Allegiance)) {
        ObjectSpecifier filter;
        filter.objectId = -1;
        filter.allegiance = wanted;
        return identity.Match(filter, false, false, false);
    }
    // The low byte of param1 is compared; a param1 of 0 takes any value.
    if (param1 != 0 && wanted == 0) {
        return IsFilterSelector(selector) && FilterByteOf(identity, selector) == 0;
    }
    return FilterMatches(identity, selector, param1 == 0 ? 0 : wanted);
}

ObjectSpecifier SpecifierOfEffect(const Effect& effect) {
    ObjectSpecifier record = ObjectSpecifier::DefaultIdentity;
    SetFilterByte(record, Param2Of(effect), static_cast<std::uint8_t>(Param1Of(effect) & 0xFF));
    return record;
}

NamedValue NamedEntryOf(const ResourceName& name, std::int32_t value) {
    NamedValue entry;
    entry.name = MakeEightByteName(name.View());
    entry.value = value;
    return entry;
}

KeyedValue KeyedEntryOf(std::int32_t key, std::int32_t value) {
    KeyedValue entry;
    entry.key = key;
    entry.value = value;
    return entry;
}

template <typename List, typename Entry>
void Append(List& list, Entry&& entry) {
    list.AddTail(std::make_unique<std::remove_cvref_t<Entry>>(std::forward<Entry>(entry)));
}

}  // namespace

namespace {

// The effect of the file named by `resource`, given to the creature that
// passes the identity filter of param2 and param1 as one of the outer
// effect's own: its points, source, owner, duration, timing and first-pass
// mark. With admitOnce the file's effect passes admission at the first
// pass (marked in the outer effect). The outer effect is finished when the
// filter fails, admission refuses, the files nest too deep or the file's
// effect finished; a missing file leaves it to try again. With keptFile the
// file's effect is kept there between passes (no file read once warm).
void ApplyFilteredFileEffect(Effect& outer, Creature& target, bool admitOnce,
                             std::shared_ptr<KeptFileEffect>* keptFile) {
    if (!EffectFileMatches(outer, target)) {
        outer.finished = 1;
        return;
    }
    if (effectFileNesting >= C::DeepestEffectFileNesting) {
        ReportWarning(__LINE__, __FILE__, "effectFileNesting < DeepestEffectFileNesting",
                      "effect files nest too deep; the innermost is not applied");
        outer.finished = 1;
        return;
    }
    const ResourceName fileName = outer.body.ReadName(B::Resource);
    std::unique_ptr<Effect> ownEffect;
    Effect* fileEffect = nullptr;
    if (keptFile != nullptr) {
        fileEffect = FreshEffectOfFile(*keptFile, fileName);
    } else {
        ownEffect = EffectOfFile(fileName);
        fileEffect = ownEffect.get();
    }
    if (fileEffect == nullptr) {
        return;
    }
    fileEffect->SetSourcePoint(outer.GetSourcePoint());
    fileEffect->sourceId = outer.sourceId;
    fileEffect->ownerId = outer.ownerId;
    fileEffect->SetTargetPoint(outer.GetTargetPoint());
    fileEffect->SetDuration(outer.GetDuration());
    fileEffect->SetTiming(outer.GetTiming() & 0xFFFF);
    fileEffect->body.Write<std::uint32_t>(B::FileFlag, outer.body.Read<std::uint32_t>(B::FileFlag));
    if (admitOnce && outer.body.Read<std::int32_t>(AdmissionMark) == 0) {
        std::uint8_t* rolls = target.rollBytes.data();
        if (fileEffect->CheckApply(target, &rolls[0], &rolls[1], &rolls[2], &rolls[3], &rolls[4],
                                   &rolls[Creature::ResistanceRollIndex],
                                   &rolls[Creature::ProbabilityRollIndex]) == 0) {
            outer.finished = 1;
            return;
        }
        outer.body.Write<std::int32_t>(AdmissionMark, 1);
    }
    {
        const EffectFileNesting nesting;
        fileEffect->Apply(target);
    }
    if (fileEffect->finished != 0) {
        outer.finished = 1;
    }
    outer.body.Write<std::uint32_t>(B::FileFlag, fileEffect->body.Read<std::uint32_t>(B::FileFlag));
}

// The file's effect leaves with the outer one: the effect that ran where
// one is kept, else the file's effect read again.
void RemoveFileEffect(const Effect& outer, Creature& target, Effect* applied) {
    if (effectFileNesting >= C::DeepestEffectFileNesting) {
        return;
    }
    std::unique_ptr<Effect> fromFile;
    if (applied == nullptr) {
        fromFile = EffectOfFile(outer.body.ReadName(B::Resource));
        applied = fromFile.get();
    }
    if (applied != nullptr) {
        const EffectFileNesting nesting;
        applied->OnRemove(target);
    }
}

}  // namespace

int EffectKind177::Apply(Creature& target) {
    ApplyFilteredFileEffect(*this, target, true, &kept.entry);
    return 1;
}

int EffectKindFilteredEffectFile::Apply(Creature& target) {
    ApplyFilteredFileEffect(*this, target, false, nullptr);
    return 1;
}

void EffectKind177::RemovalMember(Creature& target) {
    RemoveFileEffect(*this, target, kept.entry != nullptr ? kept.entry->applied.get() : nullptr);
}

void EffectKindFilteredEffectFile::OnRemove(Creature& target) {
    RemoveFileEffect(*this, target, nullptr);
}

int EffectKind178::Apply(Creature& target) {
    Append(target.currentStats.specifierValuesA,
           SpecifierValue{SpecifierOfEffect(*this), body.Read<std::int32_t>(AdmissionMark)});
    return 1;
}

int EffectKind179::Apply(Creature& target) {
    Append(target.currentStats.specifierValuesB,
           SpecifierValue{SpecifierOfEffect(*this), body.Read<std::int32_t>(AdmissionMark)});
    return 1;
}

int EffectKind180::Apply(Creature& target) {
    NamedValueList& list =
        Param2Of(*this) == 0 ? target.currentStats.namedValuesA : target.currentStats.namedValuesB;
    Append(list, NamedEntryOf(body.ReadName(B::Resource), Param1Of(*this)));
    return 1;
}

int EffectKind181::Apply(Creature& target) {
    const std::uint32_t key = Param2Of(*this);
    KeyedValueList& list = key == 0 ? target.currentStats.keyedValuesA : target.currentStats.keyedValuesB;
    Append(list, KeyedEntryOf(static_cast<std::int32_t>(key), Param1Of(*this)));
    return 1;
}

int EffectKind182::Apply(Creature& target) {
    const EightByteName name = MakeEightByteName(body.ReadName(B::Resource).View());
    AddEntryWithFileEffect(kept.entry, target.currentStats.namedValuesC, body.ReadName(B::Resource2),
                           [&name](NamedValue& entry) {
                               entry.name = name;
                               entry.value = -1;
                           });
    return 1;
}

int EffectKind183::Apply(Creature& target) {
    const auto key = static_cast<std::int32_t>(Param2Of(*this));
    const std::int32_t value = Param1Of(*this);
    AddEntryWithFileEffect(kept.entry, target.currentStats.keyedValuesC, body.ReadName(B::Resource),
                           [key, value](KeyedValue& entry) {
                               entry.key = key;
                               entry.value = value;
                           });
    return 1;
}

int EffectKind184::Apply(Creature& target) {
    WriteDerivedField(target.currentStats, D::Opcode184Value, static_cast<std::int32_t>(Param2Of(*this)));
    return 1;
}

int EffectKind186::Apply(Creature& target) {
    const ResourceName destination = body.ReadName(B::Resource);
    if (destination.IsEmpty() || !IsSafeResourceName(destination.View())) {
        finished = 1;
        return 1;
    }
    // Arrived: the move is over (moving again would send the creature away
    // from where it was going).
    if (target.area != nullptr && target.area->GetNameString() == destination) {
        finished = 1;
        return 1;
    }
    // Already on its way there: the world's travel carries it.
    if (target.inTransit && target.travelTargetArea == destination) {
        return 1;
    }
    const auto facing = static_cast<std::int16_t>(Param2Of(*this) & 0xFFFF);
    const auto countdown = static_cast<std::int16_t>(Param1Of(*this) & 0xFFFF);
    target.TransferToArea(destination, GetSourcePoint(), facing, countdown, 0);
    if (target.area != nullptr && !(target.area->GetNameString() == destination)) {
        finished = 1;
    }
    return 1;
}

int EffectKind187::Apply(Creature& target) {
    VariableEntry entry = VariableTable::VariableOfEffect(body);
    const bool restoring = VariableTable::RestoresSavedVariable(body);
    VariableTable& variables = target.GetLocalVariables();
    if (restoring && variables.Find(entry.GetName()) != nullptr) {
        return 1;
    }
    if (variables.Set(entry)) {
        SendGameMessage(std::make_unique<SetVariableMessage>(OwnScopeWord, entry.GetName(), entry.value, 0,
                                                             target.id, target.id));
    }
    if (!restoring) {
        finished = 1;
    }
    return 1;
}

}  // namespace wf
