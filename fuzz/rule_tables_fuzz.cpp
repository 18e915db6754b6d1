// The rule tables' cell readers over hostile text tables: each chunk of the
// input is parsed into the rule table its name names (as the rule data would
// load it from that resource), then every query of the rules is asked with
// arguments taken from the input, for a creature of the world and for none.
// The tables are built once per process; only the tables an input fills are
// parsed again, and emptied after it.
//
// Input: 24 argument bytes, then chunks of an 8-byte resource name (NUL
// padded), a u16 length and that many bytes of table text. A name that is no
// rule table's picks one by its first byte (or one of four kit tables).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/application.h"
#include "core/world.h"
#include "creatures/creature.h"
#include "engine/text_resource.h"
#include "fuzz_application.h"
#include "fuzz_support.h"
#include "resources/rule_constants.h"
#include "resources/rules_tables.h"
#include "scriptable/creature_derived_stats.h"
#include "scripts/object_specifier.h"

namespace wf {

// Turns a run of raw bytes into the contents of a table by way of a TextResource. An empty span is
// valid input too, and is how the harness empties a table again.
struct TextTableParseAccess {
    static void Parse(TextTable& table, std::span<const std::uint8_t> text) {
        // The chunk is copied into a vector of its own, so a read past the end of the text leaves
        // that block instead of running on unnoticed into the next chunk of the input.
        TextResource resource(std::vector<std::uint8_t>(text.begin(), text.end()));
        table.ParseFrom(resource, false);
    }
};

}  // namespace wf

