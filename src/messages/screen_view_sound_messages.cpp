/*
 * Turns screen, view, sound and map effects into packets and back, and applies them to the local
 * game. Kinds made of plain fields go through the shared payload helpers, while the sound and
 * explore kinds carry text of varying length and so drive the writer and reader directly. An
 * Unmarshal fills the members only after the whole packet has been accepted, so a refused one
 * leaves the message as it was. The executes here look up the screen, world or area when they run,
 * and an effect whose needed screen or area is absent is dropped.
 */
#include "messages/screen_view_sound_messages.h"

#include <cstdlib>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "core/world.h"
#include "engine/sound.h"
#include "messages/kind_execute_support.h"
#include "messages/message_wire.h"
#include "messages/plain_field_payload.h"
#include "platform/thread_services.h"
#include "screens/game_screen.h"

namespace wf {

// --- EndDialogueMessage (kind 24) ----------------------------------------------

std::vector<std::uint8_t> EndDialogueMessage::Marshal() {
    return MarshalTargetAndFields("EndDialogueMessage", targetId, TargetNeed::Optional, value);
}

int EndDialogueMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetAndFields("EndDialogueMessage", packet, TargetNeed::Optional, targetId, value);
}

void EndDialogueMessage::Execute() {
    if (GameScreen* screen = ExecutingGameScreen(); screen != nullptr) {
        screen->dialogueByte = 0;
        screen->EndDialogue(1, 1);
    }
}

// --- ShowGameScreenMessage (kind 25) -------------------------------------------

std::vector<std::uint8_t> ShowGameScreenMessage::Marshal() {
    // No fields follow the reference, so the field lengths sum to 0 and the payload is exactly
    // ObjectReferenceLength bytes.
    return MarshalTargetAndFields("ShowGameScreenMessage", targetId, TargetNeed::Optional);
}

int ShowGameScreenMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetAndFields("ShowGameScreenMessage", packet, TargetNeed::Optional, targetId);
}

void ShowGameScreenMessage::Execute() {
    GameScreen* screen = ExecutingGameScreen();
    if (screen == nullptr) {
        ReportMessageProtocolError(__LINE__, __FILE__, "gameScreen != nullptr", "ShowGameScreenMessage",
                                   "there is no game screen to show");
        return;
    }
    // The switch is made only when some other screen is active. Reactivate below runs in either
    // case, so a game screen that is already current is reactivated too.
    if (ScreenBase* active = theApp->activeScreen.Get(); active != nullptr && active != screen) {
        active->SwitchTo(*screen);
    }
    screen->Reactivate();
}

// --- SoundMessage (kind 33) ----------------------------------------------------

std::vector<std::uint8_t> SoundMessage::Marshal() {
    ObjectReference target;
    GetTargetReference(targetId, TargetNeed::Optional, target);
    // The last 2 bytes are channel and spare, one byte each. The length is worked out up front, so
    // a field added to the writes below must be added here and to Unmarshal as well.
    PayloadWriter writer("SoundMessage", ObjectReferenceLength + ResourceNameText8Length(soundName) + 2);
    writer.WriteReference(target) && writer.WriteResourceNameText8(soundName) &&
        writer.Bytes().WriteU8(channel) && writer.Bytes().WriteU8(spare);
    return writer.Finish();
}

int SoundMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("SoundMessage", packet);
    std::int32_t target = NoObjectId;
    ResourceName name;
    std::uint8_t readChannel = 0;
    std::uint8_t readSpare = 0;
    // The chain stops at the first read that fails, and Finish then gives the verdict on the whole
    // packet. Reading into locals keeps a half-read packet from reaching the members.
    ReadTarget(reader, TargetNeed::Optional, target) && reader.ReadResourceNameText8(name) &&
        reader.Bytes().ReadU8(readChannel) && reader.Bytes().ReadU8(readSpare);
    if (reader.Finish() != 1) {
        return 0;
    }
    targetId = target;
    soundName = name;
    channel = readChannel;
    spare = readSpare;
    return 1;
}

void SoundMessage::Execute() {
    Sound sound;
    if (!soundName.IsEmpty()) {
        sound.Bind(soundName);
    }
    // Checked after the binding, so that a mode already set by then is kept and only an unset one
    // falls back to playing once.
    if (sound.GetMode() == Sound::ModeUnset) {
        sound.SetMode(Sound::ModeOnce);
    }
    // The access stays in scope until PlayAt has returned, because the area and the position are
    // read through its object.
    ObjectReadAccess access(targetId);
    if (access.Ok()) {
        AreaObject* target = access.Object();
        sound.SetChannel(channel, target->area);
        static_cast<void>(sound.PlayAt(target->position.x, target->position.y, 0, 0));
        return;
    }
    // Reached when the target gives no object, for example when the message has none. The sound
    // then plays without a position, on UnplacedChannel instead of the message's own channel, and
    // a missing world merely leaves the area null.
    World* world = ExecutingWorld();
    sound.SetChannel(UnplacedChannel, world != nullptr ? world->GetCurrentArea() : nullptr);
    static_cast<void>(sound.Play(0));
}

