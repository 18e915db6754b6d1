#pragma once
// What the tests of area loading and area transfers share: a headless
// application whose resource manager reads a temporary resource folder,
// creatures registered in the world's object table, synthetic AREA files and
// a session transport of chosen player handles.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "area/area.h"
#include "authoring/area_file_writer.h"
#include "authoring/tile_map_writer.h"
#include "core/application.h"
#include "core/object_access.h"
#include "creatures/creature.h"
#include "engine/diagnostics.h"
#include "engine/resource_types.h"
#include "engine/session_transport.h"
#include "resources/resource_factory.h"
#include "support/resource_folder_builder.h"
#include "support/test_application.h"

namespace wf::test {
using namespace authoring;

// An AREA resource of an empty area whose map (WED and bitmaps) is named
// `tileSet`.
inline std::vector<std::uint8_t> BuildAreaImage(std::string_view tileSet = "TS0001") {
    AreaFileWriter builder;
    SetAreaName(builder.header.mapName, sizeof builder.header.mapName, std::string(tileSet));
    return builder.Build();
}

// The containers that stand in the area, in the ground list or queued for it.
inline std::vector<std::int32_t> ContainerIdsOf(Area& area, ObjectTable& table) {
    std::vector<std::int32_t> ids = area.objects[GroundListKind].ToVector();
    const std::vector<std::int32_t> queued = area.pendingAdditions[GroundListKind].ToVector();
    ids.insert(ids.end(), queued.begin(), queued.end());
    std::vector<std::int32_t> containers;
    for (const std::int32_t id : ids) {
        ObjectReadAccess access(&table, id);
        if (access.Ok() && access.Object()->GetObjectType() == ObjectTypeCode::Container) {
            containers.push_back(id);
        }
    }
    return containers;
}

// Player handles as the test chooses them; records the transport flag.
class HandleTransport : public SessionTransport {
public:
    HandleTransport(std::vector<std::int32_t> handles, bool host)
        : handles_(std::move(handles)), host_(host) {}
    bool Send(std::string_view, std::uint32_t, std::uint8_t majorLetter, std::uint8_t minorLetter,
              std::span<const std::uint8_t>) override {
        codes.emplace_back(majorLetter, minorLetter);
        return true;
    }
    bool HasPacket() override { return false; }
    bool Receive(ReceivedPacket&) override { return false; }
    int GetPlayerSlot(std::int32_t playerHandle) const override {
        for (std::size_t i = 0; i < handles_.size(); ++i) {
            if (handles_[i] == playerHandle) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    std::int32_t GetPlayerHandle(int slot) const override {
        return slot >= 0 && slot < static_cast<int>(handles_.size()) ? handles_[slot] : 0;
    }
    bool GetPlayerName(int, std::string&) const override { return false; }
    bool IsHost() const override { return host_; }
    void SetFlag(int value) override { flag = value; }

    int flag = 0;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> codes;  // sent, in order

private:
    std::vector<std::int32_t> handles_;
    bool host_;
};

class WorldAreaFixture : public ::testing::Test {
protected:
    WorldAreaFixture() : world(testApp.GetWorld()), app(testApp.App()) {
        ResourceFactory::Install(app.resourceManager);
        SetActiveResourceManager(&app.resourceManager);
        app.resourceManager.AddFolder(folder.Path(), 0);
        SetReportsToStandardError(false);
        previousHook_ = SetReportHook([this](const Report& report) { reports.push_back(report); });
    }
    ~WorldAreaFixture() override {
        SetReportHook(previousHook_);
        SetReportsToStandardError(true);
        world.deletingAreas = 1;
        for (auto& area : world.areas) {
            area.reset();
        }
        world.deletingAreas = 0;
    }

    // Writes a resource and makes the manager see it.
    void WriteResource(std::string_view name, std::uint16_t type, const std::vector<std::uint8_t>& bytes) {
        folder.Write(name, type, bytes);
        app.resourceManager.GetIndex().Refresh();
    }
    void WriteText(std::string_view name, std::uint16_t type, std::string_view text) {
        folder.Write(name, type, text);
        app.resourceManager.GetIndex().Refresh();
    }
    // An empty area and the tile map it names.
    void WriteArea(std::string_view name) {
        WriteResource("TS0001", ResourceType::Wed, BuildWedImage({}));
        WriteResource(name, ResourceType::Area, BuildAreaImage());
    }

    // A creature registered in the world's object table (which owns it).
    Creature* AddCreature(std::int32_t& id) {
        auto* creature = new Creature();
        id = NoObjectId;
        EXPECT_EQ(world.objectTable.Add(&id, creature, -1), ObjectTableResult::Ok);
        return creature;
    }
    // An area put straight into a slot, as if loaded.
    Area* PlaceArea(std::size_t slot, std::string_view name) {
        world.areas[slot] = std::make_unique<Area>(static_cast<std::uint8_t>(slot));
        world.areas[slot]->name = ResourceName(std::string(name));
        return world.areas[slot].get();
    }
    bool Reported(std::string_view expressionPart) const {
        for (const Report& report : reports) {
            if (report.expression.find(expressionPart) != std::string::npos) {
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