namespace {

using namespace wf;

// Pairs a resource name with a pointer to member rather than a table's address, so the list can be
// a compile-time constant that holds before a RulesTables exists. It is applied to an instance
// with `rules.*entry.table`.
struct NamedTable {
    std::string_view name;
    TextTable RulesTables::*table;
};

// Every text table of the rule data with the resource it loads from.
constexpr NamedTable RuleTableList[] = {
    {ScoreBonusTableAName, &RulesTables::ScoreBonusTableA},
    {ScoreBonusTableBName, &RulesTables::ScoreBonusTableB},
    {RulesTable002Name, &RulesTables::RulesTable002},
    {ClassValuePairTableName, &RulesTables::ClassValuePairTable},
    {RulesTable005Name, &RulesTables::RulesTable005},
    {SkillByRaceTableName, &RulesTables::SkillByRaceTable},
    {SkillByScoreTableName, &RulesTables::SkillByScoreTable},
    {ScoreValueTableAName, &RulesTables::ScoreValueTableA},
    {ScoreValueTableBName, &RulesTables::ScoreValueTableB},
    {RulesTable010Name, &RulesTables::RulesTable010},
    {RulesTable011Name, &RulesTables::RulesTable011},
    {RulesTable012Name, &RulesTables::RulesTable012},
    {RulesTable013Name, &RulesTables::RulesTable013},
    {ClassAbilityTableAName, &RulesTables::ClassAbilityTableA},
    {ClassAbilityTableBName, &RulesTables::ClassAbilityTableB},
    {SavingThrowTable1Name, &RulesTables::SavingThrowTable1},
    {SavingThrowTable2Name, &RulesTables::SavingThrowTable2},
    {SavingThrowTable3Name, &RulesTables::SavingThrowTable3},
    {SavingThrowTable4Name, &RulesTables::SavingThrowTable4},
    {SavingThrowRaceTableAName, &RulesTables::SavingThrowRaceTableA},
    {SavingThrowRaceTableBName, &RulesTables::SavingThrowRaceTableB},
    {SavingThrowTable5Name, &RulesTables::SavingThrowTable5},
    {HitPointTable1Name, &RulesTables::HitPointTable1},
    {HitPointTable2Name, &RulesTables::HitPointTable2},
    {HitPointTable3Name, &RulesTables::HitPointTable3},
    {HitPointTable4Name, &RulesTables::HitPointTable4},
    {LevelColumnTableName, &RulesTables::LevelColumnTable},
    {HitPointTable5Name, &RulesTables::HitPointTable5},
    {HitDiceByKeyTableName, &RulesTables::HitDiceByKeyTable},
    {ClassLevelLookupTableName, &RulesTables::ClassLevelLookupTable},
    {SevenLevelCountTable1Name, &RulesTables::SevenLevelCountTable1},
    {SevenLevelCountTable2Name, &RulesTables::SevenLevelCountTable2},
    {SevenLevelCountTable3Name, &RulesTables::SevenLevelCountTable3},
    {SevenLevelBonusTableName, &RulesTables::SevenLevelBonusTable},
    {NineLevelCountTable1Name, &RulesTables::NineLevelCountTable1},
    {NineLevelCountTable2Name, &RulesTables::NineLevelCountTable2},
    {NineLevelCountTable3Name, &RulesTables::NineLevelCountTable3},
    {RulesTable038Name, &RulesTables::RulesTable038},
    {SingleClassLevelTableName, &RulesTables::SingleClassLevelTable},
    {ExperienceTableName, &RulesTables::ExperienceTable},
    {RulesTable041Name, &RulesTables::RulesTable041},
    {RulesTable044Name, &RulesTables::RulesTable044},
    {RulesTable045Name, &RulesTables::RulesTable045},
    {RulesTable046Name, &RulesTables::RulesTable046},
    {RulesTable047Name, &RulesTables::RulesTable047},
    {RulesTable048Name, &RulesTables::RulesTable048},
    {RulesTable049Name, &RulesTables::RulesTable049},
    {RulesTable050Name, &RulesTables::RulesTable050},
    {RulesTable051Name, &RulesTables::RulesTable051},
    {RulesTable052Name, &RulesTables::RulesTable052},
    {OpcodeFeedbackTableName, &RulesTables::OpcodeFeedbackTable},
    {RulesTable054Name, &RulesTables::RulesTable054},
    {SevenStepTableName, &RulesTables::SevenStepTable},
    {NumberedByNameTableName, &RulesTables::NumberedByNameTable},
    {StartPositionTableName, &RulesTables::StartPositionTable},
    {PartyStartOffsetTableName, &RulesTables::PartyStartOffsetTable},
    {GlowColourTableName, &RulesTables::GlowColourTable},
    {CalendarTableName, &RulesTables::CalendarTable},
    {MonthTableName, &RulesTables::MonthTable},
    {RulesTable062Name, &RulesTables::RulesTable062},
    {CreatureNameMapTableName, &RulesTables::CreatureNameMapTable},
    {LevelPairTableName, &RulesTables::LevelPairTable},
    {ItemReplacementTable1Name, &RulesTables::ItemReplacementTable1},
    {ItemReplacementTable2Name, &RulesTables::ItemReplacementTable2},
    {ItemReplacementTable3Name, &RulesTables::ItemReplacementTable3},
    {ItemReplacementTable4Name, &RulesTables::ItemReplacementTable4},
    {ObjectNameMapTableName, &RulesTables::ObjectNameMapTable},
    {LevelChanceTableAName, &RulesTables::LevelChanceTableA},
    {PercentFactorTableName, &RulesTables::PercentFactorTable},
    {AreaNameTableName, &RulesTables::AreaNameTable},
    {SoloContainerTableName, &RulesTables::SoloContainerTable},
    {WorldSetupTableName, &RulesTables::WorldSetupTable},
    {TextRefTableAName, &RulesTables::TextRefTableA},
    {TextRefTableBName, &RulesTables::TextRefTableB},
    {ScriptCodeTableName, &RulesTables::ScriptCodeTable},
    {TextRefTableCName, &RulesTables::TextRefTableC},
    {TextRefTableDName, &RulesTables::TextRefTableD},
    {NumberValueTableName, &RulesTables::NumberValueTable},
    {AreaLoadTableAName, &RulesTables::AreaLoadTableA},
    {RulesTable082Name, &RulesTables::RulesTable082},
    {ClassAlignmentTableName, &RulesTables::ClassAlignmentTable},
    {PriceFactorTableAName, &RulesTables::PriceFactorTableA},
    {AlignmentValueTableName, &RulesTables::AlignmentValueTable},
    {ClassValueTableName, &RulesTables::ClassValueTable},
    {RulesTable087Name, &RulesTables::RulesTable087},
    {RulesTable088Name, &RulesTables::RulesTable088},
    {ClassBonusTableName, &RulesTables::ClassBonusTable},
    {ScoreSumTableName, &RulesTables::ScoreSumTable},
    {PriceFactorTableBName, &RulesTables::PriceFactorTableB},
    {ClassGroupTableName, &RulesTables::ClassGroupTable},
    {StandingEffectTableName, &RulesTables::StandingEffectTable},
    {PartyMemberTableName, &RulesTables::PartyMemberTable},
    {PartyDialogueTableName, &RulesTables::PartyDialogueTable},
    {StandingChangeTableName, &RulesTables::StandingChangeTable},
    {StartStandingTableName, &RulesTables::StartStandingTable},
    {OptionValueTableName, &RulesTables::OptionValueTable},
    {AreaLoadTableBName, &RulesTables::AreaLoadTableB},
    {TripleValueTableName, &RulesTables::TripleValueTable},
    {FlaggedTextTableName, &RulesTables::FlaggedTextTable},
    {ItemValueTableName, &RulesTables::ItemValueTable},
    {ValuePairTableAName, &RulesTables::ValuePairTableA},
    {ValuePairTableBName, &RulesTables::ValuePairTableB},
    {RulesTable104Name, &RulesTables::RulesTable104},
    {ClassTextTableName, &RulesTables::ClassTextTable},
    {ClassTable2Name, &RulesTables::ClassTable2},
    {KitTableBit0Name, &RulesTables::KitTableBit0},
    {KitTableBit1Name, &RulesTables::KitTableBit1},
    {KitTableBit2Name, &RulesTables::KitTableBit2},
    {ClassTable6Name, &RulesTables::ClassTable6},
    {KitTableBit3Name, &RulesTables::KitTableBit3},
    {KitTableBit4Name, &RulesTables::KitTableBit4},
    {KitTableBit5Name, &RulesTables::KitTableBit5},
    {RulesTable114Name, &RulesTables::RulesTable114},
    {ClassTable12Name, &RulesTables::ClassTable12},
    {KitTableBit15Name, &RulesTables::KitTableBit15},
    {KitTableBit16Name, &RulesTables::KitTableBit16},
    {KitTableBit17Name, &RulesTables::KitTableBit17},
    {RulesTable119Name, &RulesTables::RulesTable119},
    {ClassTable4Name, &RulesTables::ClassTable4},
    {KitTableBit18Name, &RulesTables::KitTableBit18},
    {KitTableBit19Name, &RulesTables::KitTableBit19},
    {KitTableBit20Name, &RulesTables::KitTableBit20},
    {ClassTable5Name, &RulesTables::ClassTable5},
    {KitTableBit21Name, &RulesTables::KitTableBit21},
    {KitTableBit22Name, &RulesTables::KitTableBit22},
    {KitTableBit23Name, &RulesTables::KitTableBit23},
    {ClassTable11Name, &RulesTables::ClassTable11},
    {KitTableBit27Name, &RulesTables::KitTableBit27},
    {KitTableBit28Name, &RulesTables::KitTableBit28},
    {KitTableBit29Name, &RulesTables::KitTableBit29},
    {ClassTable3Name, &RulesTables::ClassTable3},
    {KitTableBit24Name, &RulesTables::KitTableBit24},
    {KitTableBit25Name, &RulesTables::KitTableBit25},
    {KitTableBit26Name, &RulesTables::KitTableBit26},
    {ClassTable1Name, &RulesTables::ClassTable1},
    {KitTableBit6Name, &RulesTables::KitTableBit6},
    {KitTableBit12Name, &RulesTables::KitTableBit12},
    {KitTableBit13Name, &RulesTables::KitTableBit13},
    {KitTableBit8Name, &RulesTables::KitTableBit8},
    {KitTableBit7Name, &RulesTables::KitTableBit7},
    {KitTableBit11Name, &RulesTables::KitTableBit11},
    {KitTableBit10Name, &RulesTables::KitTableBit10},
    {KitTableBit9Name, &RulesTables::KitTableBit9},
    {ClassTable20Name, &RulesTables::ClassTable20},
    {KitTableBit30Name, &RulesTables::KitTableBit30},
    {NameGridTableName, &RulesTables::NameGridTable},
    {ClassPairFlagTableName, &RulesTables::ClassPairFlagTable},
    {RulesTable149Name, &RulesTables::RulesTable149},
    {SpawnGroupTableName, &RulesTables::SpawnGroupTable},
    {RulesTable151Name, &RulesTables::RulesTable151},
    {CodeMapTableName, &RulesTables::CodeMapTable},
    {LevelChanceTableBName, &RulesTables::LevelChanceTableB},
    {AnimatedCodeTableName, &RulesTables::AnimatedCodeTable},
    {RulesTable155Name, &RulesTables::RulesTable155},
    {RulesTable156Name, &RulesTables::RulesTable156},
    {RulesTable157Name, &RulesTables::RulesTable157},
    {KitTableName, &RulesTables::KitTable},
    {EntryIndexTableName, &RulesTables::EntryIndexTable},
    {EntryDetailTableName, &RulesTables::EntryDetailTable},
    {RulesTable161Name, &RulesTables::RulesTable161},
    {LoadingHintTableName, &RulesTables::LoadingHintTable},
    {EffectValueTableAName, &RulesTables::EffectValueTableA},
    {EffectValueTableBName, &RulesTables::EffectValueTableB},
    {RulesTable165Name, &RulesTables::RulesTable165},
    {ClassTableNameTableName, &RulesTables::ClassTableNameTable},
    {SummoningTable0Name, &RulesTables::SummoningTable0},
    {SummoningTable1Name, &RulesTables::SummoningTable1},
    {SummoningTable2Name, &RulesTables::SummoningTable2},
    {SummoningTable3Name, &RulesTables::SummoningTable3},
    {SummoningTable4Name, &RulesTables::SummoningTable4},
    {AbilityTableName, &RulesTables::AbilityTable},
    {SpellRewardTableName, &RulesTables::SpellRewardTable},
};
// Taken from the list itself, so a row added above is reachable by the fallback pick without
// further changes. A new row also moves the picks of some first bytes, so an existing input with
// an unknown name may then fill a different table.
constexpr std::size_t RuleTableCount = std::size(RuleTableList);
// The slots of KitTables that chunks can fill, starting from slot 0. The pick in TableOfChunk and
// the reset at the end of each input both use this number; were the reset to cover fewer slots, a
// kit table would survive into the next input.
constexpr std::size_t FuzzedKitTables = 4;
// This is at once the smallest accepted input, the offset of the first chunk and the length after
// which Arguments starts over. The three have to agree, or Arguments would read past a short input
// or the chunks would begin inside the argument bytes.
constexpr std::size_t ArgumentBytes = 24;
// Limits the parsing work of one input; whatever follows the sixth chunk is ignored.
constexpr std::size_t MostChunks = 6;

// Volatile makes the store at the end of Ask an observable effect, so the optimiser cannot drop
// the folded answers and, with them, the queries it can see through.
volatile std::int64_t sink = 0;

// What all inputs share. The pointers are plain because the objects live until the process ends.
// The creature may be null, in which case both passes of Ask run without one.
struct Fixture {
    Application* app = nullptr;
    RulesTables* rules = nullptr;
    Creature* creature = nullptr;
};

// The lambda runs on the first call only, and later calls return the same fixture. Anything an
// input changes in it therefore lasts, which is why tables are emptied after each input and the
// creature's identity is set anew in Ask.
Fixture& SetUp() {
    static Fixture fixture = [] {
        Fixture made;
        made.app = fuzz::NewCurrentHeadlessApplication();
        // No folder: every table starts empty.
        made.rules = new RulesTables();
        made.creature = new Creature();
        std::int32_t id = NoObjectId;
        if (made.app->world->objectTable.Add(&id, made.creature, -1) != ObjectTableResult::Ok) {
            made.creature = nullptr;
        } else {
            // Ask copies this id into the specifier, so it must be the one the object table handed
            // out for a lookup by id to arrive at this creature.
            made.creature->id = id;
        }
        return made;
    }();
    return fixture;
}

// Finds the table for a chunk by exact name, then falls back on the first byte, so the result is
// never null and no chunk is wasted. The rules keep ownership of the table; a pointer to a kit
// table is good only until its slot is reset at the end of the input.
TextTable* TableOfChunk(RulesTables& rules, const char (&name)[9]) {
    // The comparison ends at the first NUL or after eight characters, so a name that fills all
    // eight bytes needs no terminator, and bytes behind an earlier NUL play no part in the match.
    const std::string_view wanted(name, strnlen(name, 8));
    for (const NamedTable& entry : RuleTableList) {
        if (entry.name == wanted) {
            return &(rules.*entry.table);
        }
    }
    // With 172 rows and 4 kit slots the modulus is 176. First byte 65 picks row 65, 174 picks kit
    // slot 2 (174 - 172), and 200 wraps round to row 24. The cast to unsigned matters where char
    // is signed: a negative value would otherwise turn into a huge one before the modulus and pick
    // another table.
    const std::size_t pick = static_cast<std::uint8_t>(name[0]) % (RuleTableCount + FuzzedKitTables);
    if (pick < RuleTableCount) {
        return &(rules.*RuleTableList[pick].table);
    }
    // Kit tables are made on demand, since every input starts with these slots null. A second
    // chunk that lands on the same slot finds the table made by the first and parses into it.
    std::unique_ptr<TextTable>& kit = rules.KitTables[pick - RuleTableCount];
    if (kit == nullptr) {
        kit = std::make_unique<TextTable>();
    }
    return kit.get();
}

// The argument bytes read in turn, again from the start when used up.
class Arguments {
public:
    // Only the pointer is kept, so the input must outlive this object and hold at least
    // ArgumentBytes bytes; the size check at the entry point sees to the latter.
    explicit Arguments(const std::uint8_t* bytes) : bytes_(bytes) {}
    // The cursor only grows and the modulus wraps it, so the 25th call returns the first byte
    // again. What a query receives depends on how many bytes were drawn before it: adding or
    // removing a draw shifts all later arguments and changes what saved inputs exercise.
    std::uint8_t Byte() { return bytes_[next_++ % ArgumentBytes]; }
    std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
    std::int32_t Int() {
        // The upper half is widened to unsigned before the shift, so a word of 0x8000 or more is
        // not shifted into the sign bit of an int. Two words of 0xFFFF give -1, so negative
        // numbers are reached as well.
        return static_cast<std::int32_t>(Word() | static_cast<std::uint32_t>(Word()) << 16);
    }
    // Any 32-bit pattern may come out, not just plausible kits. It also serves queries that take
    // other unsigned values, such as the price and the percent factor below.
    std::uint32_t Kit() { return static_cast<std::uint32_t>(Int()); }

private:
    // Borrowed from the fuzzer's input buffer and never freed here.
    const std::uint8_t* bytes_;
    std::size_t next_ = 0;
};

// Sends one set of arguments through the queries and adds up their answers. The answers are not
// checked for correctness; a fault shows as a crash or a sanitizer report. A null creature is a
// valid argument and skips the queries that take a creature by reference.
void Ask(const RulesTables& rules, Creature* creature, Arguments& in) {
    std::int64_t folded = 0;
    std::string text;
    // Class codes are kept to 0 to 21, for example 200 % 22 = 2, so that most inputs do not spend
    // themselves on unknown classes. Race, alignment and score keep the whole byte range, so the
    // queries also meet values that no table has a row for.
    const std::uint8_t classCode = in.Byte() % 22;
    const std::uint8_t otherClass = in.Byte() % 22;
    const std::uint32_t kit = in.Kit();
    const std::uint8_t race = in.Byte();
    const std::uint8_t alignment = in.Byte();
    const std::uint8_t score = in.Byte();

    ObjectSpecifier specifier;
    specifier.classCode = classCode;
    specifier.race = race;
    specifier.alignment = alignment;
    // The shared creature takes this input's identity whether or not the
    // specifier names it, so that no input sees what an earlier one left.
    if (creature != nullptr) {
        creature->identity.classCode = classCode;
        creature->identity.race = race;
        // An odd byte makes the specifier name the shared creature; with an even one its objectId
        // keeps its default. The byte is drawn only when there is a creature, so the pass without
        // one is a draw shorter here and its later queries see other bytes.
        if ((in.Byte() & 1) != 0) {
            specifier.objectId = creature->id;
        }
    }
    CreatureDerivedStats stats;
    stats.levelFirst = in.Byte();
    stats.levelSecond = in.Byte();
    stats.levelThird = in.Byte();
    CreatureDerivedStats newStats = stats;
    // Only the first level differs, by 0 to 3, so the new levels are never below the old ones and
    // a gain of nothing is covered too. The largest sum is 255 + 3 = 258, which still fits the
    // 16-bit cast.
    newStats.levelFirst = static_cast<std::uint16_t>(newStats.levelFirst + in.Byte() % 4);

    // Class model and codes.
    (void)rules.GetClassKitTable(classCode, kit);
    folded += static_cast<std::int64_t>(rules.GetKitTableCount());
    (void)rules.GetKitTable(in.Byte() % 8);
    folded += rules.ClassName(text, classCode, kit).size();
    folded += rules.ClassNameTextId(classCode, kit);
    folded += rules.ClassKitIndex(classCode, kit);
    folded += rules.RaceName(text, race).size() + rules.AlignmentName(text, alignment).size();
    std::uint8_t combined = 0;
    folded += rules.CombineClasses(classCode, otherClass, combined) + combined;
    folded += rules.KitColumnValue(classCode, in.Byte(), in.Byte(), (in.Byte() & 1) != 0, in.Int(), kit);
    folded += rules.RaceAllowsKit(in.Word(), race);
    folded += rules.AlignmentValue(alignment);
    folded += rules.ClassAlignmentValue(classCode, alignment, kit);
    folded += rules.ClassTableInt(specifier);
    std::array<std::uint8_t, 6> row{};
    rules.GetClassAbilityRowA(classCode, kit, row);
    rules.GetClassAbilityRowB(classCode, kit, row);
    folded += row[0] + row[5];
    folded += rules.BestClassBonus(specifier, stats);
    folded += rules.ClassGroupValue(specifier, stats);
    folded += rules.ClassPairFlag(classCode, otherClass, kit);
    folded += rules.TwiceLevelOfClass6(specifier, stats);
    folded += rules.ClassDescriptionA(classCode, kit, in.Kit(), text, creature).size();
    // This description is asked for without a creature in both passes, unlike the one above, which
    // gets whatever creature the pass has.
    folded += rules.ClassDescriptionB(classCode, kit, in.Kit(), text, nullptr).size();

    // Hit points and dice (small counts: a roll is a loop).
    folded += rules.RollHitDice(in.Byte() % 32, in.Byte() % 32, in.Byte(), in.Byte(), in.Byte());
    // The argument made as 1 + byte % 4 lies between 1 and 4, so byte 7 gives 4 and zero cannot
    // occur. The caps here and in the neighbouring rolls keep a single input from looping for
    // long.
    folded += rules.RollHitPointsForLevels(rules.HitPointTable1, in.Byte(), in.Byte(), in.Byte(),
                                           1 + in.Byte() % 4, (in.Byte() & 1) != 0, in.Byte() % 32);
    folded +=
        rules.RollHitPointsForComponent(classCode, otherClass, stats, newStats, in.Byte(), 1 + in.Byte() % 4);
    // Both results start at zero so that the sum below stays defined when the lookup finds no row
    // and leaves them alone.
    std::int32_t bonus = 0;
    std::int32_t minimumRoll = 0;
    rules.GetScoreBonus(classCode, score, bonus, minimumRoll);
    folded += bonus + minimumRoll;
    folded += rules.ScoreHitPointBonus(specifier, stats, score);
    folded += rules.ScoreTableValue(score);
    folded += rules.RollLevelUpHitPoints(specifier, stats, newStats, score);
    // The first two numbers are held to 0 to 31 (byte 255 gives 31), zero included; the other two
    // may be any byte.
    folded += rules.RollDice(in.Byte() % 32, in.Byte() % 32, in.Byte(), in.Byte());
    if (creature != nullptr) {
        folded += rules.RollClassDice(*creature);
    }

    // Levels and experience.
    const std::string_view rowKeys[] = {SavingThrowKey1, ClassKey1, ""};
    // One of three keys is picked, byte 7 giving 7 % 3 = 1 and so ClassKey1. The same key is used
    // again further down for the text, entry detail and name list queries, so one byte steers all
    // of them.
    const std::string_view rowKey = rowKeys[in.Byte() % std::size(rowKeys)];
    folded += rules.ComponentLevelValue(classCode, otherClass, stats, rowKey);
    folded += rules.ClassLevelValue(specifier, stats, score, rowKey);
    folded += rules.ClassLevelLookup(classCode, otherClass, stats);
    folded += rules.BestClassLevelLookup(specifier, stats);
    std::int32_t countBonus = 0;
    // The number asked for runs from 0 to 11, so byte 20 gives 8. It therefore goes past the seven
    // columns the query's name speaks of, and the nine of the next one.
    folded += rules.SevenLevelCount(specifier, stats, in.Byte() % 12, countBonus) + countBonus;
    folded += rules.NineLevelCount(specifier, stats, kit, in.Byte() % 12);
    folded += rules.SingleClassLevelValue(specifier, stats, kit);
    folded += rules.ExperienceForLevelByKey(rowKey, in.Byte());
    folded += rules.ExperienceForLevel(classCode, in.Byte());
    // The advancing calls work on a copy because later queries still need the original levels,
    // among them LevelStepsGained and the skill adjustments. AdvanceLevels begins from whatever
    // AdvanceComponentLevel left in that copy.
    CreatureDerivedStats advanced = stats;
    rules.AdvanceComponentLevel(classCode, otherClass, in.Byte(), in.Byte(), advanced);
    rules.AdvanceLevels(specifier, advanced);
    folded += rules.LevelStepsBetween(classCode, in.Byte(), in.Byte());
    folded += rules.LevelStepsGained(specifier, stats, newStats, (in.Byte() & 1) != 0);

    // Skills.
    std::array<std::int32_t, 7> adjustments{};
    // The three skill queries each get a zeroed array of exactly seven elements, of 32, 16 and 8
    // bits in turn, so a write beyond the seventh skill falls outside the array, where the address
    // sanitizer can see it.
    rules.GetSkillAdjustments(specifier, stats, adjustments);
    std::array<std::uint16_t, 7> skills{};
    rules.ApplySkillAdjustments(specifier, stats, skills);
    std::array<std::uint8_t, 7> cleared{};
    rules.ClearSkillAdjustments(specifier, stats, cleared);
    std::uint8_t scoreValue = 0;
    rules.ScoreValueA(in.Byte(), scoreValue);
    rules.ScoreValueB(in.Byte(), scoreValue);
    folded += adjustments[6] + skills[0] + cleared[3] + scoreValue;

    // Lookups.
    folded +=
        rules.ConditionValueRow(text, in.Word()).size() + rules.ConditionNameRow(text, in.Word()).size();
    ResourceName name;
    // What `name` holds after this call is what the two start position lookups below are asked
    // for, so a name read out of one fuzzed table can lead into another. Moving those lookups
    // above this line would leave them with an empty name.
    folded += static_cast<std::int64_t>(
        rules.ReadConditionList(rules.ConditionValueRow(text, in.Word()), race, classCode, in.Word(), name)
            .size());
    // Zeroed first, because the four lookups below share it and each may find nothing; the sum of
    // its coordinates must be defined even then.
    platform::Point point{};
    rules.GetStartPositionA(name, point);
    rules.GetStartPositionB(name, point);
    rules.GetPartyStartOffsetA(point, in.Byte() % 8);
    rules.GetPartyStartOffsetB(point, in.Byte() % 8);
    folded += point.x + point.y;
    folded += rules.SevenStepCount(in.Byte() % 12) + rules.NineStepCount(in.Byte() % 12);
    rules.SevenStepResourceName(name, in.Byte() % 12, in.Byte());
    rules.NineStepResourceName(name, in.Byte() % 12, in.Byte());
    folded += rules.LevelPairValue(in.Byte(), in.Int(), in.Byte());
    folded += rules.PercentFactor(in.Kit());
    std::string textB;
    rules.GetKeyTexts(rowKey, text, textB);

    // Values.
    std::uint32_t price = in.Kit();
    // The cast to a signed 16-bit value lets negative numbers through: a word of 0xFFFF becomes
    // -1. The option value and code map queries below do the same.
    folded += rules.ApplyPriceFactor(in.Byte(), static_cast<std::int16_t>(in.Word()), price) + price;
    folded += rules.ScoreSum(in.Byte(), in.Byte());
    // The name is fixed and only the number comes from the input, so this query finds rows only
    // when a chunk's text contains that key.
    folded += rules.NumberedByNameValue(ResourceName(std::string(ClassKey2)), in.Int());
    folded += rules.OptionValue(static_cast<std::int16_t>(in.Word()));
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::int32_t third = 0;
    rules.GetTripleValues(in.Byte(), first, second, third);
    folded += first + second + third;
    folded += rules.LevelChanceA1(stats) + rules.LevelChanceA2(stats);
    // No item is ever built here, so both passes ask for the value of no item and the query has to
    // cope with null.
    folded += rules.ItemTableValue(nullptr);
    // `first` and `second` are not cleared again, so they come in with the values the triple
    // lookup left in them.
    folded += rules.GetValuePairA(first, second, in.Word()) + rules.GetValuePairB(first, second, in.Word());
    rules.NameGridEntry(name, in.Byte(), in.Byte());
    folded += rules.CodeMapColumn0(static_cast<std::int16_t>(in.Word())) +
              rules.CodeMapColumn1(static_cast<std::int16_t>(in.Word())) +
              rules.CodeMapColumn2(static_cast<std::int16_t>(in.Word())) + rules.CodeMapLookup(in.Word());
    std::uint32_t detail = 0;
    float b = 0;
    float c = 0;
    float d = 0;
    float e = 0;
    // Only the whole number joins the sum. Adding the floats would mean converting the result back
    // to an integer, which is undefined for NaN or a value out of range, and table text can
    // produce numbers of any size.
    folded += rules.GetEntryDetails(rowKey, detail, b, c, d, e) + detail;

    // Texts.
    folded += rules.RaceText(race, text).size() + rules.ClassText(classCode, text).size() +
              rules.AlignmentText(alignment, text).size() + rules.PairCodeText(in.Int(), text).size() +
              rules.TextByNumberB(in.Int(), text).size() + rules.TextByKeyC(rowKey, text).size() +
              rules.TextByKeyD(rowKey, text).size();
    folded += rules.NumberValue(in.Word()) + rules.FlaggedText(text, in.Byte());
    folded += rules.ClassTextId(in.Int()) + rules.ClassTextValue(in.Int()) +
              rules.ClassTextValueWithTokens(in.Int());
    folded += rules.LoadingTextRef(in.Int()) + rules.LoadingTextLastIndex();

    // Name lists.
    if (creature != nullptr) {
        folded += rules.ClassTableName(*creature, in.Byte(), text).size();
        // Only whether a list was found is counted; its entries are not walked.
        folded += rules.ClassNameList(*creature, in.Byte()) != nullptr;
    }
    folded += rules.NamedTableName(rowKey, in.Byte(), text).size();
    folded += rules.NamedNameList(rowKey, in.Byte()) != nullptr;
    // Spelled out instead of using +=, since compound assignment to a volatile is deprecated in
    // C++20.
    sink = sink + folded;
}

}  // namespace

