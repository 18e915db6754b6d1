/*
 * Runs a ResourceManager over real folders and checks the whole life of a resource: Get finds the
 * file and hands out a shared object, a demand loads its bytes, a release gives them up to the
 * cache, and Return drops the reference. Two counts run side by side, references in the manager
 * and demands in the object, and much of the code here checks what happens when they end in
 * different orders. Other tests cover the cache limit, folder order, refused names, vanished
 * files, writing back and custom factories. Log lines and reports are counted too, because a miss
 * must be logged but not reported.
 */
#include "engine/resource_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "engine/resource_types.h"
#include "engine/text_resource.h"
#include "platform/file_system.h"
#include "resource_test_fixture.h"
#include "support/resource_folder_builder.h"
#include "support/text_files.h"
#include "tagged_resource_double.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using authoring::LetterCase;
using test::ResourceFolderBuilder;

// The bytes of a resource, demanded and released again; "<null>" when the
// demand answered null.
std::string Contents(ResourceFile* file) {
    if (!file) {
        return "<no object>";
    }
    const std::uint8_t* image = file->DemandBase();
    // The bytes are copied and the size is read before the release, since the release may free the
    // image and set the size back to 0. The release follows a null image as well, because a failed
    // demand is counted like any other.
    std::string text =
        image ? std::string(reinterpret_cast<const char*>(image), file->GetImageSize()) : "<null>";
    file->ReleaseBase();
    return text;
}

// Subfolders are included, and a folder that cannot be searched gives an empty list. Callers
// compare the result with sorted names, so the order of the entries matters.
std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    if (const auto entries = platform::FindEntries(folder, "*")) {
        for (const auto& entry : *entries) {
            names.push_back(entry.name);
        }
    }
    return names;
}

class ResourceManagerTest : public test::ReportCatchingTest {
protected:
    // Gets, reads and returns a resource.
    std::string Read(std::string_view name, std::uint16_t type) { return Read(name, type, manager_); }
    static std::string Read(std::string_view name, std::uint16_t type, ResourceManager& manager) {
        ResourceFile* file = manager.Get(name, type, 1);
        // The text is taken before Return, which may delete the object. When Get answered null,
        // the text is "<no object>" and Return gets the null pointer, which it accepts.
        std::string text = Contents(file);
        manager.Return(file);
        return text;
    }

    // Members are destroyed in reverse order, so the manager goes before the two folders it reads
    // from.
    ResourceFolderBuilder data_;
    ResourceFolderBuilder user_;
    ResourceManager manager_;
};

TEST_F(ResourceManagerTest, FindsFilesWithoutRegardToLetterCase) {
    ASSERT_FALSE(
        data_.Write("ar0100", ResourceType::Area, "area bytes", LetterCase::AsGiven, LetterCase::Upper)
            .empty());
    ASSERT_FALSE(
        data_.Write("Sw1h01", ResourceType::Itm, "item", LetterCase::AsGiven, LetterCase::AsGiven).empty());
    EXPECT_EQ(manager_.AddFolder(data_.Path(), 0), 1);

    ResourceFile* area = manager_.Get("AR0100", ResourceType::Area, 1);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetName(), ResourceName("AR0100"));
    EXPECT_EQ(area->GetType(), ResourceType::Area);
    EXPECT_EQ(Contents(area), "area bytes");
    // Another spelling of the name is the same object.
    ResourceFile* again = manager_.Get(ResourceName("Ar0100"), ResourceType::Area, 0);
    EXPECT_EQ(again, area);
    // The count is of objects, not of references: two Gets of one resource still make one object,
    // and it takes two Returns to bring the count to 0.
    EXPECT_EQ(manager_.GetObjectCount(), 1u);
    manager_.Return(again);
    manager_.Return(area);
    EXPECT_EQ(manager_.GetObjectCount(), 0u);

    EXPECT_EQ(Read("SW1H01", ResourceType::Itm), "item");
    // The same name with another type is another resource, and there is none.
    EXPECT_EQ(manager_.Get("AR0100", ResourceType::Itm, 1), nullptr);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(ResourceManagerTest, CountsReferencesAndReportsAnExtraReturn) {
    data_.Write("CRE1", ResourceType::Cre, "c");
    manager_.AddFolder(data_.Path(), 0);
    ResourceFile* first = manager_.Get("CRE1", ResourceType::Cre, 1);
    ResourceFile* second = manager_.Get("cre1", ResourceType::Cre, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first, second);
    manager_.Return(first);
    EXPECT_EQ(manager_.GetObjectCount(), 1u);
    manager_.Return(second);
    EXPECT_EQ(manager_.GetObjectCount(), 0u);
    EXPECT_TRUE(reports_.empty());

    // This object was never handed out by the manager, so returning it is the misuse that gets
    // reported. The null pointer after it adds no second report.
    ResourceFile stranger;
    manager_.Return(&stranger);
    manager_.Return(nullptr);
    EXPECT_EQ(CountReports(ReportKind::Assertion), 1);
}

