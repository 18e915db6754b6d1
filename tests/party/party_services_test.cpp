// The party's smaller World services: familiar names, the sound volumes,
// character descriptions, the user folders' name lists, the party order,
// the current area and the new party's placement.
#include <gtest/gtest.h>

#include <fstream>

#include "area/area.h"
#include "messages/creature_object_state_messages.h"
#include "messages/party_world_messages.h"
#include "party_world_test_support.h"
#include "support/fixed_random.h"
#include "support/temp_folder.h"
#include "support/text_files.h"

namespace wf::test {
namespace {

// Exercises small World services one at a time, each through a direct call followed by a look at
// the state it should have changed. The fixture can load a text table from memory, which the
// description and token tests need before their calls, and can create small files for the folder
// lists. Several tests also read the recorder or the caught reports, because a refused call shows
// itself by a report or by the absence of a message. Where setup may send messages of its own, the
// recorder is cleared before the call under test.
constexpr std::uint8_t ReactionSoundKind = 32;
constexpr std::uint8_t FamiliarNameKind = 81;

class PartyServicesTest : public PartyWorldTest {
protected:
    // Each line is a text number, a space and the text, below a fixed header line. A failed
    // ASSERT_TRUE returns from this helper alone; the calling test goes on without its texts.
    void OpenTexts(const std::vector<std::string>& lines) {
        std::vector<std::string> file = {"WAYFARER TEXTS 1"};
        file.insert(file.end(), lines.begin(), lines.end());
        const std::string text = JoinLines(file, LineEnd::LF);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        ASSERT_TRUE(App().stringTable.OpenFromMemory({bytes, text.size()}, "party texts", 0, 0, true));
    }
    // The temporary stream closes at the end of the statement, so the file exists with its one
    // byte when the folder is listed.
    static void Touch(const std::filesystem::path& path) { std::ofstream(path) << "x"; }
};

TEST_F(PartyServicesTest, AFamiliarNameComesOutOfItsPoolAndTheOthersAreTold) {
    CompanionNameTable& names = GetWorld().companionNames;
    names.names[4][8] = {ResourceName("FAMA"), ResourceName("FAMB")};
    names.defaultNames[4] = ResourceName("FAMDEF");
    // The fixed draw of 16384 picks the second of the two names, FAMB.
    const FixedRandom random({16384});
    const RemoveDrawnNameMessage* told = nullptr;
    ResourceName toldName;
    std::uint8_t toldRow = 0;
    std::uint8_t toldColumn = 0;
    recorder.inspect = [&](const GameMessage& message) {
        // The assignment also sets told to null for any other message, so the fields are copied
        // out at once instead of being read through told after the call.
        if ((told = dynamic_cast<const RemoveDrawnNameMessage*>(&message)) != nullptr) {
            toldName = told->name;
            toldRow = told->row;
            toldColumn = told->column;
        }
    };

    ResourceName name;
    GetWorld().TakeFamiliarName(12, 0x22, name);
    EXPECT_EQ(name, ResourceName("FAMB"));
    // A drawn name leaves its pool, and the message carries the name with row 4 and column 8 so
    // that the others can remove the same one.
    EXPECT_EQ(names.names[4][8], (std::vector<ResourceName>{ResourceName("FAMA")}));
    EXPECT_EQ(toldName, ResourceName("FAMB"));
    EXPECT_EQ(toldRow, 4);
    EXPECT_EQ(toldColumn, 8);

    // With the pool empty the row's default name is handed out. It was never in a pool, so there
    // is nothing for the others to remove and no message goes out.
    names.names[4][8].clear();
    recorder.Clear();
    GetWorld().TakeFamiliarName(9, 0x22, name);
    EXPECT_EQ(name, ResourceName("FAMDEF"));
    EXPECT_TRUE(recorder.sent.empty());

    ResourceName odd;
    GetWorld().TakeFamiliarName(3, 0x02, odd);
    ResourceName none;
    GetWorld().TakeFamiliarName(3, 0, none);
    EXPECT_NE(odd, none);
    EXPECT_FALSE(odd.IsEmpty());
    // Counted since the Clear above, so it covers the default name and both calls with the other
    // codes.
    EXPECT_EQ(recorder.CountKind(FamiliarNameKind), 0u);
}

TEST_F(PartyServicesTest, ARemovedNameNeedsARowAndColumnInsideThePools) {
    CompanionNameTable& names = GetWorld().companionNames;
    // The same name stands twice to show that one removal takes out one copy. Row 8 and column 8
    // are in use in these tests; row 9 and column 9 fall outside and leave the pool alone.
    names.names[8][0] = {ResourceName("FAMA"), ResourceName("FAMA")};
    GetWorld().RemoveFamiliarName(ResourceName("FAMA"), 9, 0);
    GetWorld().RemoveFamiliarName(ResourceName("FAMA"), 8, 9);
    EXPECT_EQ(names.names[8][0].size(), 2u);
    GetWorld().RemoveFamiliarName(ResourceName("FAMA"), 8, 0);
    EXPECT_EQ(names.names[8][0], (std::vector<ResourceName>{ResourceName("FAMA")}));
}

TEST_F(PartyServicesTest, TheVolumesReachTheirChannels) {
    GetWorld().options.musicVolume = 0;
    // Three different values make it visible which setting a channel took: 22 on channels 0 and 6
    // to 12, 33 on 1, 16 and 17, and 11 on the others.
    GetWorld().channelVolumeA = 11;
    GetWorld().channelVolumeB = 22;
    GetWorld().channelVolumeC = 33;
    GetWorld().ApplySoundVolumes();
    const std::int32_t expected[SoundChannelCount] = {22, 33, 11, 11, 11, 11, 22, 22, 22, 22, 22,
                                                      22, 22, 11, 11, 11, 33, 33, 11, 11, 11};
    for (std::int32_t channel = 0; channel < SoundChannelCount; ++channel) {
        EXPECT_EQ(App().soundSystem.GetChannel(channel).volume, expected[channel]) << channel;
    }
    EXPECT_EQ(App().musicPlayer.GetVolume(), 0);
}

TEST_F(PartyServicesTest, DescriptionsKeepTheStandardTextsAndStoreTypedOnes) {
    OpenTexts({"15882 The first standard text.", "33347 The second standard text."});
    MakeParty(3);
    Creature& third = Member(GetWorld().characterSlots[2]);
    UserTextStore& texts = App().stringTable.GetUserTexts();

    // A text equal to a standard one is stored as that text's number, so the user texts stay
    // empty.
    GetWorld().ShowCharacterDescription(2, "The first standard text.");
    EXPECT_EQ(third.biographyTextId, 15882);
    EXPECT_EQ(texts.GetCount(), 0u);
    GetWorld().ShowCharacterDescription(2, "The second standard text.");
    EXPECT_EQ(third.biographyTextId, 33347);

    GetWorld().ShowCharacterDescription(2, "Typed by the player.");
    // The number of a typed text comes from the slot, so each slot has one place for it and new
    // typing replaces the old.
    EXPECT_EQ(third.biographyTextId, World::DescriptionTextBase + 2);
    std::string stored;
    ASSERT_TRUE(texts.Lookup(World::DescriptionTextBase + 2, stored));
    EXPECT_EQ(stored, "Typed by the player.");
    // An overlong text is cut to MaxDescriptionLength, not refused. The count stays at 1 because
    // it lands under the same number.
    GetWorld().ShowCharacterDescription(2, std::string(World::MaxDescriptionLength + 100, 'w'));
    ASSERT_TRUE(texts.Lookup(World::DescriptionTextBase + 2, stored));
    EXPECT_EQ(stored.size(), World::MaxDescriptionLength);
    EXPECT_EQ(texts.GetCount(), 1u);

    // Going back to a standard text also removes the typed one, which no creature would refer to
    // any more.
    GetWorld().ShowCharacterDescription(2, "The first standard text.");
    EXPECT_EQ(texts.GetCount(), 0u);

    // -1 and 6 lie outside the six slots; 5 is a valid slot that a party of three leaves empty.
    for (const std::int32_t slot : {-1, 6, 5}) {
        GetWorld().ShowCharacterDescription(slot, "Nobody's.");
    }
    EXPECT_EQ(texts.GetCount(), 0u);
}

TEST_F(PartyServicesTest, TheFolderListsAreSortedAndChecked) {
    TempFolder folderA;
    TempFolder folderB;
    for (const char* file : {"ZED.txt", "alpha.bmp", "NINECHARS.txt", "alpha.wav", "B-C.txt"}) {
        Touch(folderA / file);
    }
    std::filesystem::create_directory(folderA / "FOLDER");
    for (const char* file : {"ABCS.bmp", "ABCM.bmp", "ABC.bmp", "abcm.wav"}) {
        Touch(folderB / file);
    }
    GetWorld().userFolder1 = folderA.Path();
    GetWorld().userFolder2 = folderB.Path();
    // Names lose their extension and sort by character code, capitals first. The nine-letter name
    // and the folder are left out, while alpha stays twice because two files bear it.
    EXPECT_EQ(GetWorld().ListFolderNamesA(), (std::vector<std::string>{"B-C", "ZED", "alpha", "alpha"}));
    // The last letter goes as well: ABCS and ABCM both give ABC, listed once, and ABC gives AB.
    EXPECT_EQ(GetWorld().ListFolderNameStems(), (std::vector<std::string>{"AB", "ABC"}));

    GetWorld().userFolder1 = folderA / "missing";
    EXPECT_TRUE(GetWorld().ListFolderNamesA().empty());
}

TEST_F(PartyServicesTest, SwappingThePartyOrderChecksBothPlaces) {
    const std::vector<std::int32_t> party = MakeParty(3);
    recorder.Clear();
    // Places count from 0, so with three members 3 is one past the end. The call reports the
    // broken condition and leaves the order as it was.
    GetWorld().SwapPartyOrder(1, 3);
    EXPECT_EQ(PartyOrder(), (std::vector<std::int32_t>{party[0], party[1], party[2], -1, -1, -1}));
    EXPECT_EQ(reports.CountMentioning("first < partySize && second < partySize"), 1u);

    GetWorld().SwapPartyOrder(1, 2);
    EXPECT_EQ(PartyOrder(), (std::vector<std::int32_t>{party[0], party[2], party[1], -1, -1, -1}));
    EXPECT_EQ(recorder.CountKind(ReactionSoundKind), 0u);
    // This swap touches place 0. The order goes from 0, 2, 1 to 1, 2, 0, and the new first member,
    // party[1], gets the reaction sound; the swap of places 1 and 2 made none.
    GetWorld().SwapPartyOrder(2, 0);
    EXPECT_EQ(PartyOrder(), (std::vector<std::int32_t>{party[1], party[2], party[0], -1, -1, -1}));
    ASSERT_EQ(recorder.CountKind(ReactionSoundKind), 1u);
    EXPECT_EQ(recorder.sent.back().targetId, party[1]);
}

TEST_F(PartyServicesTest, OnlyALoadedSlotBecomesTheCurrentArea) {
    GetWorld().areas[3] = std::make_unique<Area>(3);
    GetWorld().SetCurrentArea(3);
    EXPECT_EQ(GetWorld().currentAreaSlot.load(), 3);
    // Slot 5 holds no area, so the call leaves slot 3 current.
    GetWorld().SetCurrentArea(5);
    GetWorld().SetCurrentArea(12);
    EXPECT_EQ(GetWorld().currentAreaSlot.load(), 3);
}

TEST_F(PartyServicesTest, ANewPartyWithoutItsAreaIsNotPlaced) {
    MakeParty(1);
    GetWorld().newGameStarted = 1;
    GetWorld().alternateStart = 1;
    GetWorld().PlaceNewParty(0);
    // The alternate start is used up even though the area could not be loaded and the member stays
    // in no area.
    EXPECT_EQ(GetWorld().alternateStart, 0u);
    EXPECT_EQ(Member(GetWorld().characterSlots[0]).area, nullptr);
    EXPECT_EQ(reports.CountMentioning("LoadArea(...) != nullptr"), 1u);
}

TEST_F(PartyServicesTest, TheProtagonistsTokens) {
    OpenTexts({"7193 Human", "27475 he", "27473 she"});
    const std::vector<std::int32_t> party = MakeParty(1);
    Creature& protagonist = Member(party[0]);
    protagonist.displayName = "Aster";
    protagonist.identity.race = 1;
    protagonist.identity.categoryCode = 1;
    GetWorld().SetTextTokensFromCreature(party[0]);
    std::string value;
    StringMap& tokens = App().stringTable.GetTokens();
    ASSERT_TRUE(tokens.Lookup("PARTYNAME", value));
    EXPECT_EQ(value, "Aster");
    ASSERT_TRUE(tokens.Lookup("PARTYRACE", value));
    EXPECT_EQ(value, "Human");
    ASSERT_TRUE(tokens.Lookup("PARTYWORD1", value));
    EXPECT_EQ(value, "he");
    protagonist.identity.race = 8;
    protagonist.identity.categoryCode = 2;
    // The second call overwrites the tokens of the first: category code 2 turns PARTYWORD1 from he
    // into she.
    GetWorld().SetTextTokensFromCreature(party[0]);
    ASSERT_TRUE(tokens.Lookup("PARTYRACE", value));
    EXPECT_EQ(value, "");
    ASSERT_TRUE(tokens.Lookup("PARTYWORD1", value));
    EXPECT_EQ(value, "she");
    EXPECT_EQ(GetWorld().tokenCreatureId, party[0]);
}

}  // namespace
}  // namespace wf::test
