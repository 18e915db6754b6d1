// Creatures acting through the game's own step (the world tick, with the
// World's path-search thread serving their walks): the actions the game hands
// a creature (walks, turns, attacks at their weapon's speed that follow a
// moving target, doors, locks and traps against the skill they need), a click
// on the ground that walks the party, a click on a creature that talks, one
// at an area's edge that leaves for the world map, the order of the parts of
// a creature's step, and that every opcode the game queues on a creature has
// someone to carry it out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "area/area_file_format.h"
#include "area/path_request.h"
#include "area_objects/container.h"
#include "area_objects/door.h"
#include "area_objects/door_container_rules.h"
#include "area_objects/polygon_region.h"
#include "authoring/area_file_writer.h"
#include "authoring/dialogue_file_writer.h"
#include "authoring/item_spell_writer.h"
#include "authoring/tile_map_writer.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "creatures/creature_action_codes.h"
#include "creatures/creature_path_cells.h"
#include "effect_kinds/effect_kind_constants.h"
#include "effects/effect.h"
#include "effects/effect_factory.h"
#include "engine/resource_types.h"
#include "items/item_instance.h"
#include "messages/text_door_store_messages.h"
#include "party/party_order_constants.h"
#include "platform/thread_services.h"
#include "screens/action_bar.h"
#include "screens/game_screen.h"
#include "screens/world_map_screen.h"
#include "scriptable/action_table.h"
#include "scriptable/inline_action_support.h"
#include "scriptable/scriptable_constants.h"
#include "scripts/script.h"
#include "support/party_fixture.h"
#include "support/script_identifier_lists.h"
#include "support/scriptable_builders.h"
#include "ui/cursor.h"
#include "ui/key_tables.h"
#include "ui/ui_control.h"
#include "ui/ui_panel.h"

namespace wf::test {
using namespace authoring;
namespace {

namespace ca = creature_actions;

constexpr std::uint32_t AnswerWaitMs = 5000;
constexpr int StepLimit = 600;
constexpr const char* NoWayText = "I cannot get there.";

class CreatureActTest : public PartyFixture {
protected:
    CreatureActTest() {
        app.gameScreen = std::make_unique<GameScreen>(&app, 16);
        app.cursor = std::make_unique<Cursor>();
        world.clickMode = ClickMode::Move;
        world.clock.running = 1;
        TheArea().activationHold = 0;
        world.StartPathThread();
    }