TEST_F(ResourceManagerTest, DemandsAreCountedAndTheBytesFreedAfterTheLastRelease) {
    data_.Write("SPELL1", ResourceType::Spl, "spell image");
    manager_.AddFolder(data_.Path(), 0);
    manager_.SetCacheLimit(0);  // nothing is kept once it is not demanded
    ResourceFile* file = manager_.Get("SPELL1", ResourceType::Spl, 1);
    ASSERT_NE(file, nullptr);
    // Get alone reads nothing: the size stays 0 until the first demand loads the file.
    EXPECT_EQ(file->GetDemandCount(), 0);
    EXPECT_EQ(file->GetImageSize(), 0u);

    const std::uint8_t* first = file->DemandBase();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(file->GetDemandCount(), 1);
    const std::uint8_t* second = file->DemandBase();
    EXPECT_EQ(second, first);
    EXPECT_EQ(file->GetDemandCount(), 2);
    EXPECT_EQ(file->GetImageSize(), 11u);
    EXPECT_EQ(std::memcmp(first, "spell image", 11), 0);
    // "spell image" is 11 bytes long, and two demands share one copy, so the cache holds 11 bytes
    // and not 22.
    EXPECT_EQ(manager_.GetCacheBytes(), 11u);

    EXPECT_EQ(file->ReleaseBase(), 1);
    EXPECT_EQ(manager_.GetCacheBytes(), 11u);  // still demanded
    EXPECT_EQ(file->ReleaseBase(), 0);
    EXPECT_EQ(manager_.GetCacheBytes(), 0u);
    EXPECT_EQ(file->GetImageSize(), 0u);
    EXPECT_TRUE(reports_.empty());

    // A release too many is reported; the count stays 0 and the object works on.
    EXPECT_EQ(file->ReleaseBase(), 0);
    EXPECT_EQ(CountReports(ReportKind::Assertion), 1);
    EXPECT_EQ(file->GetDemandCount(), 0);
    // The image was freed above, so this demand has to load the file again. It would fail if the
    // extra release had pushed the count below 0.
    EXPECT_EQ(Contents(file), "spell image");
    manager_.Return(file);
}

TEST_F(ResourceManagerTest, CachedBytesServeLaterObjectsUntilTheFoldersChange) {
    const fs::path path = data_.Write("DLG1", ResourceType::Dlg, "dialogue");
    manager_.AddFolder(data_.Path(), 0);
    EXPECT_EQ(Read("DLG1", ResourceType::Dlg), "dialogue");
    EXPECT_EQ(manager_.GetObjectCount(), 0u);
    EXPECT_EQ(manager_.GetCacheBytes(), 8u);

    // Changed behind the manager's back: the cached image outlives the object
    // and is used again, until the index is refreshed.
    ASSERT_TRUE(test::WriteFile(path, "DIALOGUE, changed"));
    EXPECT_EQ(Read("DLG1", ResourceType::Dlg), "dialogue");
    manager_.GetIndex().Refresh();
    EXPECT_EQ(Read("DLG1", ResourceType::Dlg), "DIALOGUE, changed");

    // Adding or removing a folder empties the cache at once.
    manager_.AddFolder(user_.Path(), 1);
    // The added folder holds no files at all, so the cache is emptied because the list of folders
    // changed, not because a file was overridden.
    EXPECT_EQ(manager_.GetCacheBytes(), 0u);
}

TEST_F(ResourceManagerTest, EvictionGoesByLastUseAndNeverTakesDemandedBytes) {
    const std::string sixty(60, 'a');
    std::vector<fs::path> paths;
    for (const char* name : {"A", "B", "C", "D"}) {
        paths.push_back(data_.Write(name, ResourceType::PlainData, sixty));
    }
    manager_.AddFolder(data_.Path(), 0);
    // Two images of 60 bytes fit the limit (120), three do not (180). Each step below therefore
    // turns on which single image has to go.
    manager_.SetCacheLimit(130);

    ResourceFile* a = manager_.Get("A", ResourceType::PlainData, 1);
    ResourceFile* b = manager_.Get("B", ResourceType::PlainData, 1);
    ResourceFile* c = manager_.Get("C", ResourceType::PlainData, 1);
    ResourceFile* d = manager_.Get("D", ResourceType::PlainData, 1);
    ASSERT_TRUE(a && b && c && d);

    // Demanded images stay, over the limit.
    const std::uint8_t* imageA = a->DemandBase();
    const std::uint8_t* imageB = b->DemandBase();
    const std::uint8_t* imageC = c->DemandBase();
    // Three demanded images take 3 * 60 = 180 bytes. The limit of 130 gives way, since freeing one
    // of them would leave a user with a dangling pointer.
    EXPECT_EQ(manager_.GetCacheBytes(), 180u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(imageA), 60), sixty);

    // Released in the order A, C, B: the least recently used goes first.
    a->ReleaseBase();
    // A is the only image without a demand, so it is the only one that can go, and 180 - 60 = 120
    // is under the limit again.
    EXPECT_EQ(manager_.GetCacheBytes(), 120u);  // A evicted
    c->ReleaseBase();
    b->ReleaseBase();
    // B and C are now both without a demand, but 120 bytes are within the limit, so both stay
    // cached.
    EXPECT_EQ(manager_.GetCacheBytes(), 120u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(imageB), 60), sixty);
    EXPECT_NE(imageC, nullptr);

    // D's demand evicts C (used before B). Without their files, what was
    // evicted can no longer be had and what was cached still can.
    ASSERT_NE(d->DemandBase(), nullptr);
    // With the files gone, a demand can succeed only from the cache. Otherwise an evicted image
    // would be read again unnoticed and the checks below would prove nothing.
    for (const fs::path& path : paths) {
        fs::remove(path);
    }
    EXPECT_EQ(Contents(b), sixty);
    EXPECT_EQ(Contents(a), "<null>");
    EXPECT_EQ(Contents(c), "<null>");
    d->ReleaseBase();
    for (ResourceFile* file : {a, b, c, d}) {
        manager_.Return(file);
    }
}