// --- SetHighlightTimerMessage (kind 42): its execute is with the doors' --------

std::vector<std::uint8_t> SetHighlightTimerMessage::Marshal() {
    return MarshalTargetAndFields("SetHighlightTimerMessage", targetId, TargetNeed::Required, value);
}

int SetHighlightTimerMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalTargetAndFields("SetHighlightTimerMessage", packet, TargetNeed::Required, targetId,
                                    value);
}

// --- ScreenFadeMessage (kind 73) -----------------------------------------------

std::vector<std::uint8_t> ScreenFadeMessage::Marshal() {
    // Only the four single bytes travel, 4 in all. The target is not sent, so on the receiving
    // side Unmarshal leaves targetId as it was.
    return MarshalFields("ScreenFadeMessage", on, level, b, c);
}

int ScreenFadeMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalFields("ScreenFadeMessage", packet, on, level, b, c);
}

void ScreenFadeMessage::Execute() {
    if (theApp == nullptr) {
        return;
    }
    // The game screen is optional here: without one only this reset is skipped and the fade itself
    // still runs.
    if (GameScreen* screen = ExecutingGameScreen(); screen != nullptr) {
        screen->fadeResetValue = 0;
    }
    ScreenFade& fade = theApp->displayDevice.fade;
    // Level 0 keeps the maximum already in force. For example, level 5 stores 5 and starts the
    // steps below, level 0 starts them with the old maximum, and level 10 stores 10 and starts
    // none.
    if (level > 0) {
        fade.maximum.store(level);
    }
    fade.Set(on != 0);
    // The steps run with the world tick, one every StepMilliseconds; the
    // tick thread never waits for them.
    if (level < InstantFadeLevel) {
        fade.BeginSteps(platform::GetTickMilliseconds());
    }
    theApp->frameReady.store(1);
}

// --- ShakeViewMessage (kind 89) ------------------------------------------------

std::vector<std::uint8_t> ShakeViewMessage::Marshal() {
    // The payload is 5 bytes: 2 for value, then one each for x, y and flag. UnmarshalFields must
    // name the same members in the same order, since nothing in the packet labels them.
    return MarshalFields("ShakeViewMessage", value, x, y, flag);
}

int ShakeViewMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    return UnmarshalFields("ShakeViewMessage", packet, value, x, y, flag);
}

void ShakeViewMessage::Execute() {
    World* world = ExecutingWorld();
    Area* area = world != nullptr ? world->GetCurrentArea() : nullptr;
    if (area == nullptr) {
        return;
    }
    AreaView& view = area->GetView();
    if (flag == 0 && view.viewEffectActive.load() != 0) {
        return;
    }
    // The offsets are signed bytes; the view shakes by their size either way.
    const std::uint8_t reach[2] = {
        static_cast<std::uint8_t>(std::abs(static_cast<std::int32_t>(static_cast<std::int8_t>(x)))),
        static_cast<std::uint8_t>(std::abs(static_cast<std::int32_t>(static_cast<std::int8_t>(y))))};
    // A byte of 251 is read as -5 and gives a reach of 5. The widening to 32 bits before abs lets
    // -128 become 128, which still fits the unsigned byte.
    view.StartViewEffect(1, value, reach);
}

// --- ExploreAreaMessage (kind 111) ---------------------------------------------

std::vector<std::uint8_t> ExploreAreaMessage::Marshal() {
    PayloadWriter writer("ExploreAreaMessage", Text8Length(areaName));
    writer.WriteText8(areaName);
    return writer.Finish();
}

int ExploreAreaMessage::Unmarshal(std::span<const std::uint8_t> packet) {
    PayloadReader reader("ExploreAreaMessage", packet);
    ResourceName name;
    // Read as a resource name although it was written as plain text, so the name has to pass the
    // reader's checks for resource names before it is stored as a string.
    reader.ReadResourceNameText8(name);
    if (reader.Finish() != 1) {
        return 0;
    }
    areaName = name.ToString();
    return 1;
}

void ExploreAreaMessage::Execute() {
    World* world = ExecutingWorld();
    if (world == nullptr || areaName.empty()) {
        return;
    }
    // An area that the world does not find under this name is passed over without a report.
    if (Area* area = world->FindArea(areaName); area != nullptr) {
        area->visibilityMap.ExploreAll();
    }
}

}  // namespace wf
