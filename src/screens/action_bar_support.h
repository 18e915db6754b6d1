#pragma once
// What the action bar's files share: its World and game screen, the bounded
// object accesses of the bar, the click state's reset and the bar's
// double-size flag.
#include <cstdint>

#include "core/object_table.h"

namespace wf {

class AreaObject;
class Creature;
class GameScreen;
class UiPanel;
class World;

namespace action_bar {

[[nodiscard]] World* GetWorld();
[[nodiscard]] GameScreen* GetGameScreen();
// Panel 3 of the game screen's panel set, or null.
[[nodiscard]] UiPanel* GetBarPanel();
[[nodiscard]] std::int32_t GetBarDoubleSize();
// The first member of the World's selection (the none id when empty).
[[nodiscard]] std::int32_t FirstSelected();

// An access to the first selected creature as the game thread class. The
// get is asked again while the object table answers one of the busy answers
// the caller names, at most ActionBar::AccessRetryLimit times; a granted
// access is released when the object goes.
class SelectedCreature {
public:
    enum class Kind : std::uint8_t { Read, Write };
    // retryWhileReadersBusy: also ask again on "busy for read" (a write
    // access always retries on "busy for write"; a read on both). A single
    // try when `retry` is false.
    SelectedCreature(Kind kind, bool retry = true, bool retryWhileReadersBusy = true);
    ~SelectedCreature();
    SelectedCreature(const SelectedCreature&) = delete;
    SelectedCreature& operator=(const SelectedCreature&) = delete;

    // Null when nothing is selected, the object could not be had or is no creature.
    [[nodiscard]] Creature* Get() const { return creature_; }
    void Release();

private:
    ObjectTable* table_ = nullptr;
    std::int32_t id_ = NoObjectId;
    Kind kind_;
    AreaObject* object_ = nullptr;
    Creature* creature_ = nullptr;
};

// The click state reset to the mode: no pending-order value, no pending
// targets.
void ResetClickState(World& world, std::int16_t clickMode);
// The same, then an order armed with the cursor kind.
void ArmOrder(World& world, std::int16_t clickMode, std::uint8_t cursorKind);

}  // namespace action_bar
}  // namespace wf