    // One world tick, then the wait until the path-search thread has
    // answered every walk asked for in it (the next tick takes the answers).
    void Step() {
        app.RunWorldTick(Application::WorldTickValues{});
        ASSERT_TRUE(WaitForPathAnswers()) << "the path-search thread did not answer";
    }
    // World ticks until the creature has taken one step of its own (objects
    // step on every second tick, by their id).
    void StepOf(const Creature& creature) {
        const std::uint32_t before = creature.tickCounter;
        for (int tick = 0; tick < 4 && creature.tickCounter == before; ++tick) {
            Step();
        }
        ASSERT_NE(creature.tickCounter, before) << "the creature took no step";
    }
    // Steps until the test holds (at most StepLimit ticks); the ticks taken.
    int StepUntil(const std::function<bool()>& done) {
        for (int tick = 1; tick <= StepLimit; ++tick) {
            Step();
            if (done()) {
                return tick;
            }
        }
        ADD_FAILURE() << "not reached in " << StepLimit << " ticks";
        return StepLimit;
    }
    bool WaitForPathAnswers() {
        std::vector<PathRequest*> pending;
        for (const std::int32_t id : TheArea().objects[SortedListKind].ToVector()) {
            if (Creature* creature = dynamic_cast<Creature*>(Object(id));
                creature != nullptr && creature->pendingPathRequest != nullptr) {
                pending.push_back(creature->pendingPathRequest);
            }
        }
        const std::uint32_t start = platform::GetTickMilliseconds();
        for (;;) {
            {
                platform::ScopedLock hold(world.lock, platform::WaitForever);
                if (std::all_of(pending.begin(), pending.end(), [this](PathRequest* request) {
                        return world.answeredPathRequests.count(request) != 0;
                    })) {
                    return true;
                }
            }
            if (platform::GetTickMilliseconds() - start > AnswerWaitMs) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    AreaObject* Object(std::int32_t id) {
        AreaObject* object = nullptr;
        (void)world.objectTable.GetForRead(id, ThreadClass::Game, &object, -1);
        (void)world.objectTable.ReleaseRead(id, ThreadClass::Game, -1);
        return object;
    }
    static bool Idle(const Creature& creature) {
        return creature.currentAction.opcode == NoActionOpcode && creature.actionQueue.empty() &&
               creature.movementState == MovementState::Standing && creature.pendingPathRequest == nullptr;
    }
    static platform::Point CellOf(platform::Point point) { return PixelToCell(point); }
    void Give(Creature& creature, const ScriptAction& action) { creature.AddActionBack(action); }
    // The screen point of an area point (the view stands at the origin).
    platform::Point ScreenOf(platform::Point w) {
        const AreaView& view = TheArea().view;
        return {w.x - view.viewX.load() + view.viewport.left, w.y - view.viewY.load() + view.viewport.top};
    }
    std::size_t NoWayLines() {
        return static_cast<std::size_t>(std::count(noWayTexts.begin(), noWayTexts.end(), NoWayText));
    }
    void WatchTexts() {
        recorder.inspect = [this](const GameMessage& message) {
            if (const auto* line = dynamic_cast<const DisplayStringMessage*>(&message); line != nullptr) {
                noWayTexts.push_back(line->text);
            }
        };
    }
    // The script source compiled against identifier lists whose See answers
    // under the game's own sight trigger id; null (a test failure) when it
    // does not compile.
    std::unique_ptr<Script> CompileSightScript(const char* source) {
        for (const IdentifierListText& list : ScriptIdentifierListTexts()) {
            std::string text = list.text;
            if (list.name == "TRIGGER") {
                const std::size_t at = text.find("See(O:Object*)");
                if (at == std::string::npos || at < 3 || text.compare(at - 2, 2, "1 ") != 0) {
                    ADD_FAILURE() << "the synthetic trigger list has no See";
                    return nullptr;
                }
                text.replace(at - 2, 1, "16412");
            }
            folder.Write(list.name, ResourceType::IdentifierList, text);
        }
        app.resourceManager.GetIndex().Refresh();
        std::string errors;
        std::unique_ptr<Script> script = CompileScriptSource(source, &errors);
        EXPECT_NE(script, nullptr) << errors;
        return script;
    }
    // A weapon whose ability sets the target's hit points to 7 (the healing
    // kind's mode 1), reach 1 cell.
    void WriteStriker() { WriteWeapon("STRIKER", 7, 1, 0); }
    // A weapon of reach 1 cell whose ability heals the target by `points`
    // (mode 0) or sets its hit points to them (mode 1), at the speed.
    void WriteWeapon(std::string_view name, std::uint32_t points, std::uint32_t mode, std::uint16_t speed) {
        EffectRecord strike;
        InitEffectRecord(strike, 17);
        strike.Write<std::uint8_t>(EffectRecordField::TargetType, 2);
        strike.Write<std::uint32_t>(EffectRecordField::Param1, points);
        strike.Write<std::uint32_t>(EffectRecordField::Param2, mode);
        ItemAbilityValues ability;
        ability.range = 1;
        ability.speed = speed;
        ability.projectileType = 0;
        ability.effects = {strike};
        ItemValues weapon;
        weapon.abilities = {ability};
        Write(name, ResourceType::Itm, BuildItem(weapon));
    }
    void Arm(Creature& creature, const char* weapon) {
        (void)creature.AddToSlot(ItemInstance::ConstructFromValues(ResourceName(weapon), 0, 1, 0, 0, 1),
                                 DefaultWeaponSlot);
        creature.SelectWeapon(DefaultWeaponSlot, 0, 0, 0);
    }
    static ScriptAction AttackOn(const Creature& target) {
        ObjectSpecifier foe;
        foe.objectId = target.id;
        return ScriptAction::ConstructWithTarget(ca::Attack, foe, 0, 0, 0);
    }
    // An object registered in the area's ground list at the point.
    template <typename Object>
    Object& PlaceObject(platform::Point at) {
        auto* object = new Object();
        std::int32_t objectId = NoObjectId;
        EXPECT_EQ(world.objectTable.Add(&objectId, object, -1), ObjectTableResult::Ok);
        object->area = &TheArea();
        object->position = at;
        object->SetListPosition(TheArea().objects[GroundListKind].PushBack(objectId));
        return *object;
    }
    static ScriptAction ClickAction(std::int16_t opcode, std::int32_t objectId) {
        ScriptAction click;
        click.opcode = opcode;
        click.firstInt = objectId;
        return click;
    }
    std::size_t TextsSaying(const char* text) {
        return static_cast<std::size_t>(std::count(noWayTexts.begin(), noWayTexts.end(), text));
    }
    // The game screen's message lines that say the text (lines shown here
    // alone, sent to nobody).
    std::size_t ScreenLinesSaying(const char* text) {
        const std::vector<GameScreen::MessageLine> lines = app.gameScreen->GetMessageLines();
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(),
                          [&](const GameScreen::MessageLine& line) { return line.text == text; }));
    }
    // The pointer rests over the point (the area finds what lies under it on
    // its step), then presses and lets go there.
    void ClickOn(platform::Point point) {
        const platform::Point screen = ScreenOf(point);
        GameScreen& gameScreen = *app.gameScreen;
        ASSERT_TRUE(gameScreen.QueuePointerEvent(
            {GameScreen::PointerEventKind::Move, screen.x, screen.y, false, false}));
        Step();
        Step();
        ASSERT_TRUE(gameScreen.QueuePointerEvent(
            {GameScreen::PointerEventKind::SelectDown, screen.x, screen.y, false, false}));
        ASSERT_TRUE(gameScreen.QueuePointerEvent(
            {GameScreen::PointerEventKind::SelectUp, screen.x, screen.y, false, false}));
    }
    // The greeting dialogue: one state that always holds, ended by its button.
    void WriteGreetingDialogue(const char* name) {
        for (const IdentifierListText& list : ScriptIdentifierListTexts()) {
            std::string text = list.text;
            if (list.name == "TRIGGER") {
                // The synthetic list's True() answers under the id the dialogue
                // conditions are compiled with.
                const std::size_t at = text.find("16385 True()");
                ASSERT_NE(at, std::string::npos);
                text.replace(at, 5, "16419");
            }
            folder.Write(list.name, ResourceType::IdentifierList, text);
        }
        DialogueFileWriter dialogue;
        const std::uint32_t always = dialogue.AddStateTrigger("True()");
        dialogue.AddState(100, always, {{.flags = DialogueTransitionFlag::EndsDialogue}});
        const std::vector<std::uint8_t> bytes = dialogue.Build();
        folder.Write(name, ResourceType::Dlg, AsText(bytes));
        app.resourceManager.GetIndex().Refresh();
        constexpr std::string_view Texts = "WAYFARER TEXTS 1\n100 Well met.\n9371 End\n9372 Continue\n";
        const auto* text = reinterpret_cast<const std::uint8_t*>(Texts.data());
        ASSERT_TRUE(app.stringTable.OpenFromMemory({text, Texts.size()}, "texts", 0, 0, true));
    }
    // The area AR0200 with its entrance GATE at (200, 150), facing 6, as a
    // resource to load.
    static constexpr platform::Point GatePoint{200, 150};
    void WriteGateArea() {
        Write("TS0002", ResourceType::Wed, BuildWedImage({}));
        AreaFileWriter builder;
        SetAreaName(builder.header.mapName, sizeof builder.header.mapName, "TS0002");
        AreaEntranceRecord gate{};
        std::memcpy(gate.name, "GATE", 4);
        gate.x = static_cast<std::uint16_t>(GatePoint.x);
        gate.y = static_cast<std::uint16_t>(GatePoint.y);
        gate.facing = 6;
        builder.Add(AreaSection::Entrances, gate);
        Write("AR0200", ResourceType::Area, builder.Build());
    }
    // A travel region of the area over the cells' box, leading to the
    // area and entrance.
    PolygonRegion& PlaceTravelRegion(platform::Point firstCell, platform::Point lastCell,
                                     const char* areaName, const char* entrance) {
        AreaRegionRecord record{};
        std::memcpy(record.name, "TOGATE", 6);
        record.type = RegionType::Travel;
        record.left = static_cast<std::uint16_t>(firstCell.x * SearchCellWidth);
        record.top = static_cast<std::uint16_t>(firstCell.y * SearchCellHeight);
        record.right = static_cast<std::uint16_t>((lastCell.x + 1) * SearchCellWidth - 1);
        record.bottom = static_cast<std::uint16_t>((lastCell.y + 1) * SearchCellHeight - 1);
        record.infoText = -1;
        std::memcpy(record.destinationArea, areaName, std::strlen(areaName));
        std::memcpy(record.entranceName, entrance, std::strlen(entrance));
        PolygonRegion* region = PolygonRegion::Construct(&TheArea(), &record, nullptr, 0);
        EXPECT_NE(region, nullptr);
        TheArea().UpdateObjectLists();
        return *region;
    }
    std::vector<std::string> noWayTexts;
};

// ---- The actions, each given to one creature in a small area.

TEST_F(CreatureActTest, AMoveWalksToThePointAndEndsThere) {
    WatchTexts();
    Creature& walker = Seat(CellCentre({2, 2}));
    const platform::Point goal = CellCentre({12, 7});
    Give(walker, ScriptAction::ConstructWithPoint(ca::MoveToPoint, goal, 0, -1));
    StepUntil([&] { return Idle(walker); });
    EXPECT_EQ(CellOf(walker.position), CellOf(goal));
    EXPECT_TRUE(noWayTexts.empty()) << "an arrival says nothing";
}

// A party member sees: it becomes a viewer of the area it enters, what it
// sees goes with it as it walks, and leaves with it; others see nothing.
TEST_F(CreatureActTest, APartyMembersSightGoesWithItAndLeavesWithIt) {
    Creature& walker = SeatNowhere();
    walker.identity.allegiance = PartyAllegianceCode;
    Creature& stranger = SeatNowhere();
    stranger.identity.allegiance = EnemyAllegiance;
    const platform::Point start = CellCentre({12, 7});
    const platform::Point goal = CellCentre({2, 2});
    walker.AddToArea(&TheArea(), &start, 0, SortedListKind);
    const platform::Point aside = CellCentre({4, 7});
    stranger.AddToArea(&TheArea(), &aside, 0, SortedListKind);
    TheArea().UpdateObjectLists();
    ASSERT_NE(TheArea().visibilityMap.IsViewer(walker.id), 0);
    EXPECT_EQ(TheArea().visibilityMap.IsViewer(stranger.id), 0) << "only the party's sight explores";
    EXPECT_EQ(walker.lastVisionPoint, start);
    Give(walker, ScriptAction::ConstructWithPoint(ca::MoveToPoint, goal, 0, -1));
    StepUntil([&] { return Idle(walker); });
    ASSERT_EQ(CellOf(walker.position), CellOf(goal));
    EXPECT_EQ(walker.lastVisionPoint, walker.position) << "the sight was moved with the walk";
    walker.RemoveFromArea();
    EXPECT_EQ(TheArea().visibilityMap.IsViewer(walker.id), 0) << "its sight leaves with it";
}

TEST_F(CreatureActTest, AMoveThatFindsNoWayFailsAndSaysSo) {
    WatchTexts();
    Creature& walker = Seat(CellCentre({2, 2}));
    const platform::Point goal = CellCentre({70, 50});  // beyond the map's edge
    Give(walker, ScriptAction::ConstructWithPoint(ca::MoveToPoint, goal, 0, -1));
    StepUntil([&] { return Idle(walker); });
    EXPECT_NE(CellOf(walker.position), CellOf(goal));
    EXPECT_EQ(NoWayLines(), 1u) << "the player is told, once";
}

TEST_F(CreatureActTest, ATurnFacesTheDirection) {
    Creature& creature = Seat(CellCentre({5, 5}), 8);
    Give(creature, ScriptAction::ConstructWithPoint(ca::Face, {-1, -1}, 3, -1));
    StepOf(creature);
    EXPECT_EQ(creature.facing, 3);
    EXPECT_TRUE(Idle(creature));
}

TEST_F(CreatureActTest, AnAttackWalksIntoReachAndStrikesThroughTheEffectEngine) {
    WriteStriker();

    Creature& attacker = Seat(CellCentre({2, 2}));
    Creature& target = Seat(CellCentre({14, 9}));
    target.hitPoints = 20;
    target.record.maxHitPoints = 20;
    target.alternativeStats.maxHitPoints = 20;
    (void)attacker.AddToSlot(ItemInstance::ConstructFromValues(ResourceName("STRIKER"), 0, 1, 0, 0, 1),
                             DefaultWeaponSlot);
    attacker.SelectWeapon(DefaultWeaponSlot, 0, 0, 0);
    ObjectSpecifier foe;
    foe.objectId = target.id;
    Give(attacker, ScriptAction::ConstructWithTarget(ca::Attack, foe, 0, 0, 0));
    StepUntil([&] { return target.hitPoints != 20; });
    EXPECT_EQ(target.hitPoints, 7) << "the strike's effect took hold";
    EXPECT_LE(PixelToCellDistance(attacker.position, target.position), 1) << "it walked into reach";
    EXPECT_EQ(attacker.currentAction.opcode, ca::Attack) << "the attack goes on while the target lives";
}

// A hostile creature whose own script sees the party: the script's See
// finds the member that comes into its sight, and the attack it queues
// strikes, all through the world's own tick.
TEST_F(CreatureActTest, AHostileCreatureAttacksAPartyMemberItsScriptSees) {
    WriteStriker();
    std::unique_ptr<Script> script = CompileSightScript("IF\nSee([PC])\nTHEN\nRESPONSE #100\nAttack([PC])\nEND\n");
    ASSERT_NE(script, nullptr);

    Creature& rat = Seat(CellCentre({38, 10}));
    rat.identity.allegiance = EnemyAllegiance;
    rat.SetScript(2, std::move(script));
    Arm(rat, "STRIKER");
    // The member stands beyond the rat's sight first, then walks into it.
    Creature& member = SeatMember(CellCentre({2, 10}));
    member.identity.allegiance = PartyAllegianceCode;
    member.hitPoints = 20;
    member.record.maxHitPoints = 20;
    member.alternativeStats.maxHitPoints = 20;
    for (int tick = 0; tick < 64; ++tick) {
        Step();
    }
    EXPECT_EQ(member.hitPoints, 20) << "out of sight, nobody is attacked";
    EXPECT_NE(rat.currentAction.opcode, ca::Attack);
    Give(member, ScriptAction::ConstructWithPoint(ca::MoveToPoint, CellCentre({30, 10}), 0, -1));
    StepUntil([&] { return member.hitPoints != 20; });
    EXPECT_EQ(member.hitPoints, 7) << "the rat's strike took hold";
    EXPECT_EQ(rat.currentAction.opcode, ca::Attack);
}

// A creature that falls stops fighting: its script still sees the party,
// but what it asks of the body ends quietly, with no strike and no word.
// A body with a lying pose lies beneath the living, in the ground list.
TEST_F(CreatureActTest, AFallenCreaturesScriptFightsNoMore) {
    WriteStriker();
    EffectRecord kill;
    InitEffectRecord(kill, 13);
    kill.Write<std::uint8_t>(EffectRecordField::TargetType, 2);
    ItemAbilityValues ability;
    ability.range = 1;
    ability.projectileType = 0;
    ability.effects = {kill};
    ItemValues slayer;
    slayer.abilities = {ability};
    Write("SLAYER", ResourceType::Itm, BuildItem(slayer));
    std::unique_ptr<Script> script = CompileSightScript("IF\nSee([PC])\nTHEN\nRESPONSE #100\nAttack([PC])\nEND\n");
    ASSERT_NE(script, nullptr);
    WatchTexts();

    Creature& rat = Seat(CellCentre({12, 10}));
    rat.identity.allegiance = EnemyAllegiance;
    rat.SetScript(2, std::move(script));
    Arm(rat, "STRIKER");
    CreatureAnimationFigures lyingFigures;
    lyingFigures.imageSet = ResourceName(ImageSetName);
    lyingFigures.footprintSize = 1;
    lyingFigures.hasLyingPose = true;
    const std::uint8_t colours[7] = {};
    rat.animation = std::make_unique<CreatureAnimation>(1, lyingFigures, colours, 0);
    Creature& member = SeatMember(CellCentre({10, 10}));
    member.identity.allegiance = PartyAllegianceCode;
    member.hitPoints = 20;
    member.record.maxHitPoints = 20;
    member.alternativeStats.maxHitPoints = 20;
    Arm(member, "SLAYER");
    Give(member, AttackOn(rat));
    StepUntil([&] { return !rat.IsAlive(); });
    member.hitPoints = 20;  // a strike now would set them to 7
    noWayTexts.clear();
    for (int tick = 0; tick < 96; ++tick) {
        Step();
    }
    EXPECT_EQ(member.hitPoints, 20) << "a body strikes no more";
    EXPECT_TRUE(noWayTexts.empty()) << "and says nothing: " << (noWayTexts.empty() ? "" : noWayTexts.front());
    EXPECT_NE(rat.currentAction.opcode, ca::Attack);
    EXPECT_EQ(rat.GetListKind(), ObjectListKind) << "the body lies in the ground list";
    const std::vector<std::int32_t> ground = TheArea().objects[GroundListKind].ToVector();
    EXPECT_NE(std::find(ground.begin(), ground.end(), rat.id), ground.end());
    const std::vector<std::int32_t> standing = TheArea().objects[SortedListKind].ToVector();
    EXPECT_EQ(std::find(standing.begin(), standing.end(), rat.id), standing.end());
}

// A body casts no spell its script asks for, as it strikes no
// blow; the living caster of the same action shows the spell lands.
TEST_F(CreatureActTest, ABodyCastsNoSpellItsScriptAsksFor) {
    EffectRecord strike;
    InitEffectRecord(strike, 17);
    strike.Write<std::uint8_t>(EffectRecordField::TargetType, 2);
    strike.Write<std::uint32_t>(EffectRecordField::Param1, 7);
    strike.Write<std::uint32_t>(EffectRecordField::Param2, 1);
    SpellAbilityValues ability;
    ability.effects = {strike};
    SpellValues spell;
    spell.abilities = {ability};
    Write("SPBODY", ResourceType::Spl, BuildSpell(spell));
    struct Case {
        const char* what;
        bool dead;
        std::int32_t hitPointsAfter;
    };
    const Case cases[] = {{"a living caster", false, 7}, {"a body", true, 20}};
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Creature& caster = Seat(CellCentre({12, 10 + 6 * row}));
        caster.identity.allegiance = EnemyAllegiance;
        Creature& member = SeatMember(CellCentre({10, 10 + 6 * row}));
        ++row;
        member.identity.allegiance = PartyAllegianceCode;
        member.hitPoints = 20;
        member.record.maxHitPoints = 20;
        member.alternativeStats.maxHitPoints = 20;
        if (c.dead) {
            caster.baseStateFlags |= CreatureStateDead;
            caster.currentStats.stateFlags |= CreatureStateDead;
        }
        ObjectSpecifier foe;
        foe.objectId = member.id;
        ScriptAction cast = ScriptAction::ConstructWithTarget(113, foe, 0, 0, 0);
        cast.firstString = "SPBODY";
        Give(caster, cast);
        for (int tick = 0; tick < 90; ++tick) {
            Step();
        }
        EXPECT_EQ(member.hitPoints, c.hitPointsAfter);
    }
}

// What a creature outside the party carried is left in the ground pile
// where it falls, for the party to take; a party member keeps its own.
TEST_F(CreatureActTest, ACreatureOutsideThePartyLeavesWhatItCarriedWhereItFalls) {
    EffectRecord kill;
    InitEffectRecord(kill, 13);
    kill.Write<std::uint8_t>(EffectRecordField::TargetType, 2);
    ItemAbilityValues ability;
    ability.range = 1;
    ability.projectileType = 0;
    ability.effects = {kill};
    ItemValues slayer;
    slayer.abilities = {ability};
    Write("SLAYER", ResourceType::Itm, BuildItem(slayer));
    ItemValues key;
    key.flags = 0x4;  // can be taken out of a slot
    Write("KEYX", ResourceType::Itm, BuildItem(key));
    // A natural weapon cannot be taken out of its slot, so it stays on the body.
    Write("FANGX", ResourceType::Itm, BuildItem(ItemValues{}));
    struct Case {
        const char* what;
        bool partyMember;
        bool leftOnGround;
    };
    for (const Case& c : {Case{"a stranger", false, true}, Case{"a party member", true, false}}) {
        SCOPED_TRACE(c.what);
        LoadMap(std::vector<std::string>(24, std::string(40, '.')));
        world.partySize = 0;
        Creature& killer = SeatMember(CellCentre({10, 10}));
        Arm(killer, "SLAYER");
        Creature& victim = c.partyMember ? SeatMember(CellCentre({11, 10})) : Seat(CellCentre({11, 10}));
        (void)victim.AddToSlot(ItemInstance::ConstructFromValues(ResourceName("KEYX"), 0, 1, 0, 0, 1), 18);
        (void)victim.AddToSlot(ItemInstance::ConstructFromValues(ResourceName("FANGX"), 0, 1, 0, 0, 1), 19);
        Give(killer, AttackOn(victim));
        StepUntil([&] { return !victim.IsAlive(); });
        Step();
        Step();
        bool onGround = false;
        for (const std::uint8_t kind : {SortedListKind, GroundListKind}) {
            for (const std::int32_t id : TheArea().objects[kind].ToVector()) {
                auto* pile = dynamic_cast<Container*>(Object(id));
                if (pile == nullptr || !pile->IsGroundPile()) {
                    continue;
                }
                for (std::int32_t slot = 0; slot < pile->CountItems(); ++slot) {
                    const ItemInstance* item = pile->GetItemAt(slot);
                    onGround |= item != nullptr && item->resourceName == ResourceName("KEYX");
                    EXPECT_FALSE(item != nullptr && item->resourceName == ResourceName("FANGX"))
                        << "what cannot leave its slot is not dropped";
                }
            }
        }
        EXPECT_EQ(onGround, c.leftOnGround);
        EXPECT_EQ(victim.GetItem(18) == nullptr, c.leftOnGround) << "the item left the body";
        EXPECT_NE(victim.GetItem(19), nullptr);
    }
}

TEST_F(CreatureActTest, AClickOnADoorWalksThereAndOpensIt) {
    auto* door = new Door();
    std::int32_t doorId = NoObjectId;
    ASSERT_EQ(world.objectTable.Add(&doorId, door, -1), ObjectTableResult::Ok);
    door->area = &TheArea();
    door->position = CellCentre({20, 10});
    door->usePoints[0] = CellCentre({19, 10});
    door->usePoints[1] = CellCentre({21, 10});
    door->SetListPosition(TheArea().objects[GroundListKind].PushBack(doorId));
    Creature& opener = Seat(CellCentre({3, 10}));
    Give(opener, [&] {
        ScriptAction click;
        click.opcode = DoorClickOpcode;
        click.firstInt = doorId;
        return click;
    }());
    StepUntil([&] { return Idle(opener); });
    EXPECT_TRUE(door->IsOpen());
    EXPECT_EQ(CellOf(opener.position), CellOf(door->usePoints[0])) << "it used the nearer side";
}

// A lock or a trap gives way to a skill that reaches its difficulty: the
// picker works locks with the first of its two skills, traps with the second.
struct SkillCase {
    const char* what;
    bool door;
    std::uint8_t skill;
    std::uint32_t difficulty;
    bool gaveWay;
};

constexpr std::size_t LockSkillByte = 1;
constexpr std::size_t TrapSkillByte = 3;
constexpr const char* LockPickedText = "The lock is picked.";
constexpr const char* LockNotPickedText = "I cannot pick this lock.";
constexpr const char* TrapRemovedText = "The trap is removed.";
constexpr const char* TrapNotRemovedText = "I cannot remove this trap.";

TEST_F(CreatureActTest, PickingALockNeedsASkillThatReachesItsDifficulty) {
    WatchTexts();
    const SkillCase cases[] = {
        {"container, skill above", false, 60, 40, true},
        {"container, skill equal", false, 40, 40, true},
        {"container, skill one short", false, 39, 40, false},
        {"container, a lock only its key opens", false, 255, 100, false},
        {"door, skill above", true, 60, 40, true},
        {"door, skill short", true, 10, 40, false},
    };
    std::int32_t row = 1;
    for (const SkillCase& c : cases) {
        noWayTexts.clear();
        const std::int32_t y = row;
        row += 3;
        const platform::Point at = CellCentre({20, y});
        AreaObject* lockable = nullptr;
        if (c.door) {
            Door& door = PlaceObject<Door>(at);
            door.usePoints[0] = CellCentre({19, y});
            door.usePoints[1] = CellCentre({21, y});
            door.flags |= DoorFlag::Locked;
            door.lockDifficulty = c.difficulty;
            lockable = &door;
        } else {
            Container& container = PlaceObject<Container>(at);
            container.flags |= ContainerLockedFlag;
            container.lockDifficulty = static_cast<std::uint16_t>(c.difficulty);
            lockable = &container;
        }
        Creature& picker = Seat(CellCentre({15, y}));
        picker.record.stats25To29[LockSkillByte] = c.skill;
        Give(picker, ClickAction(PickLockOpcode, lockable->id));
        StepUntil([&] { return Idle(picker); });
        Step();  // the lock's change is carried out
        const bool locked =
            c.door ? static_cast<Door*>(lockable)->IsLocked() : static_cast<Container*>(lockable)->IsLocked();
        EXPECT_EQ(locked, !c.gaveWay) << c.what;
        EXPECT_LE(PixelToCellDistance(picker.position, at), 2) << c.what << ": it went to the lock";
        EXPECT_EQ(TextsSaying(LockPickedText), c.gaveWay ? 1u : 0u) << c.what;
        EXPECT_EQ(TextsSaying(LockNotPickedText), c.gaveWay ? 0u : 1u) << c.what;
        if (c.door) {
            EXPECT_FALSE(static_cast<Door*>(lockable)->IsOpen()) << c.what << ": picked, not opened";
        }
    }
}

TEST_F(CreatureActTest, RemovingATrapNeedsASkillThatReachesItsDifficulty) {
    WatchTexts();
    const SkillCase cases[] = {
        {"container, skill above", false, 80, 50, true},  {"container, skill equal", false, 50, 50, true},
        {"container, skill short", false, 20, 50, false}, {"door, skill above", true, 80, 50, true},
        {"door, skill short", true, 49, 50, false},
    };
    std::int32_t row = 1;
    for (const SkillCase& c : cases) {
        noWayTexts.clear();
        const std::int32_t y = row;
        row += 3;
        const platform::Point at = CellCentre({20, y});
        AreaObject* trapped = nullptr;
        if (c.door) {
            Door& door = PlaceObject<Door>(at);
            door.usePoints[0] = CellCentre({19, y});
            door.usePoints[1] = CellCentre({21, y});
            door.trapped = 1;
            door.trapDetected = 1;
            door.trapRemoveDifficulty = static_cast<std::uint16_t>(c.difficulty);
            trapped = &door;
        } else {
            Container& container = PlaceObject<Container>(at);
            container.SetTrapped(1);
            container.SetTrapDetected(1);
            container.trapRemoveDifficulty = static_cast<std::uint16_t>(c.difficulty);
            trapped = &container;
        }
        Creature& remover = Seat(CellCentre({15, y}));
        remover.record.stats25To29[TrapSkillByte] = c.skill;
        Give(remover, ClickAction(RemoveTrapOpcode, trapped->id));
        StepUntil([&] { return Idle(remover); });
        Step();  // the trap's change is carried out
        const bool armed = c.door ? static_cast<Door*>(trapped)->trapped != 0
                                  : static_cast<Container*>(trapped)->GetTrapped() != 0;
        EXPECT_EQ(armed, !c.gaveWay) << c.what;
        EXPECT_EQ(TextsSaying(TrapRemovedText), c.gaveWay ? 1u : 0u) << c.what;
        EXPECT_EQ(TextsSaying(TrapNotRemovedText), c.gaveWay ? 0u : 1u) << c.what;
    }
}

// A member searching for traps that is struck dead stops searching: its
// find-traps mode ends with its life, and the trap beside its body stays
// hidden however long it lies there.
TEST_F(CreatureActTest, AFallenSearcherFindsNoMoreTraps) {
    EffectRecord kill;
    InitEffectRecord(kill, 13);
    kill.Write<std::uint8_t>(EffectRecordField::TargetType, 2);
    ItemAbilityValues ability;
    ability.range = 1;
    ability.projectileType = 0;
    ability.effects = {kill};
    ItemValues slayer;
    slayer.abilities = {ability};
    Write("SLAYER", ResourceType::Itm, BuildItem(slayer));
    Creature& searcher = SeatMember(CellCentre({10, 10}));
    searcher.identity.allegiance = PartyAllegianceCode;
    searcher.record.stats25To29[TrapSkillByte] = 90;
    Creature& killer = Seat(CellCentre({12, 10}));
    killer.identity.allegiance = EnemyAllegiance;
    Arm(killer, "SLAYER");
    searcher.activeMode = 2;  // as the bar's find-traps button sets it
    Give(killer, AttackOn(searcher));
    StepUntil([&] { return !searcher.IsAlive(); });
    EXPECT_EQ(searcher.activeMode, 0) << "the mode ended with its life";
    // Even a body left in the mode finds nothing.
    searcher.activeMode = 2;
    Container& chest = PlaceObject<Container>(CellCentre({10, 12}));
    chest.SetTrapped(1);
    chest.trapDetectDifficulty = 10;
    for (int tick = 0; tick < 64; ++tick) {
        Step();
    }
    EXPECT_EQ(chest.GetTrapDetected(), 0) << "a body searches for nothing";
}

// A locked container gives way to its key, carried by the one who opens it
// or by another of the party; without it, it stays locked and says so.
TEST_F(CreatureActTest, ALockedContainerOpensWithItsKey) {
    WatchTexts();
    ItemValues key;
    key.flags = 0x4;  // can be taken out of a slot
    Write("KEYX", ResourceType::Itm, BuildItem(key));
    // A natural weapon cannot be taken out of its slot, so it stays on the body.
    Write("FANGX", ResourceType::Itm, BuildItem(ItemValues{}));
    struct Case {
        const char* what;
        bool openerHasKey;
        bool otherHasKey;
        bool opens;
    };
    const Case cases[] = {
        {"the opener carries the key", true, false, true},
        {"another member carries it", false, true, true},
        {"nobody carries it", false, false, false},
    };
    std::int32_t row = 1;
    for (const Case& c : cases) {
        noWayTexts.clear();
        world.partySize = 0;
        const std::int32_t y = row;
        row += 4;
        const platform::Point at = CellCentre({20, y});
        Container& chest = PlaceObject<Container>(at);
        chest.flags |= ContainerLockedFlag;
        chest.lockDifficulty = 100;
        chest.keyItemName = ResourceName("KEYX");
        Creature& opener = SeatMember(CellCentre({15, y}));
        Creature& other = SeatMember(CellCentre({5, y + 1}));
        const auto key = [] {
            return ItemInstance::ConstructFromValues(ResourceName("KEYX"), 0, 1, 0, 0, 1);
        };
        if (c.openerHasKey) {
            (void)opener.AddToSlot(key(), 18);
        }
        if (c.otherHasKey) {
            (void)other.AddToSlot(key(), 18);
        }
        Give(opener, ClickAction(ContainerClickOpcode, chest.id));
        StepUntil([&] { return Idle(opener); });
        Step();  // the lock's change is carried out
        EXPECT_EQ(chest.IsLocked(), !c.opens) << c.what;
        EXPECT_EQ(TextsSaying("It is locked."), c.opens ? 0u : 1u) << c.what;
    }
}

TEST_F(CreatureActTest, StrikesComeTenTicksApartForEachUnitOfTheAbilitysSpeed) {
    struct Case {
        std::uint16_t speed;
        std::uint32_t ticksApart;
    };
    const Case cases[] = {{2, 20}, {0, 15}};
    std::int32_t row = 2;
    for (const Case& c : cases) {
        const std::string weapon = "QUICK" + std::to_string(c.speed);
        WriteWeapon(weapon, 1, 0, c.speed);  // each strike heals one point
        Creature& attacker = Seat(CellCentre({10, row}));
        Creature& target = Seat(CellCentre({11, row}));
        row += 4;
        target.hitPoints = 1;
        target.record.maxHitPoints = 20;
        target.alternativeStats.maxHitPoints = 20;
        Arm(attacker, weapon.c_str());
        Give(attacker, AttackOn(target));
        // The attacker's step count at each strike that took hold.
        std::vector<std::uint32_t> strikes;
        std::int32_t lastHitPoints = target.hitPoints;
        StepUntil([&] {
            if (target.hitPoints != lastHitPoints) {
                lastHitPoints = target.hitPoints;
                strikes.push_back(attacker.tickCounter);
            }
            return strikes.size() >= 3;
        });
        ASSERT_EQ(strikes.size(), 3u) << "speed " << c.speed;
        EXPECT_EQ(strikes[1] - strikes[0], c.ticksApart) << "speed " << c.speed;
        EXPECT_EQ(strikes[2] - strikes[1], c.ticksApart) << "speed " << c.speed;
    }
}

TEST_F(CreatureActTest, AnAttackStrikesWithTheWeaponOfTheSelectedWeaponSlotNotTheFist) {
    WriteStriker();
    WriteWeapon("FISTS", 3, 1, 0);
    Creature& attacker = Seat(CellCentre({2, 2}));
    Creature& target = Seat(CellCentre({3, 2}));
    target.hitPoints = 20;
    target.record.maxHitPoints = 20;
    target.alternativeStats.maxHitPoints = 20;
    constexpr std::int16_t FirstWeaponSlot = 35;
    (void)attacker.AddToSlot(ItemInstance::ConstructFromValues(ResourceName("FISTS"), 0, 1, 0, 0, 1),
                             DefaultWeaponSlot);
    (void)attacker.AddToSlot(ItemInstance::ConstructFromValues(ResourceName("STRIKER"), 0, 1, 0, 0, 1),
                             FirstWeaponSlot);
    attacker.SelectWeapon(FirstWeaponSlot, 0, 0, 0);
    ASSERT_EQ(attacker.selectedSlot, FirstWeaponSlot);
    Give(attacker, AttackOn(target));
    StepUntil([&] { return target.hitPoints != 20; });
    EXPECT_EQ(target.hitPoints, 7) << "the sword of the weapon slot struck, not the fists";
}

// An attack whose target is a description (a script's Attack([PC])) goes
// for the nearest creature that fits it, not for the nearest of all: a
// hostile one beside the attacker is passed over for the party's member.
TEST_F(CreatureActTest, AnAttackOnADescriptionStrikesOnlyACreatureThatFitsIt) {
    WriteStriker();
    Creature& attacker = Seat(CellCentre({2, 14}));
    Creature& ally = Seat(CellCentre({3, 14}));
    Creature& member = Seat(CellCentre({6, 14}));
    attacker.identity.allegiance = 255;
    ally.identity.allegiance = 255;
    member.identity.allegiance = 2;
    for (Creature* creature : {&ally, &member}) {
        creature->hitPoints = 20;
        creature->record.maxHitPoints = 20;
        creature->alternativeStats.maxHitPoints = 20;
    }
    Arm(attacker, "STRIKER");
    ObjectSpecifier party;
    party.allegiance = 2;
    Give(attacker, ScriptAction::ConstructWithTarget(ca::Attack, party, 0, 0, 0));
    StepUntil([&] { return member.hitPoints != 20 || ally.hitPoints != 20; });
    EXPECT_EQ(member.hitPoints, 7) << "the party's member was struck";
    EXPECT_EQ(ally.hitPoints, 20) << "the hostile neighbour was not";
}

TEST_F(CreatureActTest, AnAttackFollowsATargetThatSteppedAwayFromWhereTheWalkWasAimed) {
    WatchTexts();
    WriteStriker();
    Creature& attacker = Seat(CellCentre({2, 10}));
    Creature& target = Seat(CellCentre({12, 10}));
    target.hitPoints = 20;
    target.record.maxHitPoints = 20;
    target.alternativeStats.maxHitPoints = 20;
    Arm(attacker, "STRIKER");
    Give(attacker, AttackOn(target));
    // Once the attacker is on its way, the target walks two cells on: still
    // near the walk's aim, so the walk goes on, and ends out of reach.
    StepUntil([&] { return attacker.movementState == MovementState::Walking; });
    Give(target, ScriptAction::ConstructWithPoint(ca::MoveToPoint, CellCentre({14, 11}), 0, -1));
    StepUntil([&] { return target.hitPoints != 20 || attacker.currentAction.opcode != ca::Attack; });
    EXPECT_EQ(target.hitPoints, 7) << "it followed and struck";
    EXPECT_EQ(NoWayLines(), 0u) << "a target that moved is no lost way";
    EXPECT_LE(PixelToCellDistance(attacker.position, target.position), 1);
}

TEST_F(CreatureActTest, AMoveToAnotherLoadedAreaIsTheCreaturesOwnAction) {
    TheArea().name = ResourceName("AR0100");
    Creature& creature = Seat(CellCentre({2, 2}));
    ScriptAction move = ScriptAction::ConstructWithPoint(ca::MoveToArea, CellCentre({9, 4}), 5, 0);
    move.SetFirstString("AR0100");
    Give(creature, move);
    StepOf(creature);
    EXPECT_EQ(CellOf(creature.position), (platform::Point{9, 4}));
    EXPECT_EQ(creature.facing, 5);
    EXPECT_TRUE(Idle(creature));
}

TEST_F(CreatureActTest, AnOwnActionWithATextShowsItAndEnds) {
    WatchTexts();
    Creature& creature = Seat(CellCentre({5, 5}));
    creature.AddAction(OverrideAction2, 1, 0, 0, -1, 0, OverrideActionText);
    creature.AddAction(OverrideAction2, 1, 0, 0, -1, 0, OverrideActionText);
    EXPECT_EQ(creature.actionQueue.size(), 1u) << "the same own action waits once";
    StepOf(creature);
    EXPECT_TRUE(Idle(creature));
    EXPECT_EQ(std::count(noWayTexts.begin(), noWayTexts.end(), std::string(OverrideActionText)), 1);
}

// ---- The party's walk: only the click and the game's steps.

TEST_F(CreatureActTest, AClickOnTheGroundWalksThePartyToItsPlaces) {
    std::vector<Creature*> party = {&SeatMember(CellCentre({4, 4})), &SeatMember(CellCentre({5, 4})),
                                    &SeatMember(CellCentre({4, 5}))};
    SelectOnly(party);
    const platform::Point click = CellCentre({28, 14});
    const platform::Point screen = ScreenOf(click);
    GameScreen& gameScreen = *app.gameScreen;
    ASSERT_TRUE(gameScreen.QueuePointerEvent(
        {GameScreen::PointerEventKind::SelectDown, screen.x, screen.y, false, false}));
    ASSERT_TRUE(gameScreen.QueuePointerEvent(
        {GameScreen::PointerEventKind::SelectUp, screen.x, screen.y, false, false}));
    // Where each member was sent, as it sets out.
    std::map<std::int32_t, platform::Point> places;
    StepUntil([&] {
        for (Creature* member : party) {
            if (member->currentAction.opcode == MoveToPointAction) {
                places[member->id] = member->currentAction.point;
            }
        }
        return std::all_of(party.begin(), party.end(), [](Creature* member) { return Idle(*member); });
    });
    ASSERT_EQ(places.size(), party.size()) << "every member was given its place";
    std::vector<platform::Point> cells;
    for (Creature* member : party) {
        EXPECT_EQ(CellOf(member->position), CellOf(places[member->id])) << "member " << member->id;
        EXPECT_LE(PixelToCellDistance(member->position, click), 4) << "around the click";
        cells.push_back(CellOf(member->position));
    }
    std::sort(cells.begin(), cells.end(),
              [](platform::Point a, platform::Point b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    EXPECT_EQ(std::adjacent_find(cells.begin(), cells.end()), cells.end()) << "each on a cell of its own";
}

// A portrait clicked at its place on the game screen selects its member
// alone (the other member is let go), and the ground click that follows
// walks only that member.
TEST_F(CreatureActTest, APortraitClickSelectsItsMemberAndTheNextGroundClickWalksIt) {
    Creature& first = SeatMember(CellCentre({4, 4}));
    Creature& second = SeatMember(CellCentre({4, 8}));
    SelectOnly({&second});
    Step();  // the area lists the members
    GameScreen& gameScreen = *app.gameScreen;
    app.activeScreen = &gameScreen;
    gameScreen.OnActivate();
    UiPanel* portraits = gameScreen.GetPanelSet().FindPanel(GameScreen::PartySlotPanelId);
    ASSERT_NE(portraits, nullptr);
    UiControl* portrait = portraits->FindControl(0);
    ASSERT_NE(portrait, nullptr);
    const platform::Rect rect = portrait->GetScreenRect();
    const std::int32_t px = (rect.left + rect.right) / 2;
    const std::int32_t py = (rect.top + rect.bottom) / 2;
    gameScreen.OnMouseButton(1, true, px, py, 1);
    gameScreen.OnMouseButton(1, false, px, py, 1);
    Step();
    EXPECT_TRUE(first.selected) << "the portrait's member is selected";
    EXPECT_FALSE(second.selected) << "alone";
    EXPECT_EQ(world.GetSelectionGroup().GetFirstMember(), first.id);

    const platform::Point click = CellCentre({20, 4});
    const platform::Point screen = ScreenOf(click);
    gameScreen.OnMouseButton(1, true, screen.x, screen.y, 1);
    gameScreen.OnMouseButton(1, false, screen.x, screen.y, 1);
    StepUntil([&] { return Idle(first) && PixelToCellDistance(first.position, click) <= 2; });
    EXPECT_LE(PixelToCellDistance(first.position, click), 2) << "the selected member walked to the click";
    EXPECT_EQ(CellOf(second.position), (platform::Point{4, 8})) << "the other stayed";
    app.activeScreen = nullptr;
}

TEST_F(CreatureActTest, AClickOnACreatureWithADialogueWalksTheLeaderUpAndOpensTheConversation) {
    WriteGreetingDialogue("DGREET");
    Creature& leader = SeatMember(CellCentre({3, 12}));
    Creature& follower = SeatMember(CellCentre({3, 15}));
    SelectOnly({&leader, &follower});
    Creature& guard = Seat(CellCentre({22, 12}));
    guard.dialogueName = ResourceName("DGREET");
    // The guard is busy with a long wait; the talk makes it drop it.
    Give(guard, ScriptAction::ConstructWithPoint(WaitTicksAction, {-1, -1}, 100000, -1));
    ClickOn(guard.position);
    StepUntil([&] { return app.gameScreen->GetDialogue() != nullptr; });
    EXPECT_LE(PixelToCellDistance(leader.position, guard.position), 3) << "the leader walked up first";
    EXPECT_EQ(CellOf(follower.position), (platform::Point{3, 15})) << "only the leader talks";
    EXPECT_TRUE(world.worldState.code == WorldStateCode::ExclusiveA ||
                world.worldState.code == WorldStateCode::ExclusiveB)
        << "the game is in dialogue mode";
    EXPECT_NE(guard.currentAction.opcode, WaitTicksAction) << "the guard left its wait to talk";
}

// The one to talk with walks away while the leader comes up: the leader
// follows it, as an attack does, and the conversation opens.
TEST_F(CreatureActTest, ATalkFollowsACreatureThatWalksAway) {
    WatchTexts();
    WriteGreetingDialogue("DGREET");
    Creature& leader = SeatMember(CellCentre({3, 12}));
    SelectOnly({&leader});
    Creature& walker = Seat(CellCentre({14, 12}));
    walker.dialogueName = ResourceName("DGREET");
    Give(walker, ScriptAction::ConstructWithPoint(ca::MoveToPoint, CellCentre({34, 20}), 0, -1));
    Give(leader, ClickAction(ca::TalkTo, walker.id));
    StepUntil([&] { return app.gameScreen->GetDialogue() != nullptr; });
    EXPECT_LE(PixelToCellDistance(leader.position, walker.position), 3) << "the leader caught up";
    EXPECT_GT(PixelToCellDistance(leader.position, CellCentre({14, 12})), 3)
        << "it followed past where the walker first stood";
    EXPECT_EQ(NoWayLines(), 0u) << "no \"I cannot get there\"";
}

TEST_F(CreatureActTest, AClickAtAnAreaEdgeWalksThePartyThereAndOpensTheWorldMap) {
    app.worldMapScreen = std::make_unique<WorldMapScreen>(&app, WorldMapScreen::ObjectSlot);
    AreaEdgeLink& left = TheArea().header.edgeLinks[3];
    std::memcpy(left.areaName, "AR0200", 6);
    left.flags = 1;
    Creature& leader = SeatMember(CellCentre({12, 12}));
    Creature& follower = SeatMember(CellCentre({12, 14}));
    SelectOnly({&leader, &follower});
    const platform::Point edge = CellCentre({0, 12});
    // The area's answer to a click over an edge-travel cell.
    TheArea().TravelThroughEdge(edge);
    StepUntil([&] { return app.worldMapScreen->isOpen; });
    constexpr std::int32_t LeftEdgeDirection = 4;
    EXPECT_EQ(app.worldMapScreen->openValue, 65536 + LeftEdgeDirection) << "the edge's flag and direction";
    EXPECT_LE(PixelToCellDistance(leader.position, edge), 1) << "the leader got to the edge first";
    EXPECT_EQ(leader.travelTargetArea, ResourceName("AR0200"));
    app.activeScreen = nullptr;
}

// The pointer rested over an enemy, then moved on to the ground: the click
// there walks the party to the ground, it does not go for the enemy.
TEST_F(CreatureActTest, AClickAfterThePointerLeftAnObjectIsNotTheObjects) {
    WatchTexts();
    Creature& enemy = Seat(CellCentre({20, 10}));
    enemy.identity.allegiance = EnemyAllegiance;
    Creature& leader = SeatMember(CellCentre({4, 10}));
    SelectOnly({&leader});
    const platform::Point screen = ScreenOf(enemy.position);
    GameScreen& gameScreen = *app.gameScreen;
    ASSERT_TRUE(
        gameScreen.QueuePointerEvent({GameScreen::PointerEventKind::Move, screen.x, screen.y, false, false}));
    Step();
    Step();
    ASSERT_EQ(TheArea().hoverObjectId.load(), enemy.id) << "the enemy lies under the pointer";
    const platform::Point ground = CellCentre({10, 18});
    ClickOn(ground);
    StepUntil([&] { return PixelToCellDistance(leader.position, ground) <= 1; });
    EXPECT_NE(TheArea().hoverObjectId.load(), enemy.id) << "the hover left with the pointer";
    EXPECT_NE(leader.currentAction.opcode, ca::Attack);
    EXPECT_EQ(TextsSaying("I have nothing to fight with."), 0u) << "no attack was ordered";
}

// The pointer moves and clicks in one batch of input, with no step of the
// area between: the click goes to what lies under the pointer now, not to
// what the last step found where the pointer was before.
TEST_F(CreatureActTest, AClickRightAfterAMoveGoesToWhatIsUnderThePointerNow) {
    WatchTexts();
    Creature& enemy = Seat(CellCentre({20, 10}));
    enemy.identity.allegiance = EnemyAllegiance;
    Creature& leader = SeatMember(CellCentre({4, 10}));
    SelectOnly({&leader});
    GameScreen& gameScreen = *app.gameScreen;
    const auto moveAndClick = [&](platform::Point point) {
        const platform::Point screen = ScreenOf(point);
        for (const GameScreen::PointerEventKind kind :
             {GameScreen::PointerEventKind::Move, GameScreen::PointerEventKind::SelectDown,
              GameScreen::PointerEventKind::SelectUp}) {
            ASSERT_TRUE(gameScreen.QueuePointerEvent({kind, screen.x, screen.y, false, false}));
        }
    };
    const platform::Point rest = ScreenOf(enemy.position);
    ASSERT_TRUE(
        gameScreen.QueuePointerEvent({GameScreen::PointerEventKind::Move, rest.x, rest.y, false, false}));
    Step();
    Step();
    ASSERT_EQ(TheArea().hoverObjectId.load(), enemy.id) << "the enemy lies under the pointer";

    // Off the enemy and onto the ground: a walk, no attack.
    const platform::Point ground = CellCentre({10, 18});
    moveAndClick(ground);
    StepUntil([&] { return PixelToCellDistance(leader.position, ground) <= 1; });
    EXPECT_NE(leader.currentAction.opcode, ca::Attack);
    EXPECT_EQ(TextsSaying("I have nothing to fight with."), 0u) << "no attack was ordered";
    StepUntil([&] { return Idle(leader); });

    // From the ground back onto the enemy: the click finds it at once.
    moveAndClick(enemy.position);
    StepUntil([&] {
        return leader.currentAction.opcode == ca::Attack || TextsSaying("I have nothing to fight with.") > 0;
    });
    EXPECT_TRUE(leader.currentAction.opcode == ca::Attack || TextsSaying("I have nothing to fight with.") > 0)
        << "the click went for the enemy";
}

// A click on a travel region sends the selection into it; the first member
// to step into it takes the whole party to the region's destination and
// entrance, behind the loading screen.
TEST_F(CreatureActTest, AClickOnATravelRegionTakesThePartyToItsEntrance) {
    WriteGateArea();
    TheArea().name = ResourceName("AR0100");
    const PolygonRegion& region = PlaceTravelRegion({24, 10}, {26, 12}, "AR0200", "GATE");
    Creature& leader = SeatMember(CellCentre({4, 11}));
    Creature& follower = SeatMember(CellCentre({4, 14}));
    SelectOnly({&leader, &follower});
    ClickOn(region.position);
    Area* destination = nullptr;
    StepUntil(
        [&] { return (destination = world.FindArea("AR0200")) != nullptr && leader.area == destination; });
    ASSERT_NE(destination, nullptr) << "the destination was loaded";
    EXPECT_EQ(leader.area, destination);
    EXPECT_EQ(follower.area, destination) << "the whole party travels";
    EXPECT_EQ(world.GetCurrentArea(), destination);
    EXPECT_LE(PixelToCellDistance(leader.position, GatePoint), 3) << "at the entrance";
    EXPECT_LE(PixelToCellDistance(follower.position, GatePoint), 3);
    EXPECT_EQ(leader.facing, 6) << "facing the entrance's way";
    EXPECT_EQ(app.progressTracker.active.load(), 0) << "the loading screen is gone again";
    EXPECT_EQ(world.pendingRegionTravel.regionId, NoObjectId);

    // The destination steps once its first frame is drawn: the walks that
    // led into the region are over, nobody sets out for the old area's
    // points.
    WatchTexts();
    destination->activationHold = 0;
    for (int tick = 0; tick < 40; ++tick) {
        Step();
    }
    EXPECT_EQ(NoWayLines(), 0u) << "no member looks for a way to where it walked in the old area";
    for (const Creature* member : {&leader, &follower}) {
        EXPECT_TRUE(Idle(*member)) << "member " << member->id << " still carries out its old walk";
        EXPECT_LE(PixelToCellDistance(member->position, GatePoint), 3) << "it stays at the entrance";
    }
}

// A party member that walks into a travel region takes the party through
// it, clicked or not; one whose entrance the destination lacks leaves the
// party where it is and says why.
TEST_F(CreatureActTest, AWalkIntoATravelRegionTakesThePartyUnlessItsEntranceIsMissing) {
    WriteGateArea();
    TheArea().name = ResourceName("AR0100");
    const PolygonRegion& broken = PlaceTravelRegion({12, 10}, {14, 12}, "AR0200", "NOGATE");
    PlaceTravelRegion({26, 10}, {28, 12}, "AR0200", "GATE");
    Creature& leader = SeatMember(CellCentre({4, 11}));
    Creature& follower = SeatMember(CellCentre({4, 14}));
    SelectOnly({&leader, &follower});
    const auto reasonReported = [&] {
        return std::any_of(reports.begin(), reports.end(), [](const Report& report) {
            return report.message.find("NOGATE") != std::string::npos;
        });
    };
    reports.clear();
    // Straight through the broken region toward the far side.
    Give(leader, ScriptAction::ConstructWithPoint(ca::MoveToPoint, CellCentre({20, 11}), 0, -1));
    StepUntil([&] { return reasonReported() || Idle(leader); });
    EXPECT_TRUE(reasonReported()) << "no entrance of that name: the reason is told";
    EXPECT_TRUE(broken.IsInside(leader.position)) << "it stopped where it stepped in";
    Step();
    EXPECT_EQ(leader.area, &TheArea()) << "and nobody travels";
    EXPECT_EQ(world.FindArea("AR0200"), nullptr);
    EXPECT_EQ(world.pendingRegionTravel.regionId, NoObjectId);

    // On through the good one, without a click.
    Give(leader, ScriptAction::ConstructWithPoint(ca::MoveToPoint, CellCentre({34, 11}), 0, -1));
    StepUntil([&] { return world.FindArea("AR0200") != nullptr && leader.area == world.FindArea("AR0200"); });
    EXPECT_EQ(follower.area, world.FindArea("AR0200")) << "the whole party travels";
    EXPECT_LE(PixelToCellDistance(leader.position, GatePoint), 3);
}

// A creature outside the party that walks into a travel region goes alone,
// to the entrance of the destination; a region for the party alone does not
// take it; the party stays.
TEST_F(CreatureActTest, ACreatureOutsideThePartyGoesThroughATravelRegionAlone) {
    WriteGateArea();
    TheArea().name = ResourceName("AR0100");
    PolygonRegion& partyOnly = PlaceTravelRegion({10, 10}, {12, 12}, "AR0200", "GATE");
    partyOnly.flags |= RegionFlag::PartyOnly;
    PlaceTravelRegion({20, 10}, {22, 12}, "AR0200", "GATE");
    Creature& member = SeatMember(CellCentre({4, 4}));
    SelectOnly({&member});
    Creature& stranger = Seat(CellCentre({4, 11}));
    Area* destination = world.LoadArea("AR0200", 0, 0, 0);
    ASSERT_NE(destination, nullptr);
    world.currentAreaSlot = TheArea().slot;
    Give(stranger, ScriptAction::ConstructWithPoint(ca::MoveToPoint, CellCentre({16, 11}), 0, -1));
    StepUntil([&] { return Idle(stranger); });
    EXPECT_EQ(stranger.area, &TheArea()) << "the party's own region let it pass";
    EXPECT_EQ(CellOf(stranger.position), (platform::Point{16, 11}));
    Give(stranger, ScriptAction::ConstructWithPoint(ca::MoveToPoint, CellCentre({30, 11}), 0, -1));
    StepUntil([&] { return stranger.area == destination; });
    EXPECT_LE(PixelToCellDistance(stranger.position, GatePoint), 2) << "at the entrance";
    EXPECT_EQ(member.area, &TheArea()) << "the party stays";
    EXPECT_EQ(world.GetCurrentArea(), &TheArea());
}

// In a session only the peer that controls a creature notices it stepping
// into a travel region: this peer's copy of another peer's member walks on
// through it and nobody travels.
TEST_F(CreatureActTest, ACreatureAnotherPeerControlsDoesNotTravelHere) {
    WriteGateArea();
    TheArea().name = ResourceName("AR0100");
    const PolygonRegion& region = PlaceTravelRegion({12, 10}, {14, 12}, "AR0200", "GATE");
    Creature& member = SeatMember(CellCentre({4, 11}));
    SelectOnly({&member});
    Give(member, ScriptAction::ConstructWithPoint(ca::MoveToPoint, CellCentre({20, 11}), 0, -1));
    StepUntil([&] { return member.movementState != MovementState::Standing; });
    // The walk is under way; from here its copy follows the other peer.
    const std::int32_t localPeer = app.localPlayerId.load();
    app.isMultiplayer.store(1);
    app.localPlayerId.store(1);
    member.ownerPeerId = 2;
    bool passedThrough = false;
    StepUntil([&] {
        passedThrough = passedThrough || region.IsInside(member.position);
        return member.movementState == MovementState::Standing;
    });
    app.isMultiplayer.store(0);
    app.localPlayerId.store(localPeer);
    member.ownerPeerId = localPeer;
    EXPECT_TRUE(passedThrough) << "the walk led through the region";
    EXPECT_FALSE(region.IsInside(member.position)) << "and on beyond it";
    EXPECT_EQ(member.area, &TheArea());
    EXPECT_EQ(world.FindArea("AR0200"), nullptr) << "nobody travels";
    EXPECT_EQ(world.pendingRegionTravel.regionId, NoObjectId);
}

// The travel region a creature walks into is the one that holds it, however
// far its centre: a walk beside a small region's centre, outside it, takes
// nobody anywhere, and a large region entered at its near edge takes the
// party although a small region's centre lies much closer.
TEST_F(CreatureActTest, ATravelRegionIsTheOneThatHoldsTheCreatureNotTheNearestCentre) {
    WriteGateArea();
    LoadMap(std::vector<std::string>(24, std::string(80, '.')));
    TheArea().name = ResourceName("AR0100");
    const PolygonRegion& small = PlaceTravelRegion({12, 8}, {13, 9}, "AR0300", "GATE");
    const PolygonRegion& large = PlaceTravelRegion({20, 0}, {79, 23}, "AR0200", "GATE");
    Creature& leader = SeatMember(CellCentre({4, 10}));
    SelectOnly({&leader});
    Give(leader, ScriptAction::ConstructWithPoint(ca::MoveToPoint, CellCentre({12, 10}), 0, -1));
    StepUntil([&] { return Idle(leader); });
    ASSERT_FALSE(small.IsInside(leader.position));
    EXPECT_LE(PixelToCellDistance(leader.position, small.position), 2) << "it stands beside the centre";
    Step();
    EXPECT_EQ(leader.area, &TheArea()) << "outside the small region nobody travels";
    EXPECT_EQ(world.pendingRegionTravel.regionId, NoObjectId);
    // Where the walk enters the large region its centre is far away.
    const platform::Point entry = CellCentre({20, 10});
    ASSERT_TRUE(large.IsInside(entry));
    EXPECT_GT(PixelToCellDistance(entry, large.position), 25);
    Give(leader, ScriptAction::ConstructWithPoint(ca::MoveToPoint, CellCentre({30, 10}), 0, -1));
    StepUntil([&] { return world.FindArea("AR0200") != nullptr && leader.area == world.FindArea("AR0200"); });
    EXPECT_LE(PixelToCellDistance(leader.position, GatePoint), 3) << "at the entrance";
    EXPECT_EQ(world.FindArea("AR0300"), nullptr);
}

// One rule holds back a journey alone as in a session: while a dialogue
// holds the game the party does not leave, and the player is told so; once
// the dialogue is over the same walk takes it through.
TEST_F(CreatureActTest, AJourneyDuringADialogueIsRefusedWithALineAndGoesAfterIt) {
    constexpr const char* RefusedText = "The party cannot travel now.";
    WriteGateArea();
    TheArea().name = ResourceName("AR0100");
    const PolygonRegion& region = PlaceTravelRegion({12, 10}, {14, 12}, "AR0200", "GATE");
    Creature& leader = SeatMember(CellCentre({4, 11}));
    SelectOnly({&leader});
    WatchTexts();
    world.worldState.code = WorldStateCode::ExclusiveA;
    Give(leader, ScriptAction::ConstructWithPoint(ca::MoveToPoint, CellCentre({20, 11}), 0, -1));
    StepUntil([&] { return ScreenLinesSaying(RefusedText) > 0 || Idle(leader); });
    EXPECT_EQ(ScreenLinesSaying(RefusedText), 1u) << "the refusal is told";
    EXPECT_EQ(TextsSaying(RefusedText), 0u) << "to this player alone: no line goes to the peers";
    Step();
    EXPECT_EQ(leader.area, &TheArea());
    EXPECT_EQ(world.FindArea("AR0200"), nullptr);
    EXPECT_EQ(world.pendingRegionTravel.regionId, NoObjectId) << "the request is over";
    // The dialogue ends: out of the region and in again, and the party goes.
    world.worldState.code = WorldStateCode::None;
    Give(leader, ScriptAction::ConstructWithPoint(ca::MoveToPoint, CellCentre({4, 11}), 0, -1));
    StepUntil([&] { return Idle(leader) && !region.IsInside(leader.position); });
    Give(leader, ScriptAction::ConstructWithPoint(ca::MoveToPoint, CellCentre({20, 11}), 0, -1));
    StepUntil([&] { return world.FindArea("AR0200") != nullptr && leader.area == world.FindArea("AR0200"); });
    EXPECT_EQ(ScreenLinesSaying(RefusedText), 1u) << "no refusal the second time";
}

// While the journey is held back, the whole party walking into the region
// is told once, not once a member.
TEST_F(CreatureActTest, APartyWalkingIntoAHeldBackRegionIsToldOnce) {
    constexpr const char* RefusedText = "The party cannot travel now.";
    WriteGateArea();
    TheArea().name = ResourceName("AR0100");
    PlaceTravelRegion({12, 8}, {14, 14}, "AR0200", "GATE");
    std::vector<Creature*> party = {&SeatMember(CellCentre({4, 9})), &SeatMember(CellCentre({3, 11})),
                                    &SeatMember(CellCentre({2, 13}))};
    SelectOnly(party);
    world.worldState.code = WorldStateCode::ExclusiveA;
    int row = 9;
    for (Creature* member : party) {
        Give(*member, ScriptAction::ConstructWithPoint(ca::MoveToPoint, CellCentre({20, row}), 0, -1));
        row += 2;
    }
    StepUntil([&] {
        return std::all_of(party.begin(), party.end(), [&](Creature* member) { return Idle(*member); });
    });
    for (Creature* member : party) {
        EXPECT_EQ(member->area, &TheArea());
    }
    EXPECT_EQ(world.FindArea("AR0200"), nullptr);
    EXPECT_EQ(ScreenLinesSaying(RefusedText), 1u);
}

// Only a walk takes the party through a region: a creature set down inside
// one (a jump, a push, a placement) stays, and a later step within the
// region does not count as entering it either.
TEST_F(CreatureActTest, ACreatureSetDownInsideATravelRegionDoesNotTravel) {
    WriteGateArea();
    TheArea().name = ResourceName("AR0100");
    const PolygonRegion& region = PlaceTravelRegion({12, 10}, {14, 12}, "AR0200", "GATE");
    Creature& leader = SeatMember(CellCentre({4, 11}));
    SelectOnly({&leader});
    // A walk first, so that the point it was last asked about is not
    // where it is set down.
    Give(leader, ScriptAction::ConstructWithPoint(ca::MoveToPoint, CellCentre({8, 11}), 0, -1));
    StepUntil([&] { return Idle(leader); });
    const platform::Point inside = CellCentre({13, 11});
    ASSERT_TRUE(region.IsInside(inside));
    leader.SetPosition(inside.x, inside.y, 1, 0, 0);
    for (int step = 0; step < 40; ++step) {
        Step();
    }
    EXPECT_EQ(world.FindArea("AR0200"), nullptr) << "set down inside, not walked in";
    EXPECT_EQ(world.pendingRegionTravel.regionId, NoObjectId);
    // A step within the region is no entry either.
    const platform::Point stillInside = CellCentre({13, 10});
    ASSERT_TRUE(region.IsInside(stillInside));
    Give(leader, ScriptAction::ConstructWithPoint(ca::MoveToPoint, stillInside, 0, -1));
    StepUntil([&] { return Idle(leader); });
    EXPECT_EQ(world.FindArea("AR0200"), nullptr);
    EXPECT_EQ(leader.area, &TheArea());
    // Placed in the area inside the region: it stays too.
    Creature& placed = SeatMember(CellCentre({12, 12}));
    ASSERT_TRUE(region.IsInside(placed.position));
    EXPECT_EQ(placed.regionCheckPoint, placed.position) << "asked from where it was placed";
    for (int step = 0; step < 40; ++step) {
        Step();
    }
    EXPECT_EQ(world.FindArea("AR0200"), nullptr);
    EXPECT_EQ(placed.area, &TheArea());
}

// A walk that ends inside a region whose edge crosses the cell it ends in
// (short of the next cell) still enters it, and the party travels.
TEST_F(CreatureActTest, AWalkEndingInsideARegionInTheCellItsEdgeCrossesTravels) {
    WriteGateArea();
    TheArea().name = ResourceName("AR0100");
    AreaRegionRecord record{};
    std::memcpy(record.name, "TOGATE", 6);
    record.type = RegionType::Travel;
    const platform::Point goal = CellCentre({12, 11});
    record.left = static_cast<std::uint16_t>(goal.x - 2);
    record.top = static_cast<std::uint16_t>(10 * SearchCellHeight);
    record.right = static_cast<std::uint16_t>(16 * SearchCellWidth);
    record.bottom = static_cast<std::uint16_t>(13 * SearchCellHeight);
    record.infoText = -1;
    std::memcpy(record.destinationArea, "AR0200", 6);
    std::memcpy(record.entranceName, "GATE", 4);
    PolygonRegion* region = PolygonRegion::Construct(&TheArea(), &record, nullptr, 0);
    ASSERT_NE(region, nullptr);
    TheArea().UpdateObjectLists();
    ASSERT_TRUE(region->IsInside(goal));
    ASSERT_FALSE(region->IsInside({12 * SearchCellWidth, goal.y})) << "the edge crosses the goal's cell";
    Creature& leader = SeatMember(CellCentre({4, 11}));
    SelectOnly({&leader});
    // The step that enters the region ends the walk and leaves no action:
    // the trace still reports the walk, the action that step ran.
    ActionStepRecorder actionSteps;
    Give(leader, ScriptAction::ConstructWithPoint(ca::MoveToPoint, goal, 0, -1));
    StepUntil([&] { return world.FindArea("AR0200") != nullptr && leader.area == world.FindArea("AR0200"); });
    EXPECT_EQ(leader.area, world.FindArea("AR0200"));
    const std::vector<ActionStepRecorder::Step> steps = actionSteps.StepsOf(leader.id);
    ASSERT_FALSE(steps.empty());
    for (const ActionStepRecorder::Step& step : steps) {
        EXPECT_NE(step.opcode, NoActionOpcode) << "a step is reported by the action it ran";
    }
}

// The view follows the selection's leader as it walks toward the edge of
// what the player sees, by the least move that keeps it inside; a view the
// player scrolled away from the leader is left where it is.
TEST_F(CreatureActTest, TheViewFollowsTheLeaderWhileItIsInSight) {
    AreaView& view = TheArea().view;
    view.viewport = platform::Rect{0, 0, 320, 144};
    view.SetViewPosition(0, 0, 0);
    Creature& leader = SeatMember(CellCentre({4, 4}));
    SelectOnly({&leader});
    const auto inView = [&] {
        const std::int32_t x = leader.position.x - view.viewX.load();
        const std::int32_t y = leader.position.y - view.viewY.load();
        return x >= 0 && x < 320 && y >= 0 && y < 144;
    };
    Give(leader, ScriptAction::ConstructWithPoint(ca::MoveToPoint, CellCentre({36, 20}), 0, -1));
    bool alwaysInView = true;
    StepUntil([&] {
        alwaysInView = alwaysInView && inView();
        return Idle(leader);
    });
    EXPECT_TRUE(alwaysInView) << "the leader never walked out of the view";
    EXPECT_GT(view.viewX.load(), 0);
    EXPECT_GT(view.viewY.load(), 0);
    // The least move: the leader stands at the inner band's edge (a
    // quarter of the view), not centred.
    EXPECT_GE(leader.position.x - view.viewX.load(), 320 - 320 / 4 - 1 - SearchCellWidth);

    // Scrolled away: the leader's walk does not pull the view back.
    view.SetViewPosition(0, 0, 0);
    ASSERT_FALSE(inView());
    Give(leader, ScriptAction::ConstructWithPoint(ca::MoveToPoint, CellCentre({30, 18}), 0, -1));
    StepUntil([&] { return Idle(leader); });
    EXPECT_EQ(view.viewX.load(), 0);
    EXPECT_EQ(view.viewY.load(), 0);
}

// The player scrolls while the leader walks in view: each press of the
// scroll key moves the view its full step, and the leader's walk does not
// pull it back.
TEST_F(CreatureActTest, AScrollKeyHeldWhileTheLeaderWalksMovesTheView) {
    AreaView& view = TheArea().view;
    view.viewport = platform::Rect{0, 0, 320, 144};
    view.SetViewPosition(0, 0, 0);
    Creature& leader = SeatMember(CellCentre({10, 6}));
    SelectOnly({&leader});
    Give(leader, ScriptAction::ConstructWithPoint(ca::MoveToPoint, CellCentre({30, 6}), 0, -1));
    StepUntil([&] { return leader.movementState != MovementState::Standing; });
    ASSERT_EQ(view.viewX.load(), 0);
    constexpr int Presses = 2;
    for (int press = 1; press <= Presses; ++press) {
        app.gameScreen->OnKey(VirtualKey::Right, true);
        Step();
        Step();
        EXPECT_EQ(view.viewX.load(), press * GameScreen::KeyScrollStep) << "after press " << press;
    }
    ASSERT_LT(leader.position.x - view.viewX.load(), 320 / 4)
        << "the leader stands in the band the follow clears";
    std::int32_t least = view.viewX.load();
    for (int tick = 0; tick < 10; ++tick) {
        Step();
        least = std::min(least, view.viewX.load());
    }
    EXPECT_EQ(least, Presses * GameScreen::KeyScrollStep) << "the leader's walk did not pull the view back";
}

// Choosing another leader is no walk of the leader: the view stays where it
// is, however far the new leader stands.
TEST_F(CreatureActTest, ChoosingAFarMemberAsLeaderDoesNotMoveTheView) {
    AreaView& view = TheArea().view;
    view.viewport = platform::Rect{0, 0, 320, 144};
    view.SetViewPosition(0, 0, 0);
    Creature& near = SeatMember(CellCentre({8, 5}));
    Creature& far = SeatMember(CellCentre({36, 20}));
    SelectOnly({&near});
    Step();
    Step();
    SelectOnly({&far});
    for (int tick = 0; tick < 6; ++tick) {
        Step();
    }
    EXPECT_EQ(view.viewX.load(), 0);
    EXPECT_EQ(view.viewY.load(), 0);
}

// A party that arrives out of sight (a new game, a load, travel: the area
// becomes the current one) has the view centred on its leader; one that
// arrives in the view's middle leaves the view alone, and so does a
// selection chosen again in the same area.
TEST_F(CreatureActTest, APartyArrivingOutOfSightHasTheViewCentredOnItsLeader) {
    AreaView& view = TheArea().view;
    view.viewport = platform::Rect{0, 0, 320, 144};
    view.SetViewPosition(0, 0, 0);
    // Out of the view, and far enough from the map's edges to be centred.
    Creature& leader = SeatMember(CellCentre({20, 12}));
    SelectOnly({&leader});
    const auto centred = [&] {
        const platform::Point at = view.GetViewPoint();
        return std::abs(leader.position.x - (at.x + 160)) <= 1 &&
               std::abs(leader.position.y - (at.y + 72)) <= 1;
    };
    Step();
    EXPECT_TRUE(centred()) << "the view jumped to the arriving party";

    // The party leaves the area and comes back: an arrival again.
    const std::uint8_t slot = world.currentAreaSlot.load();
    world.currentAreaSlot.store(static_cast<std::uint8_t>(slot + 1));
    Step();
    view.SetViewPosition(0, 0, 0);
    world.currentAreaSlot.store(slot);
    Step();
    EXPECT_TRUE(centred()) << "back in the area";

    // The selection emptied and chosen again: no arrival, the view stays.
    world.ClearSelection();
    Step();
    view.SetViewPosition(0, 0, 0);
    Step();
    SelectOnly({&leader});
    Step();
    Step();
    EXPECT_EQ(view.GetViewPoint(), (platform::Point{0, 0}));
}

// A party that arrives in the view's middle does not move the view.
TEST_F(CreatureActTest, APartyArrivingInTheViewsMiddleLeavesTheView) {
    AreaView& view = TheArea().view;
    view.viewport = platform::Rect{0, 0, 320, 144};
    view.SetViewPosition(16, 12, 0);
    Creature& leader = SeatMember(CellCentre({10, 6}));
    SelectOnly({&leader});
    Step();
    Step();
    EXPECT_EQ(view.GetViewPoint(), (platform::Point{16, 12}));
}

TEST_F(CreatureActTest, AClickOnAnEnemySendsTheSelectionToStrikeIt) {
    WriteStriker();

    Creature& member = SeatMember(CellCentre({3, 3}));
    (void)member.AddToSlot(ItemInstance::ConstructFromValues(ResourceName("STRIKER"), 0, 1, 0, 0, 1),
                           DefaultWeaponSlot);
    member.SelectWeapon(DefaultWeaponSlot, 0, 0, 0);
    SelectOnly({&member});
    Creature& enemy = Seat(CellCentre({16, 8}));
    enemy.identity.allegiance = EnemyAllegiance;
    enemy.hitPoints = 20;
    enemy.record.maxHitPoints = 20;
    enemy.alternativeStats.maxHitPoints = 20;

    // The pointer rests over the enemy (the area finds what lies under it on
    // its step), then presses and lets go there.
    const platform::Point screen = ScreenOf(enemy.position);
    GameScreen& gameScreen = *app.gameScreen;
    ASSERT_TRUE(
        gameScreen.QueuePointerEvent({GameScreen::PointerEventKind::Move, screen.x, screen.y, false, false}));
    Step();
    Step();
    ASSERT_TRUE(gameScreen.QueuePointerEvent(
        {GameScreen::PointerEventKind::SelectDown, screen.x, screen.y, false, false}));
    ASSERT_TRUE(gameScreen.QueuePointerEvent(
        {GameScreen::PointerEventKind::SelectUp, screen.x, screen.y, false, false}));
    StepUntil([&] { return enemy.hitPoints != 20; });
    EXPECT_EQ(enemy.hitPoints, 7) << "the member's weapon struck";
    EXPECT_LE(PixelToCellDistance(member.position, enemy.position), 1) << "it walked into reach";
}

// ---- The order of one creature's step: path answer, effects, scripts and
// actions, the walk.

TEST_F(CreatureActTest, TheStepTakesThePathBeforeItActsAndActsBeforeItWalks) {
    Creature& walker = Seat(CellCentre({2, 2}));
    Give(walker, ScriptAction::ConstructWithPoint(ca::MoveToPoint, CellCentre({20, 2}), 0, -1));
    StepOf(walker);  // the walk is asked for
    ASSERT_NE(walker.pendingPathRequest, nullptr);
    const platform::Point before = walker.position;
    StepOf(walker);  // the answer is taken and walked in the same step
    EXPECT_EQ(walker.movementState, MovementState::Walking);
    EXPECT_NE(walker.position, before) << "the path taken this step is walked this step";
    EXPECT_EQ(walker.actionStatus, ActionStatus::Interruptible) << "the action saw the walk";

    // A turn put in front interrupts the walk: the action runs before the
    // walk, so the creature does not move in that step.
    walker.AddActionFront(ScriptAction::ConstructWithPoint(ca::Face, {-1, -1}, 4, -1));
    walker.interruptPending = 1;
    const platform::Point stopped = walker.position;
    StepOf(walker);
    EXPECT_EQ(walker.position, stopped);
    EXPECT_EQ(walker.movementState, MovementState::Standing);
    StepOf(walker);
    EXPECT_EQ(walker.facing, 4) << "the turn itself runs at the next step";
}

TEST_F(CreatureActTest, ACreatureWhoseTimeEndedInItsEffectsDoesNotActAgain) {
    Creature& creature = Seat(CellCentre({5, 5}), 8);
    Give(creature, ScriptAction::ConstructWithPoint(ca::Face, {-1, -1}, 2, -1));
    creature.removalPending = true;
    // The area's own steps: the world's would also delete the creature that
    // left, and the test could no longer look at it.
    for (int step = 0; step < 4; ++step) {
        TheArea().Update();
    }
    EXPECT_EQ(creature.facing, 8) << "it left before its actions";
    EXPECT_EQ(creature.area, nullptr);
}

// ---- Every opcode the game queues on a creature is carried out.

struct QueuedOpcode {
    const char* producer;
    std::int16_t opcode;
};

const std::vector<QueuedOpcode>& QueuedOnCreatures() {
    namespace k = EffectKindConstants;
    static const std::vector<QueuedOpcode> table = {
        {"party: attack", AttackAction},
        {"party: move", MoveToPointAction},
        {"party: formation wait", WaitTicksAction},
        {"party: formation turn", FaceDirectionAction},
        {"party: move with a value", MoveToPointWithValueAction},
        {"party: lead move", LeadMoveAction},
        {"party: follow path", FollowPathAction},
        {"party: follow step", FollowStepAction},
        {"party: group target", GroupTargetAction},
        {"party: pending at a point", PendingPointAction},
        {"party: pending on an object", PendingObjectAction},
        {"party: named at a point", PendingNamedPointAction},
        {"party: named on an object", PendingNamedObjectAction},
        {"party: cast on an object", CastSpellOnObjectAction},
        {"party: cast at a point", CastSpellAtPointAction},
        {"party: item on an object", PendingItemObjectAction},
        {"party: item at a point", PendingItemPointAction},
        {"party: override before", static_cast<std::int16_t>(OverrideAction1)},
        {"party: override instead", static_cast<std::int16_t>(OverrideAction2)},
        {"door click", DoorClickOpcode},
        {"container click", ContainerClickOpcode},
        {"door or container walk", MoveToPointActionOpcode},
        {"pick lock", PickLockOpcode},
        {"open lock", OpenLockOpcode},
        {"remove trap", RemoveTrapOpcode},
        {"trap spell", CastSpellActionOpcode},
        {"region travel", ca::RegionTravel},
        {"region walk", ca::RegionWalk},
        {"region disarm", ca::Disarm},
        {"area edge", ca::LeaveByEdge},
        {"cross-area travel", ca::TravelThroughRegion},
        {"move to area (travel, party positions)", ca::MoveToArea},
        {"debug console: order", ca::MoveToPoint},
        {"debug console: cast", ca::ConsoleCast},
        {"effect kinds: text", static_cast<std::int16_t>(k::TextDisplayActionCode)},
        {"effect kinds: skill", static_cast<std::int16_t>(k::CopyAndLaterKinds::SkillFailedAction)},
        {"effect kinds: replaced member", k::CreatureChangeKinds::ReplacedPartyMemberAction},
        {"effect kinds: cast on an object", k::CreatureChangeKinds::CastAtObjectAction},
        {"effect kinds: cast at a point", k::CreatureChangeKinds::CastAtPointAction},
        {"effect kinds: death", k::DeathActionOpcode},
        {"effect kinds: revive", k::ReviveActionOpcode},
        {"inventory full", ca::ShowText},
        {"action bar: order response", ActionBar::OrderResponseAction},
        {"action bar: type 11", ActionBar::Type11Action},
        {"action bar: type 4", static_cast<std::int16_t>(ActionBar::Type4ActionCode)},
        {"action bar: slot change", static_cast<std::int16_t>(ActionBar::SlotChangeActionCode)},
        {"scripted effect note", static_cast<std::int16_t>(inline_actions::ScriptedCreatureActionCode)},
        {"reaction", ca::Reaction},
        {"rest", World::RestActionOpcode},
        {"interrupted rest", World::InterruptedRestActionOpcode},
        {"dialogue bracket", BracketOpcode},
        {"dialogue idle", NoActionOpcode},
        {"item creation", 82},
        {"click on a creature to talk", ca::TalkTo},
    };
    return table;
}

TEST(CreatureActions, EveryOpcodeTheGameQueuesOnACreatureHasAnExecutor) {
    for (const QueuedOpcode& queued : QueuedOnCreatures()) {
        const ActionEntry* entry = FindActionEntry(queued.opcode);
        const bool shared = entry != nullptr && entry->kind != ActionEntryKind::Unhandled;
        EXPECT_TRUE(Creature::HasOwnExecutor(queued.opcode) || shared)
            << queued.producer << ": opcode " << queued.opcode;
        EXPECT_FALSE(Creature::HasOwnExecutor(queued.opcode) && shared)
            << queued.producer << ": opcode " << queued.opcode << " would have two meanings";
    }
}

TEST_F(CreatureActTest, AnOpcodeNobodyCarriesOutFailsAndIsReportedOnce) {
    Creature& creature = Seat(CellCentre({5, 5}));
    constexpr std::int16_t Unknown = 4;
    ASSERT_FALSE(Creature::HasOwnExecutor(Unknown));
    reports.clear();
    for (int repeat = 0; repeat < 3; ++repeat) {
        Give(creature, ScriptAction::ConstructWithPoint(Unknown, {-1, -1}, 0, -1));
        StepOf(creature);
        EXPECT_TRUE(Idle(creature)) << "it failed and went";
    }
    const auto mentions = std::count_if(reports.begin(), reports.end(), [](const Report& report) {
        return report.message.find("opcode 4") != std::string::npos;
    });
    EXPECT_LE(mentions, 1) << "one report for the opcode, not one a step";
}

TEST_F(CreatureActTest, AMoveToAnAreaGivenToADoorTakesTheUnhandledBranch) {
    Door& door = PlaceObject<Door>(CellCentre({20, 10}));
    ScriptAction move = ScriptAction::ConstructWithPoint(ca::MoveToArea, CellCentre({5, 5}), 0, 0);
    move.SetFirstString("AR0100");
    door.AddActionBack(move);
    reports.clear();
    for (int tick = 0; tick < 4; ++tick) {
        Step();
    }
    EXPECT_TRUE(door.actionQueue.empty());
    EXPECT_EQ(door.currentAction.opcode, NoActionOpcode) << "the action went";
    EXPECT_EQ(door.area, &TheArea()) << "the door stays where it stands";
    EXPECT_EQ(door.position, CellCentre({20, 10}));
    const auto mentions = std::count_if(reports.begin(), reports.end(), [](const Report& report) {
        return report.message.find("opcode 108") != std::string::npos;
    });
    EXPECT_EQ(mentions, 1) << "the base table reports the opcode it does not handle";
}

}  // namespace
}  // namespace wf::test
