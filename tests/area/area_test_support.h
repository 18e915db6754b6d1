#pragma once
// What the tests of the area share: a headless application whose resource
// manager reads a temporary folder holding an area's map (WED of 10 x 8
// tiles, search bitmap), a creature's data, and an AREA file with a record
// of every kind, every pool and every block.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "area/area.h"
#include "area_objects/area_object.h"
#include "area_objects/container.h"
#include "area_objects/door.h"
#include "authoring/area_file_writer.h"
#include "authoring/search_bitmap_writer.h"
#include "authoring/tile_map_writer.h"
#include "core/application.h"
#include "core/object_access.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/resource_types.h"
#include "resources/resource_factory.h"
#include "support/area_projectile_fixture.h"
#include "support/resource_folder_builder.h"
#include "support/test_application.h"

namespace wf::test {
using namespace authoring;

class AreaFixture : public ::testing::Test {
public:
    static constexpr const char* MapName = "MAP01";
    // The kind-3 projectile resource of the area's landed trap.
    static constexpr const char* TrapName = "TRAP01";
    // The explored bits of the 640 x 512 map: 21 x 17 cells.
    static constexpr std::size_t ExploredBytes = (21 * 17 + 7) / 8;

protected:
    AreaFixture() : world(testApp.GetWorld()), app(testApp.App()) {
        ResourceFactory::Install(app.resourceManager);
        SetActiveResourceManager(&app.resourceManager);
        app.resourceManager.AddFolder(folder.Path(), 0);
        SetReportsToStandardError(false);
        previousHook_ = SetReportHook([this](const Report& report) { reports.push_back(report); });
        WriteMap(MapName);
        WriteResource(TrapName, ResourceType::Projectile,
                      AreaProjectileResource(AreaProjectileBody(ProjectileAreaFlags::Trap)));
    }
    ~AreaFixture() override {
        world.deletingAreas = 1;
        for (auto& area : world.areas) {
            area.reset();
        }
        world.deletingAreas = 0;
        SetReportHook(previousHook_);
        SetReportsToStandardError(true);
    }

    void WriteResource(std::string_view name, std::uint16_t type, const std::vector<std::uint8_t>& bytes) {
        folder.Write(name, type, bytes);
        app.resourceManager.GetIndex().Refresh();
    }

    // A WED of one 10 x 8 tile overlay (640 x 512 pixels) and its search map.
    void WriteMap(const std::string& name) {
        WriteResource(name, ResourceType::Wed, BuildWedImage(SingleOverlayWed(10, 8)));
        WriteResource(name + "SR", ResourceType::SearchMap, BuildSearchBitmap(FilledSearchArt(40, 32, '.')));
    }

    // Creature data of a creature with a name and a script name.
    static std::vector<std::uint8_t> CreatureData(const std::string& scriptName, std::uint32_t stateFlags = 0,
                                                  platform::Point position = {-1, -1},
                                                  std::uint8_t allegiance = 0) {
        Creature creature;
        creature.identity.allegiance = allegiance;
        // The data says where the creature stands, as its actor record does.
        creature.position = position;
        creature.displayName = scriptName;
        std::memcpy(creature.scriptName, scriptName.data(), std::min<std::size_t>(scriptName.size(), 31));
        creature.stateFlags = stateFlags;
        std::vector<std::uint8_t> data;
        std::int32_t value = 0;
        EXPECT_TRUE(creature.BuildFileData(data, value, 0));
        return data;
    }

