// The maker over the real sample and over copies of it with one fault each.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "data_check.h"
#include "engine/diagnostics.h"
#include "engine/resource_types.h"
#include "output_folder.h"
#include "sample_build.h"
#include "support/temp_folder.h"

namespace wf::maker {
namespace {

const std::filesystem::path SampleFolder = WF_SAMPLE_FOLDER;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void AppendLine(const std::filesystem::path& path, const std::string& line) {
    std::ofstream(path, std::ios::binary | std::ios::app) << "\n" << line << "\n";
}

// A copy of the sample in a temporary folder, to be spoiled by a test.
class SampleCopy {
public:
    SampleCopy() { std::filesystem::copy(SampleFolder, Sample(), std::filesystem::copy_options::recursive); }
    std::filesystem::path Sample() const { return temp_ / "sample"; }
    std::filesystem::path Output() const { return temp_ / "out"; }
    // The number of lines of a source, so that a line appended is known.
    int LineCount(const std::string& relative) const {
        const std::string text = ReadText(Sample() / relative);
        int lines = 0;
        for (const char c : text) {
            lines += c == '\n' ? 1 : 0;
        }
        return lines + (text.empty() || text.back() == '\n' ? 0 : 1);
    }
    bool Build(MakerReport& report) const {
        BuildOptions options;
        options.sampleFolder = Sample();
        options.outputFolder = Output();
        return BuildSample(options, report);
    }

private:
    test::TempFolder temp_;
};

bool HasError(const MakerReport& report, const std::string& start, const std::string& words) {
    for (const std::string& error : report.Errors()) {
        if (error.rfind(start, 0) == 0 && error.find(words) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(SampleMaker, BuildsTheSampleAndEveryFileLoadsThroughTheReadersWithoutAReport) {
    test::TempFolder temp;
    const std::filesystem::path log = temp / "debug.log";
    SetDebugFlag(true);
    SetDebugLogPath(log);
    int reports = 0;
    std::string reported;
    const ReportHook previous = SetReportHook([&](const Report& report) {
        ++reports;
        reported += std::string(report.expression) + "\n";
    });

    BuildOptions options;
    options.sampleFolder = SampleFolder;
    options.outputFolder = temp / "data";
    MakerReport report;
    ASSERT_TRUE(BuildSample(options, report)) << report.ErrorText();
    EXPECT_TRUE(std::filesystem::exists(temp / "data" / std::string(MarkFileName)));

    const DataCheckResult check = CheckDataFolder(temp / "data");
    FlushDebugLog();
    SetReportHook(previous);
    SetDebugFlag(false);
    CloseDebugLog();
    for (const std::string& problem : check.problems) {
        ADD_FAILURE() << problem;
    }
    // Every file made was loaded: the resources and the main text file.
    EXPECT_EQ(check.filesLoaded, test::FolderEntryNames(temp / "data" / "resources").size() + 1);
    EXPECT_EQ(reports, 0) << reported;
    EXPECT_EQ(ReadText(log), "");
}

// The check reads every kind the maker writes: a file of each kind cut
// short is named as a problem, whichever reader refuses it.
TEST(SampleMaker, TheCheckNamesAFileOfEveryKindThatDoesNotRead) {
    test::TempFolder temp;
    BuildOptions options;
    options.sampleFolder = SampleFolder;
    options.outputFolder = temp / "data";
    MakerReport report;
    ASSERT_TRUE(BuildSample(options, report)) << report.ErrorText();
    const std::filesystem::path resources = temp / "data" / "resources";
    SetReportsToStandardError(false);
    for (const std::uint16_t type :
         {ResourceType::Wed, ResourceType::Chui, ResourceType::Itm, ResourceType::Spl, ResourceType::Stor,
          ResourceType::Game, ResourceType::Projectile, ResourceType::Cre, ResourceType::Area, ResourceType::Dlg,
          ResourceType::Wmap, ResourceType::TileSet, ResourceType::ImageSet, ResourceType::Picture,
          ResourceType::Sound, ResourceType::Font, ResourceType::Movie}) {
        const std::string extension = "." + std::string(GetExtension(type));
        std::filesystem::path spoiled;
        for (const std::string& name : test::FolderEntryNames(resources)) {
            if (spoiled.empty() && std::filesystem::path(name).extension() == extension) {
                spoiled = resources / name;
            }
        }
        ASSERT_FALSE(spoiled.empty()) << "the sample makes no " << extension << " file";
        const std::string bytes = ReadText(spoiled);
        // The header's tag and a little more: every reader needs more.
        std::ofstream(spoiled, std::ios::binary | std::ios::trunc) << bytes.substr(0, 10);
        const DataCheckResult check = CheckDataFolder(temp / "data");
        std::ofstream(spoiled, std::ios::binary | std::ios::trunc) << bytes;
        bool named = false;
        for (const std::string& problem : check.problems) {
            named = named || problem.rfind(spoiled.filename().string() + ": ", 0) == 0;
        }
        EXPECT_TRUE(named) << spoiled.filename() << " cut short is not named";
        EXPECT_EQ(check.problems.size(), 1u) << spoiled.filename();
    }
    SetReportsToStandardError(true);
}

TEST(SampleMaker, ANameNoFileAnswersFailsWithBothNamesAndWritesNothing) {
    struct Case {
        const char* source;
        const char* line;
        const char* referrer;
        const char* missing;
        // The line of the name within the appended text.
        int lineOffset = 0;
    };
    const Case cases[] = {
        {"areas/AR0101.area", "creature GHOST at 5 3 file NOBODY", "(area AR0101)",
         "names the creature \"NOBODY\""},
        {"creatures/RAT.creature", "spell SPWI999", "(RAT)", "names the spell \"SPWI999\""},
        {"stores/INNSTORE.store", "sell NOSUCH 1", "(INNSTORE)", "names the item \"NOSUCH\""},
        {"areas/AR0100.area", "region GATE at 0 0 travel to AR9999", "(area AR0100)",
         "names the area \"AR9999\""},
        {"areas/AR0100.area", "region GATE at 0 0 travel to AR0101 entrance NOWHERE", "(area AR0100)",
         "names the entrance \"AR0101:NOWHERE\""},
        {"worldmap/WORLDMAP.worldmap", "link AR0100 AR0200 NOWHERE 4", "(WORLDMAP)",
         "names the entrance \"AR0200:NOWHERE\""},
        {"scripts/AR0101.script",
         "IF\nGlobal(\"CELLAR\",\"GLOBAL\",9)\nTHEN\nRESPONSE #100\nRevealAreaOnMap(\"AR9999\")\nEND",
         "(script AR0101)", "names the area \"AR9999\"", 4},
        {"scripts/GAME.script",
         "IF\nGlobal(\"CELLAR\",\"GLOBAL\",9)\nTHEN\nRESPONSE #100\nPlayMovie(\"NOMOVIE\")\nEND",
         "(script GAME)", "names the movie \"NOMOVIE\"", 4},
        {"dialogues/INNKEEP.dialogue",
         "state extra\n  say \"Here.\"\n  reply \"Thanks.\"\n    do CreateItem(\"NOSUCH\",0,0,0)\n    end",
         "(dialogue INNKEEP)", "names the item \"NOSUCH\"", 3},
        {"dialogues/INNKEEP.dialogue",
         "state extra\n  say \"Here.\"\n  reply \"Show us.\"\n    do StartStore(\"NOSHOP\",LastTalkedToBy)\n    end",
         "(dialogue INNKEEP)", "names the store \"NOSHOP\"", 3},
        {"dialogues/INNKEEP.dialogue",
         "state extra\n  say \"Here.\"\n  reply \"Thanks.\"\n    if PartyHasItem(\"NOSUCH\")\n    end",
         "(dialogue INNKEEP)", "names the item \"NOSUCH\"", 3},
    };
    for (const Case& c : cases) {
        SampleCopy copy;
        const int line = copy.LineCount(c.source) + 2 + c.lineOffset;
        AppendLine(copy.Sample() / c.source, c.line);
        MakerReport report;
        EXPECT_FALSE(copy.Build(report)) << c.line;
        EXPECT_TRUE(HasError(report, std::string(c.source) + ":" + std::to_string(line) + " " + c.referrer,
                             c.missing))
            << c.line << "\n"
            << report.ErrorText();
        EXPECT_FALSE(std::filesystem::exists(copy.Output()));
    }
}

TEST(SampleMaker, UnsafeNamesInSourcesAreRefusedWithFileAndLine) {
    struct Case {
        const char* source;
        const char* line;
        const char* name;
    };
    const Case cases[] = {
        {"areas/AR0100.area", "door ../UP at 1 1", "../UP"},
        {"areas/AR0100.area", "sound S at 1 1 play /etc/x", "/etc/x"},
        {"items/POTHEAL.item", "projectile a\\b", "a\\b"},
        {"creatures/RAT.creature", "dialogue C:RAT", "C:RAT"},
        {"art/icons.txt", "icon TOOLONGNAME potion 1 2 3", "TOOLONGNAME"},
        {"worldmap/WORLDMAP.worldmap", "area .. 1 1 \"Up\"", ".."},
    };
    for (const Case& c : cases) {
        SampleCopy copy;
        const int line = copy.LineCount(c.source) + 2;
        AppendLine(copy.Sample() / c.source, c.line);
        MakerReport report;
        EXPECT_FALSE(copy.Build(report)) << c.line;
        EXPECT_TRUE(HasError(report, std::string(c.source) + ":" + std::to_string(line) + ": ",
                             "\"" + std::string(c.name) + "\" is not a resource name"))
            << c.line << "\n"
            << report.ErrorText();
        EXPECT_FALSE(std::filesystem::exists(copy.Output()));
    }
}

TEST(SampleMaker, UnsafeSourceFilesAreRefused) {
    {
        SampleCopy copy;
        std::ofstream(copy.Sample() / "items" / "a..b.item") << "name \"x\"\n";
        MakerReport report;
        EXPECT_FALSE(copy.Build(report));
        EXPECT_TRUE(HasError(report, "items/a..b.item: ", "is not a resource name")) << report.ErrorText();
    }
    {
        SampleCopy copy;
        test::TempFolder outside;
        std::ofstream(outside / "secret.item") << "name \"x\"\n";
        std::filesystem::create_symlink(outside / "secret.item", copy.Sample() / "items" / "SECRET.item");
        MakerReport report;
        EXPECT_FALSE(copy.Build(report));
        EXPECT_TRUE(HasError(report, "items/SECRET.item: ", "is a link")) << report.ErrorText();
    }
}

TEST(SampleMaker, RefusesToOverwriteAFolderItDidNotMake) {
    SampleCopy copy;
    std::filesystem::create_directories(copy.Output());
    std::ofstream(copy.Output() / "notes.txt") << "mine";
    MakerReport report;
    EXPECT_FALSE(copy.Build(report));
    EXPECT_TRUE(HasError(report, copy.Output().string() + ": ", "is not a folder the maker made"))
        << report.ErrorText();
    EXPECT_EQ(test::FolderEntryNames(copy.Output()), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(ReadText(copy.Output() / "notes.txt"), "mine");
}

TEST(SampleMaker, AScriptThatDoesNotCompileIsNamedWithItsLine) {
    SampleCopy copy;
    const int line = copy.LineCount("scripts/AR0101.script") + 3;
    AppendLine(copy.Sample() / "scripts/AR0101.script",
               "IF\nNoSuchTrigger()\nTHEN\nRESPONSE #100\nNoAction()\nEND");
    MakerReport report;
    EXPECT_FALSE(copy.Build(report));
    EXPECT_TRUE(HasError(report, "scripts/AR0101.script:" + std::to_string(line) + ": ", ""))
        << report.ErrorText();
}

}  // namespace
}  // namespace wf::maker