TEST_F(ResourceManagerTest, HeldResourcesStayCachedLongerAndExtraHoldsAreHarmless) {
    const std::string sixty(60, 'h');
    std::vector<fs::path> paths;
    for (const char* name : {"HELD", "PLAIN", "NEW"}) {
        paths.push_back(data_.Write(name, ResourceType::Wed, sixty));
    }
    manager_.AddFolder(data_.Path(), 0);
    // Room for two of the three 60-byte images, so demanding the third forces a choice between the
    // held and the plain one.
    manager_.SetCacheLimit(130);
    ResourceFile* held = manager_.Get("HELD", ResourceType::Wed, 1);
    ResourceFile* plain = manager_.Get("PLAIN", ResourceType::Wed, 1);
    ResourceFile* fresh = manager_.Get("NEW", ResourceType::Wed, 1);
    ASSERT_TRUE(held && plain && fresh);

    // A holder holds before each reading and unholds once at the end.
    held->Hold();
    held->Hold();
    held->Hold();
    EXPECT_TRUE(held->IsHeld());
    // HELD is read before PLAIN, so by last use alone it would be the first to go. Only the hold
    // can reverse that.
    EXPECT_EQ(Contents(held), sixty);
    EXPECT_EQ(Contents(plain), sixty);
    // The held image is older, yet the unheld one goes first.
    ASSERT_NE(fresh->DemandBase(), nullptr);
    for (const fs::path& path : paths) {
        fs::remove(path);
    }
    EXPECT_EQ(Contents(held), sixty);
    EXPECT_EQ(Contents(plain), "<null>");
    fresh->ReleaseBase();

    // One Unhold undoes all three Holds: holding is a state, not a count, so a holder need not
    // remember how often it asked.
    held->Unhold();
    EXPECT_FALSE(held->IsHeld());
    plain->Unhold();  // never held: harmless too
    EXPECT_TRUE(reports_.empty());
    for (ResourceFile* file : {held, plain, fresh}) {
        manager_.Return(file);
    }
}

TEST_F(ResourceManagerTest, TheFolderAddedLastIsSearchedFirst) {
    data_.Write("ITEM1", ResourceType::Itm, "from data");
    data_.Write("ONLYDATA", ResourceType::Itm, "data only");
    // Stored as item1.ITM, so the override of ITEM1 has to work across a difference in letter case
    // too.
    user_.Write("item1", ResourceType::Itm, "from user", LetterCase::AsGiven, LetterCase::Upper);
    manager_.AddFolder(data_.Path(), 0);
    manager_.AddFolder(user_.Path(), 1);
    EXPECT_EQ(Read("ITEM1", ResourceType::Itm), "from user");
    EXPECT_EQ(Read("ONLYDATA", ResourceType::Itm), "data only");

    // Adding a folder again moves it to the front.
    manager_.AddFolder(data_.Path() / "", 0);
    EXPECT_EQ(Read("ITEM1", ResourceType::Itm), "from data");
    // The path with the trailing separator was recognised as the folder already in the list: it
    // moved to the front and was not added a second time.
    EXPECT_EQ(manager_.GetIndex().GetFolders(), (std::vector<fs::path>{data_.Path(), user_.Path()}));
}

TEST_F(ResourceManagerTest, RemovingAFolderStopsUsingItAndFlagOneEmptiesIt) {
    data_.Write("ITEM1", ResourceType::Itm, "from data");
    user_.Write("ITEM1", ResourceType::Itm, "from user");
    user_.Write("SAVE", ResourceType::Game, "game");
    fs::create_directory(user_.Path() / "keep-folder");
    manager_.AddFolder(data_.Path(), 0);
    manager_.AddFolder(user_.Path(), 1);
    EXPECT_EQ(Read("ITEM1", ResourceType::Itm), "from user");

    EXPECT_EQ(manager_.RemoveFolder(user_.Path(), 0), 1);
    EXPECT_EQ(Read("ITEM1", ResourceType::Itm), "from data");
    EXPECT_EQ(manager_.Get("SAVE", ResourceType::Game, 1), nullptr);
    // The three entries are the two resource files and keep-folder.
    EXPECT_EQ(FileNames(user_.Path()).size(), 3u);  // flag 0 deletes nothing

    // A folder that is not added is never emptied.
    EXPECT_EQ(manager_.RemoveFolder(user_.Path(), 1), 0);
    EXPECT_EQ(FileNames(user_.Path()).size(), 3u);

    manager_.AddFolder(user_.Path(), 1);
    // With flag 1 on a folder that is in the list, the files are deleted, while the subfolder and
    // the folder itself remain.
    EXPECT_EQ(manager_.RemoveFolder(user_.Path(), 1), 1);
    EXPECT_EQ(FileNames(user_.Path()), std::vector<std::string>{"keep-folder"});
    EXPECT_EQ(Read("ITEM1", ResourceType::Itm), "from data");
}

