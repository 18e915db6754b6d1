// The projectile factory: the class and index of every type 1 to 255, the
// types no class serves, the fixed rows' settings, the rules' two lists
// (the name list first), projectile resources by kind and of wrong
// lengths, names that are no resource names, and the nesting limit.
#include "area_objects/projectile_factory.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "area_objects/area_projectile.h"
#include "area_objects/projectile_bolt.h"
#include "area_objects/projectile_cone.h"
#include "area_objects/projectile_fixed.h"
#include "area_objects/projectile_palette.h"
#include "area_objects/projectile_ray.h"
#include "area_objects/projectile_salvo.h"
#include "area_objects/projectile_strike.h"
#include "creatures/creature.h"
#include "engine/resource_types.h"
#include "projectile_fixture.h"

namespace wf::test {
using namespace authoring;
namespace {

// The class every type builds without list entries or resources.
struct ExpectedRow {
    // The range runs from first to last with both ends included, so a single type has the same
    // number twice.
    std::uint16_t first;
    std::uint16_t last;
    // Compared with the exact class of the built object. A class derived from the expected one
    // would not match.
    std::type_index kind;
    bool fromSourceHeight;
    // Tells whether the projectile comes with an arrival sound, which is the one sound the test
    // looks at.
    bool ownSounds;
};
// A type that lies in none of these ranges is expected to build a DefaultProjectile. Ranges with
// the same class can be apart, as with 109 and 191, and neighbours can differ: 45 has its own
// AtPoint class while 119 to 142 use ProjectileType45.
const ExpectedRow ExpectedRows[] = {
    {22, 22, typeid(ProjectileType22), true, true},
    {40, 40, typeid(ProjectileType40), true, true},
    {79, 79, typeid(ProjectileType79), false, false},
    {109, 109, typeid(ProjectileType109), true, true},
    {143, 145, typeid(ProjectileType143), false, true},
    {189, 189, typeid(ProjectileType189), true, true},
    {191, 191, typeid(ProjectileType109), true, true},
    {206, 206, typeid(ProjectileType206), true, true},
    {207, 207, typeid(ProjectileType207), false, false},
    // Strikes, cones, salvos, repeaters and target animations (the target
    // animations of type 45 start from their source's height by their class).
    {23, 23, typeid(ProjectileType23), false, true},
    {25, 26, typeid(ProjectileType25), true, true},
    {45, 45, typeid(ProjectileType45AtPoint), true, true},
    {66, 67, typeid(ProjectileType23), false, true},
    {68, 78, typeid(ProjectileType68), true, true},
    {81, 91, typeid(ProjectileType81), false, false},
    {97, 97, typeid(ProjectileType97), true, true},
    {110, 110, typeid(ProjectileType110), false, true},
    {111, 118, typeid(ProjectileType111), true, true},
    {119, 142, typeid(ProjectileType45), true, true},
    {146, 147, typeid(ProjectileType23), false, true},
    {148, 148, typeid(ProjectileType45), true, true},
    {195, 195, typeid(ProjectileType23), false, true},
    {196, 203, typeid(ProjectileType45), true, true},
    {208, 208, typeid(ProjectileType45), true, true},
    {242, 242, typeid(ProjectileType23), false, true},
    {255, 255, typeid(ProjectileType23), false, true},
};
// Asking for one of these types raises exactly one assertion. None of them lies in a range above,
// so without list entries they still build a DefaultProjectile and not null.
const std::set<std::uint16_t> ReportedTypes = {9, 14, 19, 29, 34, 39, 43, 44, 46, 58, 61, 62, 63, 99};

// Answers the row that covers the type, or null when there is none, which the caller takes to mean
// the default class. The ranges do not overlap, so the first match is the one match.
const ExpectedRow* FindExpected(std::uint16_t type) {
    for (const ExpectedRow& row : ExpectedRows) {
        if (row.first <= type && type <= row.last) {
            return &row;
        }
    }
    return nullptr;
}

class ProjectileFactoryTest : public ProjectileFixture {
protected:
    ~ProjectileFactoryTest() override {
        WriteLists("", "");  // the lists are the World's: leave them empty
    }
    // Writes both rules lists (lines of "index name") and loads them.
    void WriteLists(const std::string& nameLines, const std::string& resourceLines) {
        // The lists are keyed by projectile index, one below the type: a line "149 BOTHFX" serves
        // type 150. Each file starts with the line IDS, and an empty argument leaves a list
        // without entries.
        folder.Write("PROJNAME", ResourceType::IdentifierList, "IDS\n" + nameLines);
        folder.Write("PROJRES", ResourceType::IdentifierList, "IDS\n" + resourceLines);
        // Both files are written before the refresh, and the lists are loaded after it, so one
        // call replaces the contents of both lists together.
        Refresh();
        world.ProjectileNameList.Load(ResourceName("PROJNAME"), 0);
        world.ProjectileResourceList.Load(ResourceName("PROJRES"), 0);
    }
    void WriteResource(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        folder.Write(name, ResourceType::Projectile, bytes);
        Refresh();
    }
    // typeid on a reference to a polymorphic class gives the class of the object itself, so this
    // tells AreaProjectile from Projectile although both arrive as a Projectile.
    static std::type_index KindOf(const Projectile& projectile) { return typeid(projectile); }
};

TEST_F(ProjectileFactoryTest, EveryTypeGetsItsClassAndIndex) {
    // The counter is wider than 8 bits on purpose of the end condition: 255 is a value to test,
    // and an 8 bit counter would wrap to 0 after it and never leave the loop.
    for (std::uint16_t type = 1; type <= 255; ++type) {
        SCOPED_TRACE(type);
        // Reports add up over the whole loop, so each type is judged by the difference from this
        // count.
        const std::size_t before = CountReports(ReportKind::Assertion);
        std::unique_ptr<Projectile> projectile = CreateProjectile(type, nullptr);
        ASSERT_NE(projectile, nullptr);
        EXPECT_EQ(projectile->projectileIndex, type - 1);
        // A set holds a number once or not at all, so count gives 1 for a reported type and 0 for
        // the others, which is the number of assertions expected.
        EXPECT_EQ(CountReports(ReportKind::Assertion) - before, ReportedTypes.count(type));
        EXPECT_EQ(projectile->GetId(), NoneObjectId) << "unregistered";
        EXPECT_EQ(projectile->GetArea(), nullptr) << "unplaced";
        const ExpectedRow* expected = FindExpected(type);
        if (expected == nullptr) {
            EXPECT_EQ(KindOf(*projectile), std::type_index(typeid(DefaultProjectile)));
            continue;
        }
        EXPECT_EQ(KindOf(*projectile), expected->kind);
        // Checked for types with a row. The default class leaves the loop above, and its height
        // setting and sounds are not compared.
        EXPECT_EQ(projectile->useSourceHeight, expected->fromSourceHeight);
        EXPECT_EQ(!projectile->arrivalSound.IsEmpty(), expected->ownSounds);
    }
}

TEST_F(ProjectileFactoryTest, RowsNeitherOverlapNorLeaveTheTypeRange) {
    std::set<std::uint16_t> seen;
    for (const FixedProjectileRow& row : GetFixedProjectileRows()) {
        SCOPED_TRACE(row.firstType);
        EXPECT_LE(row.firstType, row.lastType);
        EXPECT_GE(row.firstType, MinProjectileType);
        EXPECT_LE(row.lastType, MaxProjectileType);
        EXPECT_NE(row.maker, nullptr);
        for (const std::string_view name :
             {row.names[0], row.names[1], row.names[2], row.launchSound, row.arrivalSound}) {
            // Names are held in resource names of fixed length, so a longer one in the table could
            // not be stored whole.
            EXPECT_LE(name.size(), ResourceName::Length) << name;
        }
        // The counter is wider than lastType, so a row that ended at the largest 16 bit number
        // could not make it wrap and run for ever.
        for (std::uint32_t type = row.firstType; type <= row.lastType; ++type) {
            // insert answers false for a number that is already in the set, which finds an overlap
            // between any two rows, whatever their order in the table.
            EXPECT_TRUE(seen.insert(static_cast<std::uint16_t>(type)).second) << "type " << type << " twice";
        }
    }
}

TEST_F(ProjectileFactoryTest, TypesOutsideTheRangeSkipTheTableButNotTheLists) {
    // Type 0 has the index -1, which becomes 0xFFFF in the 16 bit field. The list line at -1 still
    // serves it, so the lists are asked even though the fixed table is skipped.
    WriteLists("-1 ZEROFX\n", "");
    const std::unique_ptr<Projectile> zero = CreateProjectile(0, nullptr);
    EXPECT_EQ(KindOf(*zero), std::type_index(typeid(ProjectileType79)));
    EXPECT_EQ(zero->projectileIndex, 0xFFFF);
    const std::unique_ptr<Projectile> beyond = CreateProjectile(300, nullptr);
    EXPECT_EQ(KindOf(*beyond), std::type_index(typeid(DefaultProjectile)));
    // Type 300 has neither a row nor a list entry. It gets the default class and keeps its own
    // index, 299, with no clamping to the range.
    EXPECT_EQ(beyond->projectileIndex, 299);
}

TEST_F(ProjectileFactoryTest, FixedRowsSetTheirClassesUp) {
    const auto type144 = CreateProjectile(144, nullptr);
    // The static_cast relies on the factory building exactly this class for type 144, as the table
    // of expected rows says. With another class the read would be undefined.
    const auto& animation = static_cast<const ProjectileType143&>(*type144);
    EXPECT_EQ(animation.directionCount, 1);
    // The sprite points at the colour ranges inside the projectile and holds no copy, so the two
    // addresses must be equal and the ranges must live as long as the sprite uses them.
    EXPECT_EQ(animation.sprite->GetColourRanges(), &animation.colourRanges);
    EXPECT_EQ(static_cast<const ProjectileType206&>(*CreateProjectile(206, nullptr)).boltBounceLimit, 1);
    EXPECT_EQ(static_cast<const ProjectileType207&>(*CreateProjectile(207, nullptr)).bouncesLeft, 1);
    EXPECT_EQ(static_cast<const ProjectileType189&>(*CreateProjectile(189, nullptr)).directionCount, 1);
    // The sprites of both rays are written before the rays are built, so that each can find its
    // own. The rays share one class and differ through their rows, in the sprite name and in the
    // launch sound.
    WriteSprite("PJS109", 9, 1);
    WriteSprite("PJS191", 9, 1);
    const auto ray109 = CreateProjectile(109, nullptr);
    const auto ray191 = CreateProjectile(191, nullptr);
    EXPECT_NE(static_cast<const ProjectileType109&>(*ray109).sprite->GetSpriteRef().GetName(),
              static_cast<const ProjectileType109&>(*ray191).sprite->GetSpriteRef().GetName())
        << "each ray type has its own sprite";
    EXPECT_NE(ray109->launchSound, ray191->launchSound);
}

TEST_F(ProjectileFactoryTest, TheNameListWinsOverTheResourceList) {
    WriteResource("RESA", WriteProjectileKind1(MakeCommonPart(ProjectileRecordKind::Plain, 33)));
    // Index 149 is in both lists, 150 just in the resource list, and 13 and 21 just in the name
    // list. The cases below ask for the types one higher and so show the order: fixed row, then
    // name list, then resource list.
    WriteLists("149 BOTHFX\n13 REPFX\n21 FIXEDFX\n", "149 RESA\n150 RESA\n");
    struct Case {
        std::uint16_t type;
        std::type_index kind;
        const char* visualEffect;
        std::size_t assertions;
    };
    const Case cases[] = {
        {150, typeid(ProjectileType79), "BOTHFX", 0},
        {151, typeid(Projectile), nullptr, 0},
        {14, typeid(ProjectileType79), "REPFX", 1},    // reported, then the lists
        {22, typeid(ProjectileType22), "PJ22VFX", 0},  // the fixed row comes first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::size_t before = CountReports(ReportKind::Assertion);
        const std::unique_ptr<Projectile> projectile = CreateProjectile(c.type, nullptr);
        EXPECT_EQ(KindOf(*projectile), c.kind);
        // Null stands for a case without an expected effect name. The plain projectile from the
        // resource is checked by its speed after the loop instead.
        if (c.visualEffect != nullptr) {
            EXPECT_EQ(projectile->visualEffectName, c.visualEffect);
        }
        EXPECT_EQ(projectile->projectileIndex, c.type - 1);
        EXPECT_EQ(CountReports(ReportKind::Assertion) - before, c.assertions);
    }
    EXPECT_EQ(CreateProjectile(151, nullptr)->speed, 33) << "read from the resource";
}

TEST_F(ProjectileFactoryTest, ResourcesBuildByTheirKindOnlyAtTheirKindsLength) {
    ProjectileBodyKind2 animated{};
    animated.common = MakeCommonPart(ProjectileRecordKind::Animated, 21);
    animated.animation = MakeAnimationPart("NONE");
    ProjectileBodyKind3 landed{};
    landed.common = MakeCommonPart(ProjectileRecordKind::Area, 22);
    landed.animation = MakeAnimationPart("NONE");
    landed.areaPart = MakeAreaPart();
    std::vector<std::uint8_t> kind1AtKind2Length = WriteProjectileKind2(animated);
    // The kind is read from the first byte after the header. Changing that byte alone leaves a
    // record that claims kind 1 but still has the length of kind 2.
    kind1AtKind2Length[ProjectileRecordHeaderSize] = ProjectileRecordKind::Plain;
    std::vector<std::uint8_t> kind2AtKind1Length =
        WriteProjectileKind1(MakeCommonPart(ProjectileRecordKind::Plain));
    kind2AtKind1Length[ProjectileRecordHeaderSize] = ProjectileRecordKind::Animated;
    std::vector<std::uint8_t> unknownKind = WriteProjectileKind1(MakeCommonPart(ProjectileRecordKind::Plain));
    unknownKind[ProjectileRecordHeaderSize] = 7;
    std::vector<std::uint8_t> truncated = WriteProjectileKind1(MakeCommonPart(ProjectileRecordKind::Plain));
    // One byte is enough to refuse the record, since the length has to match its kind exactly.
    truncated.resize(truncated.size() - 1);
    std::vector<std::uint8_t> headerOnly = WriteProjectileKind1(MakeCommonPart(ProjectileRecordKind::Plain));
    headerOnly.resize(ProjectileRecordHeaderSize);
    struct Case {
        const char* label;
        std::vector<std::uint8_t> bytes;
        std::type_index kind;
        std::int16_t speed;
        std::size_t assertions;
    };
    // A record is used when its kind and its length agree. Each mismatch falls back to the default
    // class and its speed with one assertion, while a record that ends after the header falls back
    // without a report.
    const Case cases[] = {
        {"kind 1", WriteProjectileKind1(MakeCommonPart(ProjectileRecordKind::Plain, 33)), typeid(Projectile),
         33, 0},
        {"kind 2", WriteProjectileKind2(animated), typeid(AnimatedProjectile), 21, 0},
        {"kind 3", WriteProjectileKind3(landed), typeid(AreaProjectile), 22, 0},
        {"kind 1 at the length of kind 2", kind1AtKind2Length, typeid(DefaultProjectile),
         DefaultProjectileSpeed, 1},
        {"kind 2 at the length of kind 1", kind2AtKind1Length, typeid(DefaultProjectile),
         DefaultProjectileSpeed, 1},
        {"a kind that does not exist", unknownKind, typeid(DefaultProjectile), DefaultProjectileSpeed, 1},
        {"a body one byte short", truncated, typeid(DefaultProjectile), DefaultProjectileSpeed, 1},
        {"the header alone", headerOnly, typeid(DefaultProjectile), DefaultProjectileSpeed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The same resource name is written again for every case and the lists are loaded anew, so
        // each build reads the bytes of its own case. Index 159 serves type 160.
        WriteResource("RESB", c.bytes);
        WriteLists("", "159 RESB\n");
        const std::size_t before = CountReports(ReportKind::Assertion);
        const std::unique_ptr<Projectile> projectile = CreateProjectile(160, nullptr);
        EXPECT_EQ(KindOf(*projectile), c.kind);
        EXPECT_EQ(projectile->speed, c.speed);
        EXPECT_EQ(projectile->projectileIndex, 159);
        EXPECT_EQ(CountReports(ReportKind::Assertion) - before, c.assertions);
    }
}

TEST_F(ProjectileFactoryTest, ListedNamesThatAreNoResourceNamesArePassedOver) {
    WriteResource("RESC", WriteProjectileKind1(MakeCommonPart(ProjectileRecordKind::Plain, 44)));
    // Type 170 has a bad name in the first list and a good one in the second, so the search must
    // go on to RESC. Type 171 has a bad name in both, and type 172 names a resource that does not
    // exist. Both end at the default class.
    WriteLists("169 ..\\X\n170 TOOLONGNAME\n", "169 RESC\n170 A/B\n171 MISSING\n");
    const std::unique_ptr<Projectile> fromResource = CreateProjectile(170, nullptr);
    EXPECT_EQ(KindOf(*fromResource), std::type_index(typeid(Projectile)));
    EXPECT_EQ(fromResource->speed, 44);
    for (const std::uint16_t type : {171, 172}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(KindOf(*CreateProjectile(type, nullptr)), std::type_index(typeid(DefaultProjectile)));
    }
}

TEST_F(ProjectileFactoryTest, DepthBeyondTheLimitBuildsTheDefault) {
    // The limit itself is still allowed: the fixed class is built at MaxProjectileNesting, and one
    // step more gives the default class.
    EXPECT_EQ(KindOf(*CreateProjectile(22, nullptr, MaxProjectileNesting)),
              std::type_index(typeid(ProjectileType22)));
    const std::unique_ptr<Projectile> tooDeep = CreateProjectile(22, nullptr, MaxProjectileNesting + 1);
    EXPECT_EQ(KindOf(*tooDeep), std::type_index(typeid(DefaultProjectile)));
    // The default built in place of the real class still carries the index of the type that was
    // asked for, 22 - 1 = 21.
    EXPECT_EQ(tooDeep->projectileIndex, 21);
}

// A salvo's missiles and a repeater's hops are made one step further down
// the chain than their maker: a missile whose burst makes the salvo again
// ends the chain instead of doubling the projectiles without end.
TEST_F(ProjectileFactoryTest, SalvosAndRepeatersMakeTheirProjectilesOneStepDeeper) {
    ProjectileBodyKind3 missileBody{};
    missileBody.common = MakeCommonPart(ProjectileRecordKind::Area, 22);
    missileBody.animation = MakeAnimationPart("NONE");
    missileBody.areaPart = MakeAreaPart();
    missileBody.areaPart.burstProjectileType = 72;  // the salvo of five of itself
    WriteResource("RESD", WriteProjectileKind3(missileBody));
    // The entry replaces the salvo's missile with the area projectile written above, which carries
    // a nesting depth that the test can read.
    WriteLists("", std::to_string(SalvoMissileIndex) + " RESD\n");

    // The second depth is the last at which the missiles are still real: a salvo at the limit
    // minus one makes them exactly at the limit.
    for (const std::int32_t depth : {0, MaxProjectileNesting - 1}) {
        SCOPED_TRACE(depth);
        const std::unique_ptr<Projectile> built = CreateProjectile(72, nullptr, depth);
        const auto* salvo = dynamic_cast<const ProjectileSalvo*>(built.get());
        ASSERT_NE(salvo, nullptr);
        ASSERT_EQ(salvo->missiles.size(), 5u);
        for (const std::unique_ptr<Projectile>& missile : salvo->missiles) {
            const auto* area = dynamic_cast<const AreaProjectile*>(missile.get());
            ASSERT_NE(area, nullptr);
            EXPECT_EQ(area->nestingDepth, depth + 1);
        }
    }
    // The salvo itself is at the limit and is still built, but its missiles would be one step
    // beyond it. They become default projectiles, which have no burst to continue the chain.
    const std::unique_ptr<Projectile> deepest = CreateProjectile(72, nullptr, MaxProjectileNesting);
    const auto* salvo = dynamic_cast<const ProjectileSalvo*>(deepest.get());
    ASSERT_NE(salvo, nullptr);
    for (const std::unique_ptr<Projectile>& missile : salvo->missiles) {
        EXPECT_EQ(KindOf(*missile), std::type_index(typeid(DefaultProjectile)));
    }

    const std::unique_ptr<Projectile> shallowRepeater = CreateProjectile(81, nullptr, 0);
    // The repeater follows the same rule through nextHop. At the limit there is still a hop, so
    // the pointer is not null, but it is of the default class.
    const std::unique_ptr<Projectile> deepRepeater = CreateProjectile(81, nullptr, MaxProjectileNesting);
    const auto* shallow = dynamic_cast<const ProjectileRepeater*>(shallowRepeater.get());
    const auto* deep = dynamic_cast<const ProjectileRepeater*>(deepRepeater.get());
    ASSERT_NE(shallow, nullptr);
    ASSERT_NE(deep, nullptr);
    ASSERT_NE(shallow->nextHop, nullptr);
    ASSERT_NE(deep->nextHop, nullptr);
    EXPECT_NE(KindOf(*shallow->nextHop), std::type_index(typeid(DefaultProjectile)));
    EXPECT_EQ(KindOf(*deep->nextHop), std::type_index(typeid(DefaultProjectile)));
}

// ---- Area projectiles.
TEST_F(ProjectileFactoryTest, AnAreaProjectileOfAResourceTakesTheSourceTheNameAndTheDepth) {
    ProjectileBodyKind3 landed{};
    landed.common = MakeCommonPart(ProjectileRecordKind::Area, 22);
    landed.animation = MakeAnimationPart("NONE");
    landed.areaPart = MakeAreaPart();
    // The flag makes the trigger filter depend on the side of the source, so the same record gives
    // different filters with and without one.
    landed.areaPart.areaFlags = ProjectileAreaFlags::FilterBySide;
    WriteResource("RESD", WriteProjectileKind3(landed));
    WriteLists("", "179 RESD\n");
    Creature source;
    source.identity.allegiance = 5;  // the party's side: the filter picks the other
    // The source is a local creature passed by pointer, so it need not be registered. The depth 2
    // is handed on unchanged, because the factory builds this projectile itself and not as the
    // child of another.
    std::unique_ptr<Projectile> built = CreateProjectile(180, &source, 2);
    auto* area = dynamic_cast<AreaProjectile*>(built.get());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->triggerFilter.allegiance, FilterEvilCutoff);
    EXPECT_TRUE(area->resourceName == ResourceName("RESD"));
    EXPECT_EQ(area->nestingDepth, 2);
    EXPECT_EQ(area->projectileIndex, 179);
    // Without a source the filter stays the nothing specifier.
    built = CreateProjectile(180, nullptr);
    // The assignment above destroyed the first projectile, so area has to be fetched again from
    // the new one before it is used.
    area = dynamic_cast<AreaProjectile*>(built.get());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->triggerFilter, ObjectSpecifier::Any);
}
// ---- End of the area projectiles.

}  // namespace
}  // namespace wf::test
