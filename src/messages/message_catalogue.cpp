/*
 * Builds a compile-time table with one row per message class and answers lookups by kind number
 * from it. Each row takes its number from the class itself, while its position comes from the
 * list, and a static assertion requires the two to agree. That agreement lets a lookup index the
 * table directly instead of searching it. FindMessageKind does the range check for the other two
 * lookups, which turn its null into their own fallback.
 */
#include "messages/message_catalogue.h"

#include <array>

#include "messages/action_effect_messages.h"
#include "messages/action_path_messages.h"
#include "messages/creature_appearance_messages.h"
#include "messages/creature_object_state_messages.h"
#include "messages/creature_order_messages.h"
#include "messages/creature_state_message.h"
#include "messages/creature_travel_messages.h"
#include "messages/creature_value_messages.h"
#include "messages/dialogue_request_messages.h"
#include "messages/item_container_messages.h"
#include "messages/party_world_messages.h"
#include "messages/screen_view_sound_messages.h"
#include "messages/script_trigger_variable_messages.h"
#include "messages/store_transaction_messages.h"
#include "messages/text_door_store_messages.h"
#include "messages/world_area_object_messages.h"

namespace wf {
namespace {

// Each class gets its own instance of this function, and its address fills the create field of the
// row. It captures nothing, so a plain function pointer is enough and the table can stay
// constexpr. A class listed below must be default constructible.
template <typename Kind>
std::unique_ptr<GameMessage> Create() {
    // The owning pointer to the class converts to one to GameMessage on return, so the caller owns
    // the message and sees it only through the base.
    return std::make_unique<Kind>();
}

// Reading KindNumber from the class, not from the list position, is what gives IsInKindOrder two
// separate sources to compare.
template <typename Kind>
constexpr MessageKindEntry Entry(const char* className) {
    // Brace initialisation refuses a narrowing constant, so a KindNumber that does not fit the
    // 8-bit kind field stops the build instead of wrapping.
    return MessageKindEntry{Kind::KindNumber, className, &Create<Kind>};
}

// The class name is written once and used both as type and as text, so the reported name cannot
// drift from the class. The text is a string literal and outlives every entry.
#define WF_KIND(Class) Entry<Class>(#Class)

// In kind order: entry k is kind k (checked below).
constexpr std::array<MessageKindEntry, GameMessageKindCount> Catalogue{{
    WF_KIND(AddActionMessage),
    WF_KIND(AddEffectMessage),
    WF_KIND(GiveItemMessage),
    WF_KIND(CreatureAnimationMessage),
    WF_KIND(SetDirectionMessage),
    WF_KIND(ClearActionsMessage),
    WF_KIND(CreatureNotifyMessage),
    WF_KIND(DeleteWorldSlotObjectMessage),
    WF_KIND(ClearTriggersMessage),
    WF_KIND(SetCreatureColorsMessage),
    WF_KIND(ReapplyCreatureColorsMessage),
    WF_KIND(CreatureColorsMessage),
    WF_KIND(SetContainerItemMessage),
    WF_KIND(ItemSlotsMessage),
    WF_KIND(ContainerStateMessage),
    WF_KIND(CutsceneModeMessage),
    WF_KIND(DisplayStringMessage),
    WF_KIND(DisplayTextRefMessage),
    WF_KIND(UseDoorMessage),
    WF_KIND(DoorStateMessage),
    WF_KIND(StopMovingMessage),
    WF_KIND(DialogueEnterStateMessage),
    WF_KIND(BeginDialogueModeMessage),
    WF_KIND(OpenStoreMessage),
    WF_KIND(EndDialogueMessage),
    WF_KIND(ShowGameScreenMessage),
    WF_KIND(LaunchProjectileMessage),
    WF_KIND(OverrideActionMessage),
    WF_KIND(QueueActionsMessage),
    WF_KIND(RefreshCreatureMessage),
    WF_KIND(StartDialogueMessage),
    WF_KIND(AddPartyMoneyMessage),
    WF_KIND(CreatureReactionMessage),
    WF_KIND(SoundMessage),
    WF_KIND(DestroyItemInSlotMessage),
    WF_KIND(ShowDialogueReplyMessage),
    WF_KIND(ChangePartyStandingMessage),
    WF_KIND(SetObjectActiveMessage),
    WF_KIND(SetScheduleMaskMessage),
    WF_KIND(SetDialogueDelayMessage),
    WF_KIND(SetDialogueLinkMessage),
    WF_KIND(FacePointMessage),
    WF_KIND(SetHighlightTimerMessage),
    WF_KIND(RequestScriptRunMessage),
    WF_KIND(SetStandingValueMessage),
    WF_KIND(SuspendScriptsMessage),
    WF_KIND(SetRememberedObjectMessage),
    WF_KIND(SetLastObjectMessage),
    WF_KIND(SetCreatureFieldMessage),
    WF_KIND(CreaturePathMessage),
    WF_KIND(SetAnimationSequenceMessage),
    WF_KIND(CreaturePathRequestMessage),
    WF_KIND(SendTriggerMessage),
    WF_KIND(SetVariableMessage),
    WF_KIND(ApplyEffect13Message),
    WF_KIND(CreatureInventoryMessage),
    WF_KIND(ApplyEffect43Or134Message),
    WF_KIND(CreatureStateMessage),
    WF_KIND(SetGroupMarkMessage),
    WF_KIND(SetCurrentAreaMessage),
    WF_KIND(StopCreatureMessage),
    WF_KIND(ClearGroupMarkMessage),
    WF_KIND(SetRegionStateMessage),
    WF_KIND(SetLockFlagsMessage),
    WF_KIND(SetTriggerBaseValueMessage),
    WF_KIND(CreatureActionValueMessage),
    WF_KIND(SetVisionSourceMessage),
    WF_KIND(SetVisualOverlayMessage),
    WF_KIND(NameMessage68),
    WF_KIND(SetCreatureFlagMessage),
    WF_KIND(ObjectTextRefMessage),
    WF_KIND(SetCreatureStateCodeMessage),
    WF_KIND(MoveToAreaMessage),
    WF_KIND(ScreenFadeMessage),
    WF_KIND(OpenSectionScreenMessage),
    WF_KIND(SetSpawnerStateMessage),
    WF_KIND(TriggerSpawnerMessage),
    WF_KIND(SetAnimationFlagMessage),
    WF_KIND(StoreAddItemMessage),
    WF_KIND(StoreRemoveItemMessage),
    WF_KIND(SetCompanionMessage),
    WF_KIND(RemoveDrawnNameMessage),
    WF_KIND(ClearCreatureFlagMessage),
    WF_KIND(CreatureNamedResourceMessage),
    WF_KIND(CreatureNamedModeMessage),
    WF_KIND(FreezeTimeMessage),
    WF_KIND(CreateVisualEffectMessage),
    WF_KIND(NameMessage87),
    WF_KIND(UseItemChargesMessage),
    WF_KIND(ShakeViewMessage),
    WF_KIND(SaveToFixedSlotMessage),
    WF_KIND(SetDialogueStateMessage),
    WF_KIND(SetInDialogueMessage),
    WF_KIND(DialogueRequestMessage),
    WF_KIND(DialogueReplyMessage),
    WF_KIND(SetPlayerStateMessage),
    WF_KIND(ReleaseStoreMessage),
    WF_KIND(SongType3Message),
    WF_KIND(RestMemberMessage),
    WF_KIND(ReplaceItemMessage),
    WF_KIND(MarkDialoguePartnerMessage),
    WF_KIND(SetVariableEntryMessage),
    WF_KIND(CastSpellRequestMessage),
    WF_KIND(GameScreenValueMessage103),
    WF_KIND(GameScreenValueMessage104),
    WF_KIND(GameScreenValueMessage105),
    WF_KIND(GameScreenValueMessage106),
    WF_KIND(GameScreenValueMessage107),
    WF_KIND(CreatureEffectModeMessage),
    WF_KIND(SetRestEncounterChanceMessage),
    WF_KIND(AddViewerMessage),
    WF_KIND(ExploreAreaMessage),
    WF_KIND(SetIndexedValueMessage),
    WF_KIND(ExpireEffectsMessage),
    WF_KIND(FlaggedEntryListMessage),
    WF_KIND(NameMessage115),
    WF_KIND(AcquireStoreMessage),
    WF_KIND(NameMessage117),
    WF_KIND(NameMessage118),
    WF_KIND(RefreshAreaAnimationsMessage),
    WF_KIND(PartyPositionsMessage),
    WF_KIND(SetCreatureFlagByteMessage),
    WF_KIND(SetScriptMessage),
}};

#undef WF_KIND

// Compares each row's number with its index while compiling. Swapped rows fail, and so does a
// duplicate, because one number cannot equal two indexes.
constexpr bool IsInKindOrder() {
    for (std::size_t index = 0; index < Catalogue.size(); ++index) {
        // A row left out also fails here: the later rows move up by one, and the unfilled last
        // element holds kind 0 at a non-zero index.
        if (Catalogue[index].kind != index) {
            return false;
        }
    }
    return true;
}
// A new kind therefore needs its row at the index of its KindNumber and a matching
// GameMessageKindCount. More rows than the count do not fit the array and do not compile.
static_assert(IsInKindOrder(), "the catalogue lists the kinds in the order of their numbers");

}  // namespace

// The result points into the static table, so it stays valid for the whole run and must not be
// deleted. For example, 5 gives the row of ClearActionsMessage.
const MessageKindEntry* FindMessageKind(int kind) {
    // The parameter is a signed int, so -1 or 300 is caught here before the cast; narrowed to 8
    // bits first, 300 would become 44 and find a wrong row.
    if (kind < 0 || kind >= GameMessageKindCount) {
        return nullptr;
    }
    return &Catalogue[static_cast<std::size_t>(kind)];
}

// The caller must test the result before use, since a number outside the table yields null and no
// report.
std::unique_ptr<GameMessage> CreateMessageOfKind(int kind) {
    const MessageKindEntry* entry = FindMessageKind(kind);
    return entry != nullptr ? entry->create() : nullptr;
}

// Never returns null, so reports can print the result for whatever number they were given.
const char* GetMessageKindName(int kind) {
    const MessageKindEntry* entry = FindMessageKind(kind);
    return entry != nullptr ? entry->className : "unknown message kind";
}

}  // namespace wf