    // An area with every record kind, pool and block.
    static AreaFileWriter FullArea() {
        AreaFileWriter builder;
        SetAreaName(builder.header.mapName, 8, MapName);
        builder.header.areaFlags = 0x10;
        builder.header.furtherBytes[3] = 7;
        builder.songs = MakeSongBlock(80, 60);
        AreaRestEncounterBlock rest{};
        rest.bytes[0] = 3;
        rest.bytes[227] = 9;
        builder.restEncounters = rest;
        builder.explored.assign(ExploredBytes, 0);
        builder.explored[0] = 0x81;
        builder.explored[ExploredBytes - 1] = 0x01;
        builder.areaScriptName = "ARSCRIPT";
        builder.restMovieDay = "RESTDAY";
        builder.restMovieNight = "RESTNGT";
        // Creatures, from the back (highest y) to the front, as a save writes them.
        for (const auto& [name, y] :
             std::vector<std::pair<std::string, std::int16_t>>{{"MIRA", 300}, {"ODO", 200}}) {
            AreaActorRecord actor{};
            SetAreaName(actor.name, 32, name);
            actor.x = 100;
            actor.y = y;
            actor.expiry = ActorNeverExpires;
            SetAreaName(actor.creatureFile, 8, "*" + name);
            builder.Add(AreaSection::Actors, actor).data = CreatureData(name, 0, {actor.x, actor.y});
        }
        AreaDoorRecord door{};
        door.name[0] = 'D';
        door.auxWord = DefaultDoorAuxWord;
        AreaSavedRecord& fullDoor = builder.Add(AreaSection::Doors, door);
        fullDoor.pointLists = {{{1, 2}, {3, 4}}, {{5, 6}}, {{7, 8}, {9, 10}, {11, 12}}, {{13, 14}}};
        door.name[0] = 'E';
        builder.Add(AreaSection::Doors, door);  // no points at all
        AreaRegionRecord region{};
        region.name[0] = 'R';
        builder.Add(AreaSection::Regions, region).pointLists = {{{20, 21}, {40, 23}, {24, 45}}};
        AreaTileSwitchRecord tileSwitch{};
        SetAreaName(tileSwitch.name, 32, "SWITCH1");
        SetAreaName(tileSwitch.doorName, 8, "DOOR01");
        tileSwitch.flags = 1;
        builder.Add(AreaSection::TileSwitches, tileSwitch).pointLists = {{{2, 3}}, {{4, 5}, {6, 7}}};
        SetAreaName(tileSwitch.name, 32, "SWITCH2");
        tileSwitch.flags = 2;
        builder.Add(AreaSection::TileSwitches, tileSwitch).pointLists = {{}, {{8, 9}}};
        for (const char* name : {"SPAWN1", "SPAWN2"}) {
            AreaSpawnerRecord spawner{};
            SetAreaName(spawner.name, 32, name);
            spawner.dayChance = 100;  // 0 would load as 100
            spawner.nightChance = 40;
            spawner.reserved90[55] = 0x5A;  // unread bytes travel unchanged
            builder.Add(AreaSection::Spawners, spawner);
        }
        AreaSoundRecord sound{};
        SetAreaName(sound.name, 32, "BIRDS");
        sound.x = 40;
        sound.y = 50;
        sound.soundCount = 1;
        sound.volume = 80;
        sound.reserved94[63] = 0xA5;  // unread bytes travel unchanged
        builder.Add(AreaSection::Sounds, sound);
        for (const char* name : {"ANIM1", "ANIM2"}) {
            AreaAnimationRecord animation{};
            SetAreaName(animation.name, 32, name);
            animation.y = 100;
            animation.height = 20;
            animation.playChance = 50;
            animation.reserved40[11] = 0x3C;  // unread bytes travel unchanged
            builder.Add(AreaSection::Animations, animation);
        }
        // A landed trap (its resource is in the folder) with two effects.
        builder.Add(AreaSection::Projectiles, MakeAreaProjectileEntry(TrapName, 120, 90, 1)).data =
            AreaProjectileEffectData(2);
        for (std::uint16_t i = 0; i < 2; ++i) {
            AreaContainerRecord container{};
            container.x = static_cast<std::uint16_t>(10 + i);
            AreaSavedRecord& entry = builder.Add(AreaSection::Containers, container);
            entry.pointLists = {{{static_cast<std::int16_t>(30 + i), 31}, {32, 33}}};
            AreaItemRecord item{};
            SetAreaName(item.name, 8, i == 0 ? "SWORD01" : "RING01");
            item.expiry = 700;  // an absolute stamp: kept as it is
            item.charges[2] = 3;
            item.flags = 0x10;
            entry.items = {item, item};
        }
        for (const char* name : {"FIRST", "SECOND", "THIRD"}) {
            AreaVariableRecord variable{};
            SetAreaName(variable.name, 32, name);
            variable.value = static_cast<std::int32_t>(std::strlen(name));
            builder.Add(AreaSection::Variables, variable);
        }
        for (const char* name : {"ENTRY1", "ENTRY2"}) {
            AreaEntranceRecord entrance{};
            SetAreaName(entrance.name, 32, name);
            entrance.x = 64;
            builder.Add(AreaSection::Entrances, entrance);
        }
        for (std::uint8_t i = 0; i < 2; ++i) {
            AreaMapNoteRecord note{};
            note.bytes[0] = static_cast<std::uint8_t>(i + 1);
            note.bytes[51] = 0xEE;
            builder.Add(AreaSection::MapNotes, note);
        }
        return builder;
    }

    // A new area of the world's slot, loaded from the bytes.
    Area& LoadArea(std::uint8_t slot, const std::vector<std::uint8_t>& file, const char* name = "AR0100") {
        world.areas[slot] = std::make_unique<Area>(slot);
        Area& area = *world.areas[slot];
        area.name = ResourceName(name);
        area.Load(file.data(), file.size(), 0);
        return area;
    }

    bool Reported(std::string_view text) const {
        for (const Report& report : reports) {
            if (report.expression.find(text) != std::string::npos ||
                report.message.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    TestApplication testApp;
    World& world;
    Application& app;
    ResourceFolderBuilder folder;
    std::vector<Report> reports;

private:
    ReportHook previousHook_;
};

}  // namespace wf::test