TEST_F(ResourceManagerTest, RefusedNamesAnswerNullAndChangeNothing) {
    // The resource folder is a subfolder; a file beside it must stay out of reach.
    test::TempFolder root;
    const fs::path folder = root / "res";
    // X.itm lies one level above the resource folder, so a name like "../x" would reach it if
    // names were joined to the path unchecked.
    ASSERT_TRUE(test::WriteFile(root / "X.itm", "outside"));
    ASSERT_TRUE(test::WriteFile(folder / "OK.itm", "inside"));
    manager_.AddFolder(folder, 0);
    // Kept to show later that refused names do not make the index list its folders again.
    const std::uint64_t generation = manager_.GetIndex().GetGeneration();

    // The string with the zero byte needs its length given, or it would end after "a". "123456789"
    // has nine characters, one more than a name can hold, and must be refused rather than cut to
    // eight.
    const std::string refused[] = {
        "../x", "..",        "a/b", "/x", "c:", "a\\b", "tab\t", "line\n", std::string("a\0b", 3),
        "\x7f", "123456789", "",
    };
    for (const std::string& name : refused) {
        const int before = LogLineCount();
        EXPECT_EQ(manager_.Get(name, ResourceType::Itm, 1), nullptr) << name;
        EXPECT_EQ(LogLineCount(), before + 1) << name;
    }
    // The same refusal for names already in the 8-byte form.
    for (const char* name : {"../x", "a/b", "c:", "a\\b", "x\x01"}) {
        // These names are already ResourceName objects when Get receives them, so the refusal
        // cannot rest on the conversion from text alone. The index has to refuse them as well,
        // since it can be asked directly.
        EXPECT_EQ(manager_.Get(ResourceName(name), ResourceType::Itm, 1), nullptr) << name;
        EXPECT_EQ(manager_.GetIndex().Exists(ResourceName(name), ResourceType::Itm, 1), 0) << name;
    }
    EXPECT_EQ(manager_.GetObjectCount(), 0u);
    EXPECT_EQ(manager_.GetCacheBytes(), 0u);
    EXPECT_EQ(manager_.GetIndex().GetGeneration(), generation);
    // The outer folder must hold just what the test put there, so no refused name has created or
    // removed anything outside the resource folder.
    EXPECT_EQ(FileNames(root.Path()), (std::vector<std::string>{"X.itm", "res"}));
    EXPECT_EQ(FileNames(folder), std::vector<std::string>{"OK.itm"});
    EXPECT_TRUE(reports_.empty());
    EXPECT_EQ(Read("OK", ResourceType::Itm), "inside");
}

TEST_F(ResourceManagerTest, MissingFilesAndUnknownTypesAnswerNullWithOneLogLine) {
    data_.Write("THERE", ResourceType::Cre, "c");
    manager_.AddFolder(data_.Path(), 0);
    int before = LogLineCount();
    EXPECT_EQ(manager_.Get("ABSENT", ResourceType::Cre, 1), nullptr);
    EXPECT_EQ(LogLineCount(), before + 1);
    before = LogLineCount();
    // The name exists, but 2 and 0 are not known types, so the answer is null whatever the folder
    // holds. Each of the two calls writes its own log line, hence before + 2.
    EXPECT_EQ(manager_.Get("THERE", 2, 1), nullptr);
    EXPECT_EQ(manager_.Get("THERE", 0, 1), nullptr);
    EXPECT_EQ(LogLineCount(), before + 2);
    EXPECT_EQ(manager_.GetObjectCount(), 0u);
    EXPECT_TRUE(reports_.empty());

    ResourceManager noFolders;
    EXPECT_EQ(noFolders.Get("THERE", ResourceType::Cre, 1), nullptr);
}

TEST_F(ResourceManagerTest, EmptyFilesAreResourcesWithAnEmptyImage) {
    data_.Write("EMPTY", ResourceType::PlainData, "");
    data_.Write("EMPTYTXT", ResourceType::TextTable, "");
    manager_.AddFolder(data_.Path(), 0);
    ResourceFile* file = manager_.Get("EMPTY", ResourceType::PlainData, 1);
    ASSERT_NE(file, nullptr);
    // A null image means failure, so an empty file must answer a pointer that is not null together
    // with a size of 0. Callers can then tell "empty" from "not there" by the pointer alone.
    EXPECT_NE(file->DemandBase(), nullptr);
    EXPECT_EQ(file->GetImageSize(), 0u);
    EXPECT_EQ(file->ReleaseBase(), 0);
    manager_.Return(file);

    auto* text = dynamic_cast<TextResource*>(manager_.Get("EMPTYTXT", ResourceType::TextTable, 1));
    ASSERT_NE(text, nullptr);
    // The text is empty before the demand and after it, so only the returned pointer shows that
    // the demand succeeded.
    EXPECT_NE(text->Demand(), nullptr);
    EXPECT_EQ(text->text, "");
    text->Release();
    manager_.Return(text);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(ResourceManagerTest, AFileThatVanishedAfterIndexingIsAMiss) {
    const fs::path gone = data_.Write("GONE", ResourceType::Cre, "c");
    const fs::path later = data_.Write("LATER", ResourceType::Cre, "c");
    // SHADOW exists in both folders. The user folder is added last and so is searched first, which
    // makes its copy the one that counts until it vanishes.
    const fs::path shadow = user_.Write("SHADOW", ResourceType::Cre, "user copy");
    data_.Write("SHADOW", ResourceType::Cre, "data copy");
    manager_.AddFolder(data_.Path(), 0);
    manager_.AddFolder(user_.Path(), 1);

    fs::remove(gone);
    // The listing was taken by AddFolder while the file still existed, so Get must not rely on it
    // alone. No Refresh is called here.
    EXPECT_EQ(manager_.Get("GONE", ResourceType::Cre, 1), nullptr);
    EXPECT_EQ(manager_.GetIndex().Exists(ResourceName("GONE"), ResourceType::Cre, 1), 0);

    // Gone between Get and Demand: the demand answers null and is counted.
    ResourceFile* file = manager_.Get("LATER", ResourceType::Cre, 1);
    ASSERT_NE(file, nullptr);
    fs::remove(later);
    EXPECT_EQ(file->DemandBase(), nullptr);
    // Because the failed demand counts, users can pair every demand with a release without looking
    // at the result, and the release below is no extra one.
    EXPECT_EQ(file->GetDemandCount(), 1);
    EXPECT_EQ(file->ReleaseBase(), 0);
    manager_.Return(file);

    // A vanished copy in a later folder uncovers the earlier folder's.
    fs::remove(shadow);
    // Get has to go on to the next folder when the first match turns out to be gone, instead of
    // answering null at once.
    EXPECT_EQ(Read("SHADOW", ResourceType::Cre), "data copy");
    EXPECT_TRUE(reports_.empty());
}

TEST_F(ResourceManagerTest, FilesOverTheSizeCapAreRefusedWithAWarning) {
    const fs::path path = data_.Write("HUGE", ResourceType::Game, "");
    std::error_code error;
    // One byte over the limit is the smallest size that must be refused.
    fs::resize_file(path, ResourceManager::MaxFileSize + 1, error);  // sparse: no disk space used
    ASSERT_FALSE(error);
    manager_.AddFolder(data_.Path(), 0);
    // Get still succeeds, since the size limit applies when the bytes are demanded. A user must
    // therefore check the demand as well as the object.
    ResourceFile* file = manager_.Get("HUGE", ResourceType::Game, 1);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->DemandBase(), nullptr);
    EXPECT_EQ(file->ReleaseBase(), 0);
    EXPECT_EQ(CountReports(ReportKind::Warning), 1);
    EXPECT_EQ(manager_.GetCacheBytes(), 0u);
    manager_.Return(file);
}

