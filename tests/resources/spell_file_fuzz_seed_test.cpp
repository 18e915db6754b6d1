// The seeds of the spell_file fuzz target come from the spell image writer.
#include <gtest/gtest.h>

#include <vector>

#include "authoring/byte_image_writer.h"
#include "authoring/item_spell_writer.h"
#include "resources/spell_file_ref.h"
#include "support/fuzz_seeds.h"

namespace wf::test {
using namespace authoring;
namespace {

// Builds four spell images in memory and passes them to CheckFuzzSeeds with the corpus folder,
// each under the file name of its seed. Two are plain images, one rich and one bare, and two are
// damaged, in the ability count and in the tag.
TEST(SpellFileFuzzSeeds, TheCommittedSeedsAreWhatTheImageWriterMakes) {
    ItemSpellImageSpec full;
    full.equipEffects = {MakeEffectRecord(12)};
    full.abilities = {AbilitySpec{1, {MakeEffectRecord(17)}},
                      AbilitySpec{2, {MakeEffectRecord(18), MakeEffectRecord(12)}}};
    std::vector<std::uint8_t> named = BuildSpellImage(full);
    PatchU16(named, SpellHeaderField::Level, 5);
    named[SpellHeaderField::School] = 3;
    ItemSpellImageSpec bare;
    // Built afresh from full, so the level and school patched into named do not reach this image.
    std::vector<std::uint8_t> beyond = BuildSpellImage(full);
    // An ability count past the table.
    PatchU16(beyond, ItemSpellLayout::AbilityCountOffset, 0x7FFF);
    // A copy, so that full keeps its own tag.
    ItemSpellImageSpec wrongTag = full;
    wrongTag.tag = "ITM ";
    CheckFuzzSeeds(WF_FUZZ_CORPUS_FOLDER, "spell_file",
                   {{"two_abilities.bin", named},
                    {"bare.bin", BuildSpellImage(bare)},
                    {"ability_count_beyond.bin", beyond},
                    {"wrong_tag.bin", BuildSpellImage(wrongTag)}});
}

}  // namespace
}  // namespace wf::test