// Each input runs in a fixed order: fill tables from its chunks, ask everything with and then
// without the creature, and put the shared tables back to empty. Skipping the last step would make
// a crash depend on earlier inputs, so it could not be reproduced from its own input alone.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Besides covering the argument bytes, this keeps `size - at` in the loop below from wrapping,
    // as `at` starts at 24.
    if (size < ArgumentBytes) {
        return 0;
    }
    Fixture& fixture = SetUp();
    RulesTables& rules = *fixture.rules;
    std::vector<TextTable*> filled;
    std::size_t at = ArgumentBytes;
    // A chunk needs its 10-byte header, 8 of name and 2 of length, but its text may be cut short.
    // With 40 bytes of input the header ends at 34; a stated length of 100 is then trimmed to the
    // 6 bytes left, `at` reaches 40 and the loop ends. An empty text is accepted as well.
    while (filled.size() < MostChunks && size - at >= 10) {
        char name[9] = {};
        std::memcpy(name, data + at, 8);
        std::uint16_t length = 0;
        // Copied bytewise because the length may sit at an odd address. It is read in the
        // machine's own byte order, so bytes 6 and 0 mean 6 on a little-endian machine.
        std::memcpy(&length, data + at + 8, 2);
        at += 10;
        const std::size_t taken = std::min<std::size_t>(length, size - at);
        TextTable* table = TableOfChunk(rules, name);
        TextTableParseAccess::Parse(*table, {data + at, taken});
        // A table named by two chunks is listed twice. That keeps the list's size equal to the
        // number of chunks read, which the loop condition relies on.
        filled.push_back(table);
        at += taken;
    }
    Arguments arguments(data);
    Ask(rules, fixture.creature, arguments);
    // The cursor is carried on, not reset, so this pass usually starts in the middle of the
    // argument bytes and asks with a different mixture than the first.
    Ask(rules, nullptr, arguments);
    // This has to come before the kit slots are reset: the list may hold pointers to tables those
    // slots own, and they would dangle afterwards.
    for (TextTable* table : filled) {
        TextTableParseAccess::Parse(*table, {});
    }
    // Returning the slots to null, rather than leaving emptied tables behind, lets the next input
    // meet the state in which no kit table was loaded.
    for (std::size_t kit = 0; kit < FuzzedKitTables; ++kit) {
        rules.KitTables[kit].reset();
    }
    return 0;
}