TEST_F(ResourceManagerTest, WriteToFolderRoundTripsAndOverridesTheDataCopy) {
    data_.Write("STORE1", ResourceType::Stor, "original");
    manager_.AddFolder(data_.Path(), 0);
    manager_.AddFolder(user_.Path(), 1);
    ResourceFile* store = manager_.Get("store1", ResourceType::Stor, 1);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(Contents(store), "original");

    // Written while demanded: the demand keeps its bytes; the next one sees the new file.
    const std::uint8_t* old = store->DemandBase();
    const std::string changed = "changed!";
    // The user folder was added last and is searched first, so the file written here overrides the
    // data copy without a Refresh from the caller.
    EXPECT_TRUE(store->WriteToFolder(user_.Path(), changed.data(), changed.size()));
    // Both texts are 8 bytes long, so it is the bytes and not the size that prove the old image is
    // still in place.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(old), store->GetImageSize()), "original");
    store->ReleaseBase();
    EXPECT_EQ(Contents(store), "changed!");
    // The resource was asked for as "store1", yet a file created anew gets the upper-case name and
    // the lower-case extension.
    EXPECT_EQ(FileNames(user_.Path()), std::vector<std::string>{"STORE1.shp"});
    manager_.Return(store);

    // Another object of the same name sees it too.
    EXPECT_EQ(Read("STORE1", ResourceType::Stor), "changed!");
    // The write went to the user folder only, and the original in the data folder must keep its
    // bytes.
    EXPECT_EQ(test::ReadFile(data_.Path() / "STORE1.shp"), "original");
}

TEST_F(ResourceManagerTest, WriteToFolderReplacesAFileInAnyLetterCase) {
    // Stored as wmap1.WLD, a spelling that differs from the one a new file would get in both name
    // and extension.
    data_.Write("wmap1", ResourceType::Wmap, "old", LetterCase::AsGiven, LetterCase::Upper);
    manager_.AddFolder(data_.Path(), 0);
    ResourceFile* map = manager_.Get("WMAP1", ResourceType::Wmap, 1);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->WriteToFolder(data_.Path(), "new", 3));
    // The bytes must land in the existing file under its old spelling. A second file beside it
    // would leave two candidates for one resource.
    EXPECT_EQ(FileNames(data_.Path()), std::vector<std::string>{"wmap1.WLD"});
    EXPECT_EQ(Contents(map), "new");
    // An empty image is a valid file.
    EXPECT_TRUE(map->WriteToFolder(data_.Path(), nullptr, 0));
    EXPECT_EQ(Contents(map), "");
    manager_.Return(map);
}

