// The script actions that show texts of the string table over an object,
// with or without their sound, and that fill the target tokens.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "actions/item_action_support.h"
#include "core/application.h"
#include "core/application_constants.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/sound.h"
#include "engine/string_table.h"
#include "messages/screen_view_sound_messages.h"
#include "messages/text_door_store_messages.h"
#include "scriptable/scriptable_object.h"
#include "scriptable/scriptable_services.h"

namespace wf {

using item_actions::AsCreature;

namespace {

constexpr std::int16_t NoSpeakerOpcode = 262;
constexpr std::int16_t AlwaysOverheadOpcode = 269;
// A text equal to this (trailing blanks removed) is not shown.
constexpr std::string_view HiddenTextMarker = "***";
constexpr std::uint32_t CreatureTextColour = 0xD7C8A0;
constexpr std::uint32_t OtherTextColour = 0xFFB4B4;
constexpr std::uint32_t StandardDisplayValue = 0;
// The channel of a text's sound and the ticks a text without one is kept.
constexpr std::int32_t TextSoundChannel = 6;
// Compared with a strict greater-than, so ticks 1 to 100 keep the action running and tick 101 ends
// it.
constexpr std::int16_t TextWithoutSoundTicks = 100;
// The gender whose words live in the alternate text file.
constexpr std::uint8_t AlternateFileGender = 2;

// The target tokens.
constexpr std::string_view NameToken = "TARGETNAME";
constexpr std::string_view RaceToken = "TARGETRACE";
// Position ties this list to the two id lists below: entry i of the chosen list fills token i, so
// the three must keep the same order and length.
constexpr std::array<std::string_view, 9> GenderWordTokens{"TARGETWORD1", "TARGETWORD2", "TARGETWORD3",
                                                           "TARGETWORD4", "TARGETWORD5", "TARGETWORD6",
                                                           "TARGETWORD7", "TARGETWORD8", "TARGETWORD9"};
// 27487 stands twice, so TARGETWORD7 and TARGETWORD8 receive the same text.
constexpr std::array<StringId, 9> AlternateGenderWords{27475, 27476, 27479, 27480, 27483,
                                                       27485, 27487, 27487, 27490};
constexpr std::array<StringId, 9> MainGenderWords{27473, 27477, 27478, 27481, 27482,
                                                  27484, 27486, 27488, 27489};

// Searches the pairs in turn and gives -1 for a race not listed: 7 yields 53186, 8 yields -1.
StringId RaceTextId(std::uint8_t race) {
    constexpr std::array<std::pair<std::uint8_t, StringId>, 8> RaceTexts{
        {{1, 7193}, {2, 7194}, {3, 7197}, {4, 7182}, {5, 7195}, {6, 7196}, {7, 53186}, {153, 8332}}};
    for (const auto& [code, text] : RaceTexts) {
        if (code == race) {
            return text;
        }
    }
    return -1;
}

// The speaker and colours of a line about the target.
struct LineLook {
    std::int32_t speaker = -1;
    std::uint32_t nameColour = 0;
    std::uint32_t textColour = OtherTextColour;
};

// The allegiance test comes second and overrides the first colour, so CreatureTextColour survives
// just for a creature of the party. A creature outside it keeps its name and name colour but gets
// OtherTextColour.
LineLook LookOf(AreaObject& target) {
    LineLook look;
    if (const Creature* creature = AsCreature(&target); creature != nullptr) {
        look.speaker = creature->GetNameRef();
        look.nameColour = creature->GetNameColour();
        look.textColour = CreatureTextColour;
    }
    if (target.GetIdentity()->allegiance != PartyAllegianceCode) {
        look.textColour = OtherTextColour;
    }
    return look;
}

// The trimmed copy serves the comparison with HiddenTextMarker; the messages carry the text id, so
// what is displayed is not trimmed here. Three stars and a trailing blank are hidden, while a
// leading blank stays and the text is shown.
StringTableEntry LookUpTrimmed(std::int32_t textId) {
    StringTableEntry entry;
    if (theApp != nullptr) {
        static_cast<void>(theApp->stringTable.GetText(textId, entry));
    }
    while (!entry.text.empty() && (entry.text.back() == ' ' || entry.text.back() == '\t')) {
        entry.text.pop_back();
    }
    return entry;
}

void PostLine(const ScriptableObject& actor, AreaObject& target, const LineLook& look, std::int32_t textId,
              std::uint8_t overhead, std::uint8_t playSound) {
    SendGameMessage(std::make_unique<DisplayTextRefMessage>(look.speaker, textId, look.nameColour,
                                                            look.textColour, StandardDisplayValue, 0,
                                                            overhead, 0, playSound, actor.id, target.id));
}

std::string TextOf(StringId id) {
    StringTableEntry entry;
    if (theApp != nullptr) {
        static_cast<void>(theApp->stringTable.GetText(id, entry));
    }
    return entry.text;
}

void SetToken(std::string_view token, const std::string& text) {
    if (theApp != nullptr) {
        theApp->stringTable.GetTokens().ValueAt(token) = text;
    }
}

}  // namespace

ActionStatus ScriptableObject::DisplayTextOverTarget(AreaObject* target) {
    if (target == nullptr) {
        return ActionStatus::Failed;
    }
    LineLook look = LookOf(*target);
    if (currentAction.opcode == NoSpeakerOpcode) {
        look.speaker = -1;
    }
    const StringTableEntry entry = LookUpTrimmed(currentAction.firstInt);
    if (entry.text != HiddenTextMarker) {
        // The type tested is the actor's, not the target's: a line from a creature goes overhead
        // just with opcode 269, a line from anything else does so whatever the opcode.
        const bool overhead =
            GetObjectType() != ObjectTypeCode::Creature || currentAction.opcode == AlwaysOverheadOpcode;
        PostLine(*this, *target, look, currentAction.firstInt, overhead ? 1 : 0, 1);
    }
    return ActionStatus::Done;
}

// Works over several ticks: the first execution, with actionTicks at 0, starts the sound and posts
// the line, and later ones just wait. The target is tested each time, so a null target during the
// wait ends in Failed.
ActionStatus ScriptableObject::DisplayTextWithSound(AreaObject* target) {
    if (target == nullptr) {
        return ActionStatus::Failed;
    }
    if (actionTicks > 0) {
        const World* world = GetScriptWorld();
        const bool canWait = theApp != nullptr && world != nullptr && world->options.volume1 != 0 &&
                             theApp->soundSystem.CanWaitForSounds();
        // secondInt is the mark set below when a sound was started. If the sound cannot be waited
        // for, as with volume1 at 0, the tick count decides instead, even though a sound was
        // started.
        if (canWait && currentAction.secondInt != 0) {
            return sound.IsPlaying(0) ? ActionStatus::Running : ActionStatus::Done;
        }
        return actionTicks > TextWithoutSoundTicks ? ActionStatus::Done : ActionStatus::Running;
    }
    const LineLook look = LookOf(*target);
    const StringTableEntry entry = LookUpTrimmed(currentAction.firstInt);
    if (!entry.soundName.empty() && IsCheckedResourceName(entry.soundName)) {
        const ResourceName soundName(entry.soundName);
        // A separate probe tests the resource, so the object's own sound is left as it was when
        // the name leads to nothing.
        const Sound probe(soundName);
        if (probe.HasResource()) {
            sound.Bind(soundName);
            sound.SetChannel(TextSoundChannel, target->area);
            static_cast<void>(sound.Play(0));
            currentAction.secondInt = 1;
            SendGameMessage(std::make_unique<SoundMessage>(soundName, 0, id, target->id));
        }
    }
    // playSound is 0 because the sound was handled above; a hidden text therefore still plays its
    // sound, and posts no line.
    if (entry.text != HiddenTextMarker) {
        PostLine(*this, *target, look, currentAction.firstInt, 1, 0);
    }
    return ActionStatus::Running;
}

ActionStatus ScriptableObject::SetTextTokensFromTarget(AreaObject* target) {
    Creature* creature = AsCreature(target);
    if (creature == nullptr || theApp == nullptr) {
        return ActionStatus::Failed;
    }
    StringTable& strings = theApp->stringTable;
    const ObjectSpecifier& identity = *creature->GetIdentity();
    SetToken(NameToken, creature->GetName());
    const StringId raceText = RaceTextId(identity.race);
    SetToken(RaceToken, TextOf(raceText));
    const bool alternate = identity.categoryCode == AlternateFileGender;
    if (alternate) {
        // The table is selected before the race text is read again and the words are looked up, so
        // that they come from it. A closed alternate table falls back to the main one. The choice
        // stays selected after the return.
        strings.SelectTable(strings.IsOpen(app::AlternateTextTableId) ? app::AlternateTextTableId
                                                                      : app::MainTextTableId);
        SetToken(RaceToken, TextOf(raceText));
    } else {
        strings.SelectTable(app::MainTextTableId);
    }
    // The ids follow the gender, not the table in use: category 2 gives TARGETWORD1 the text 27475
    // even when the main table stands in, other values give it 27473.
    const std::array<StringId, 9>& words = alternate ? AlternateGenderWords : MainGenderWords;
    for (std::size_t index = 0; index < words.size(); ++index) {
        SetToken(GenderWordTokens[index], TextOf(words[index]));
    }
    return ActionStatus::Done;
}

}  // namespace wf