TEST_F(ResourceManagerTest, WriteToFolderReplacesTheCaseTwinThatLookupsFind) {
    // Files whose names differ only in letter case: the write must land in
    // the one that the listing answers, also after the folder is listed again.
    struct Case {
        // Names to create as files, each holding "old " and its own name, so the bytes read back
        // tell which file was found.
        std::vector<std::string> files;
        // Names to create as subfolders, which the lookup and the write must both pass over.
        std::vector<std::string> folders;
        std::string written;  // the file that must receive the bytes
    } cases[] = {
        {{"STORE1.SHP", "STORE1.shp"}, {}, "STORE1.SHP"},  // the write's own spelling is not first
        {{"store1.shp", "Store1.Shp"}, {}, "Store1.Shp"},
        {{"store1.shp"}, {"STORE1.SHP"}, "store1.shp"},  // a folder is no twin
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        test::TempFolder folder;
        std::vector<std::string> expectedNames;
        for (const std::string& name : c.files) {
            ASSERT_TRUE(test::WriteFile(folder / name, "old " + name));
            expectedNames.push_back(name);
        }
        for (const std::string& name : c.folders) {
            fs::create_directory(folder / name);
            expectedNames.push_back(name);
        }
        // Plain string order puts upper case before lower case, as in the listings FileNames
        // returns: "Store1.Shp" comes before "store1.shp".
        std::sort(expectedNames.begin(), expectedNames.end());

        ResourceManager manager;
        manager.AddFolder(folder.Path(), 0);
        ResourceFile* store = manager.Get("STORE1", ResourceType::Stor, 1);
        ASSERT_NE(store, nullptr);
        // Pins down which twin the lookup answers before the write, so the checks after it compare
        // the write with a known choice.
        EXPECT_EQ(Contents(store), "old " + c.written);
        ASSERT_TRUE(store->WriteToFolder(folder.Path(), "new", 3));
        EXPECT_EQ(test::ReadFile(folder / c.written), "new");
        EXPECT_EQ(FileNames(folder.Path()), expectedNames);  // no file added
        EXPECT_EQ(Contents(store), "new");
        // After a new listing the same twin must win again. Had the write gone to the other file,
        // this would bring back the old bytes.
        manager.GetIndex().Refresh();
        EXPECT_EQ(Contents(store), "new");
        manager.Return(store);
    }
}

TEST_F(ResourceManagerTest, WriteToFolderFailsWhereItCannotWrite) {
    data_.Write("AREA1", ResourceType::Area, "a");
    ASSERT_TRUE(test::WriteFile(user_.Path() / "not-a-folder", "x"));
    manager_.AddFolder(data_.Path(), 0);
    ResourceFile* area = manager_.Get("AREA1", ResourceType::Area, 1);
    ASSERT_NE(area, nullptr);
    // Three ways to fail: the target is a file, the target does not exist, and a null pointer
    // comes with a size of 1. Null is accepted only with a size of 0.
    EXPECT_FALSE(area->WriteToFolder(user_.Path() / "not-a-folder", "b", 1));
    EXPECT_FALSE(area->WriteToFolder(user_.Path() / "missing", "b", 1));
    EXPECT_FALSE(area->WriteToFolder(user_.Path(), nullptr, 1));
    // Neither the missing folder nor a partly written file may be left behind by the failed calls.
    EXPECT_EQ(FileNames(user_.Path()), std::vector<std::string>{"not-a-folder"});
    EXPECT_EQ(Contents(area), "a");
    manager_.Return(area);

    // A resource without a name has no file to write.
    ResourceFile unnamed;
    EXPECT_FALSE(unnamed.WriteToFolder(user_.Path(), "b", 1));
}

TEST_F(ResourceManagerTest, TextResourcesHoldTheWholeTextWhileDemanded) {
    for (const test::LineEnd lineEnd : test::AllLineEnds) {
        SCOPED_TRACE(test::LineEndName(lineEnd));
        const std::string body = test::JoinLines({"2DA V1.0", "*", "A B", "ROW 1 2"}, lineEnd, false);
        ResourceFolderBuilder folder;
        folder.Write("TABLE1", ResourceType::TextTable, body);
        ResourceManager manager;
        manager.AddFolder(folder.Path(), 0);
        auto* text = dynamic_cast<TextResource*>(manager.Get("TABLE1", ResourceType::TextTable, 1));
        ASSERT_NE(text, nullptr);
        // Get does not load the text. The member is filled by the first demand and cleared by the
        // last release.
        EXPECT_EQ(text->text, "");

        ASSERT_NE(text->Demand(), nullptr);
        ASSERT_NE(text->Demand(), nullptr);
        // After two demands the text is there once: the second demand must not append it again.
        // The line ends stay as they are in the file.
        EXPECT_EQ(text->text, body);
        std::string copy;
        EXPECT_EQ(text->GetText(copy), body);
        EXPECT_EQ(text->Release(), 1);
        EXPECT_EQ(text->text, body);  // one demand is still outstanding
        EXPECT_EQ(text->Release(), 0);
        EXPECT_EQ(text->text, "");
        // GetText must also overwrite what the string held from the call above, or the old text
        // would seem to be still loaded.
        EXPECT_EQ(text->GetText(copy), "");
        manager.Return(text);
    }
}

TEST_F(ResourceManagerTest, TheFactoryBuildsObjectsByType) {
    data_.Write("SCRIPT1", ResourceType::Script, "s");
    data_.Write("SCRIPT2", ResourceType::PartyScript, "s");
    data_.Write("IDS1", ResourceType::IdentifierList, "s");
    data_.Write("WED1", ResourceType::Wed, "w");
    manager_.AddFolder(data_.Path(), 0);

    for (const auto& [name, type] :
         {std::pair{"SCRIPT1", ResourceType::Script}, std::pair{"SCRIPT2", ResourceType::PartyScript},
          std::pair{"IDS1", ResourceType::IdentifierList}}) {
        ResourceFile* file = manager_.Get(name, type, 1);
        EXPECT_NE(dynamic_cast<TextResource*>(file), nullptr) << name;
        manager_.Return(file);
    }
    ResourceFile* wed = manager_.Get("WED1", ResourceType::Wed, 1);
    ASSERT_NE(wed, nullptr);
    EXPECT_EQ(dynamic_cast<TextResource*>(wed), nullptr);
    manager_.Return(wed);

    std::vector<std::pair<std::string, std::uint16_t>> built;
    // The lambda refers to the local vector, which ends before the fixture's manager does. Setting
    // the factory back to null further down keeps the manager from holding a dangling reference.
    manager_.SetFactory([&](const ResourceName& name, std::uint16_t type) -> std::unique_ptr<ResourceFile> {
        built.emplace_back(name.ToString(), type);
        if (type == ResourceType::Wed) {
            return nullptr;  // as a failed allocation would
        }
        return std::make_unique<ResourceFile>();
    });
    // When the factory answers null, Get does too and leaves it to the caller to check.
    EXPECT_EQ(manager_.Get("wed1", ResourceType::Wed, 1), nullptr);
    ResourceFile* script = manager_.Get("Script1", ResourceType::Script, 1);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(dynamic_cast<TextResource*>(script), nullptr);
    manager_.Return(script);
    // The factory receives the name in the spelling of the request, not in upper case, and runs
    // once for each Get. Objects from the loop above were returned without a demand and deleted,
    // so SCRIPT1 had to be built anew.
    EXPECT_EQ(built, (std::vector<std::pair<std::string, std::uint16_t>>{{"wed1", ResourceType::Wed},
                                                                         {"Script1", ResourceType::Script}}));
    // A null factory brings back the built-in choice by type, so a script is a TextResource again.
    manager_.SetFactory(nullptr);
    script = manager_.Get("SCRIPT1", ResourceType::Script, 1);
    EXPECT_NE(dynamic_cast<TextResource*>(script), nullptr);
    manager_.Return(script);
}

TEST_F(ResourceManagerTest, AnObjectReturnedWhileDemandedOutlivesItsWholeRelease) {
    data_.Write("EFF1", ResourceType::Eff, "effect");
    data_.Write("EFF2", ResourceType::Eff, "other");
    // A user returns EFF1 while it demands it, then releases. Between the
    // ReleaseBase and the rest of the class's Release, other threads get and
    // return resources, and the last other user of EFF1 returns it too.
    for (const bool anotherUser : {false, true}) {
        SCOPED_TRACE(anotherUser ? "another user returns it meanwhile" : "no other user");
        // Declared outside the manager's scope, because the object counts its end here and that
        // may come as late as the manager's destructor.
        std::atomic<int> destroyed{0};  // of EFF1's object
        {
            ResourceManager manager;
            manager.AddFolder(data_.Path(), 0);
            manager.SetFactory([&](const ResourceName& name, std::uint16_t) -> std::unique_ptr<ResourceFile> {
                // Only the object for EFF1 gets the counter. The one for EFF2 may be deleted at
                // any point of the test without disturbing the check.
                return std::make_unique<test::TaggedResourceDouble>(name.EqualsText("EFF1") ? &destroyed
                                                                                            : nullptr);
            });
            auto* file = static_cast<test::TaggedResourceDouble*>(manager.Get("EFF1", ResourceType::Eff, 1));
            ASSERT_NE(file, nullptr);
            ResourceFile* other = anotherUser ? manager.Get("EFF1", ResourceType::Eff, 1) : nullptr;
            const std::uint8_t* image = file->Demand();
            ASSERT_NE(image, nullptr);
            manager.Return(file);
            // The reference was given back, but the demand keeps the object alive, so the image
            // and its size can still be read below.
            EXPECT_EQ(manager.GetObjectCount(), 1u);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(image), file->GetImageSize()), "effect");

            // A value no count can have: if the callback never ran, the check for 0 below fails
            // instead of passing by accident.
            int destroyedMeanwhile = -1;
            EXPECT_EQ(file->Release([&] {
                // Without another user this passes null, which does nothing. With one, it gives
                // back the last reference while Release is still at work on the object.
                manager.Return(other);
                EXPECT_EQ(Read("EFF2", ResourceType::Eff, manager), "other");
                destroyedMeanwhile = destroyed.load();
            }),
                      0);
            // Has to stop the test on failure, since the next lines read members of the object and
            // would touch freed memory if it were gone.
            ASSERT_EQ(destroyedMeanwhile, 0);
            EXPECT_EQ(file->valid.load(), 0u);
            EXPECT_EQ(file->header.load(), nullptr);

            // It is the object of its name from then on, also once got and
            // returned again in the ordinary order.
            ResourceFile* again = manager.Get("EFF1", ResourceType::Eff, 1);
            EXPECT_EQ(again, file);
            EXPECT_EQ(Contents(again), "effect");
            manager.Return(again);
            // An object once returned while demanded is kept for good, even after an ordinary Get,
            // release and Return, so the count stays at 1.
            EXPECT_EQ(manager.GetObjectCount(), 1u);
            EXPECT_EQ(destroyed.load(), 0);
            EXPECT_TRUE(reports_.empty());
        }
        EXPECT_EQ(destroyed.load(), 1);  // nothing leaks
    }
}

TEST_F(ResourceManagerTest, AnObjectGotAgainWhileDemandedIsTheSameObject) {
    data_.Write("EFF1", ResourceType::Eff, "effect");
    data_.Write("EFF2", ResourceType::Eff, "other");
    manager_.AddFolder(data_.Path(), 0);
    ResourceFile* file = manager_.Get("EFF1", ResourceType::Eff, 1);
    ASSERT_NE(file, nullptr);
    ASSERT_NE(file->DemandBase(), nullptr);
    ResourceFile* second = manager_.Get("EFF1", ResourceType::Eff, 1);
    EXPECT_EQ(second, file);
    // Returned while demanded, even by a user with no demand of its own: the
    // manager cannot tell whose demand is outstanding, so the object stays.
    manager_.Return(second);
    EXPECT_EQ(file->ReleaseBase(), 0);
    manager_.Return(file);
    // Both references and the demand are gone, and still the object is kept, because one Return
    // came while it was demanded.
    EXPECT_EQ(manager_.GetObjectCount(), 1u);
    // Returned with no demand outstanding: deleted at once.
    ResourceFile* plain = manager_.Get("EFF2", ResourceType::Eff, 1);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(plain->DemandBase(), nullptr);
    plain->ReleaseBase();
    manager_.Return(plain);
    // The one object left is that of EFF1. EFF2 was released before its Return and is gone.
    EXPECT_EQ(manager_.GetObjectCount(), 1u);
    EXPECT_TRUE(reports_.empty());
}

// The kept objects do not pile up in a long run: the objects alive are never
// more than the resources used, however often each is got, demanded and
// returned in either order, and the manager's end frees them all.
TEST_F(ResourceManagerTest, ObjectsKeptAfterAReturnWhileDemandedStayOneAResource) {
    const std::vector<std::string> names = {"EFF1", "EFF2", "EFF3"};
    for (const std::string& name : names) {
        data_.Write(name, ResourceType::Eff, "bytes of " + name);
    }
    class CountedResource : public ResourceFile {
    public:
        // Counts the living objects independently of the manager, so one that the manager forgot
        // without deleting would show as a difference from GetObjectCount.
        explicit CountedResource(std::atomic<int>& live) : live_(live) { ++live_; }
        ~CountedResource() override { --live_; }

    private:
        std::atomic<int>& live_;
    };
    std::atomic<int> live{0};
    {
        ResourceManager manager;
        manager.AddFolder(data_.Path(), 0);
        manager.SetFactory([&](const ResourceName&, std::uint16_t) -> std::unique_ptr<ResourceFile> {
            return std::make_unique<CountedResource>(live);
        });
        // From the second round on every name has been returned while demanded.
        std::vector<ResourceFile*> kept(names.size(), nullptr);
        for (int round = 0; round < 500; ++round) {
            for (std::size_t at = 0; at < names.size(); ++at) {
                ResourceFile* file = manager.Get(names[at], ResourceType::Eff, 1);
                ASSERT_NE(file, nullptr);
                if (round >= 2) {
                    ASSERT_EQ(file, kept[at]) << "a later Get answers the kept object";
                }
                ASSERT_NE(file->DemandBase(), nullptr);
                // The order alternates by round and name. Round 0 returns EFF1 and EFF3 while
                // demanded and EFF2 in the ordinary way; round 1 does the reverse. After those two
                // rounds each name has a kept object.
                if ((round + static_cast<int>(at)) % 2 == 0) {
                    manager.Return(file);
                    // Touches the object after its last reference is gone. That is allowed only
                    // because the outstanding demand kept it alive.
                    file->ReleaseBase();
                } else {
                    file->ReleaseBase();
                    manager.Return(file);
                }
                if (round == 1) {
                    // Round 1 is the first in which all three objects are the lasting ones: EFF2's
                    // object from round 0 was deleted, and the one got now is returned while
                    // demanded.
                    kept[at] = file;
                }
            }
            ASSERT_LE(manager.GetObjectCount(), names.size()) << "round " << round;
            // Equal counts mean that no object lives on unknown to the manager and none it lists
            // is already deleted.
            ASSERT_EQ(live.load(), static_cast<int>(manager.GetObjectCount())) << "round " << round;
        }
        EXPECT_EQ(manager.GetObjectCount(), names.size());
        EXPECT_TRUE(reports_.empty());
    }
    // The manager has ended with its scope, and the kept objects must have ended with it.
    EXPECT_EQ(live.load(), 0);
}

TEST_F(ResourceManagerTest, ResourcesOverMemoryImagesNeedNoManager) {
    // The bytes are handed over at construction, so demand and release work without a file, a name
    // or a manager.
    ResourceFile file(std::vector<std::uint8_t>{'C', 'H', 'R', ' '});
    EXPECT_TRUE(file.GetName().IsEmpty());
    const std::uint8_t* image = file.DemandBase();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(file.GetImageSize(), 4u);
    EXPECT_EQ(image[0], 'C');
    EXPECT_EQ(file.ReleaseBase(), 0);
    EXPECT_EQ(file.GetImageSize(), 0u);
    // One release too many, which is reported just as for an object that came from a manager.
    EXPECT_EQ(file.ReleaseBase(), 0);
    EXPECT_EQ(CountReports(ReportKind::Assertion), 1);

    TextResource text(std::vector<std::uint8_t>{'a', '\r', 'b'});
    ASSERT_NE(text.Demand(), nullptr);
    // The lone carriage return must come through unchanged.
    EXPECT_EQ(text.text, "a\rb");
    text.Release();
    EXPECT_EQ(text.text, "");

    ResourceFile none;
    // With neither a file nor an image behind it, the demand answers null but is still counted, so
    // the usual pair of demand and release works here too.
    EXPECT_EQ(none.DemandBase(), nullptr);
    EXPECT_EQ(none.GetDemandCount(), 1);
    EXPECT_EQ(none.ReleaseBase(), 0);
}

}  // namespace
}  // namespace wf
