/*
 * Formats game times with FormatGameDate over small calendars and compares the whole text, so that
 * the date, the plain numbers and the time since the start are checked together. The fixture opens
 * the texts from memory, writes month and calendar tables into a folder and loads them into the
 * world's tables through its own resource manager. A test that wants a calendar has to load both
 * tables before it calls Format. Times are passed in as ticks, and the world's clock is not set.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_clock.h"
#include "core/time_units.h"
#include "core/world_test_fixture.h"
#include "engine/resource_manager.h"
#include "engine/resource_types.h"
#include "resources/resource_factory.h"
#include "resources/rule_constants.h"
#include "support/resource_folder_builder.h"
#include "support/text_files.h"

namespace wf::test {
namespace {

constexpr std::uint32_t Day = GameClock::TicksPerDay;
constexpr std::uint32_t Hour = GameClock::TicksPerHour;
// A calendar minute is 75 ticks, as a day of 108000 ticks has 1440 of them. That is five seconds
// at 15 ticks a second.
constexpr std::uint32_t Minute = TicksPerSecond * SecondsPerMinute;

// The text every case formats: the date phrase, then the numbers and the
// time since the start, apart.
constexpr StringId DateTextId = 9200;
constexpr StringId OrdinaryDateTextId = 9100;
// Chosen over the ordinary phrase when the month has a single day, where a day number would be
// pointless.
constexpr StringId OneDayDateTextId = 9101;

class GameDateTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        ResourceFactory::Install(manager_);
        manager_.AddFolder(folder_.Path(), 0);
        SetActiveResourceManager(&manager_);
        OpenTexts();
    }
    void TearDown() override {
        // The world's tables hold resources of the manager, which goes first.
        App().world.reset();
        // The active manager is a pointer to a member of this fixture, so it is cleared before
        // that member is destroyed.
        SetActiveResourceManager(nullptr);
        WorldFixture::TearDown();
    }

    // Writes a text table (line ends taking turns from table to table, no
    // final line break) and loads it into the world's table.
    void Table(TextTable& table, std::string_view name, std::string_view defaultValue,
               const std::vector<std::string>& rows, std::string_view columns) {
        // The default cell comes before the column names. A row begins with its label: "0 30 9000"
        // is row 0 with DAYS 30 and NAME_TEXT 9000.
        std::vector<std::string> lines = {"WAYFARER TABLE", std::string(defaultValue), std::string(columns)};
        lines.insert(lines.end(), rows.begin(), rows.end());
        const LineEnd lineEnd = AllLineEnds[tablesWritten_++ % 3];
        // A failed assertion returns from this method alone, and the calling test goes on.
        ASSERT_FALSE(folder_.Write(name, ResourceType::TextTable, JoinLines(lines, lineEnd, false)).empty());
        // Comes between writing and loading so that the load finds the new file, also when a later
        // case writes a table of the same name.
        manager_.GetIndex().Refresh();
        table.Load(ResourceName(std::string(name)));
    }
    void Months(const std::vector<std::string>& rows, std::string_view defaultValue = "0") {
        Table(GetWorld().MonthTable, MonthTableName, defaultValue, rows, "DAYS NAME_TEXT");
    }
    // The offset is in seconds of 15 ticks and may be negative. The start year belongs to calendar
    // day 0, before the offset is added.
    void Calendar(std::int32_t startSeconds, std::int32_t startYear) {
        Table(GetWorld().CalendarTable, CalendarTableName, "0",
              {"START_SECONDS " + std::to_string(startSeconds), "START_YEAR " + std::to_string(startYear),
               "DATE_TEXT " + std::to_string(OrdinaryDateTextId),
               "ONE_DAY_DATE_TEXT " + std::to_string(OneDayDateTextId)},
              "VALUE");
    }
    // A year of 60 days: Frost (30 days), the one-day Feast, Thaw (29 days).
    void SixtyDayYear() {
        Months({"0 30 9000", "1 1 9001", "2 29 9002"});
        Calendar(0, 1300);
    }

    std::string Format(std::uint32_t time) {
        // The old content would show if the text were appended instead of replaced.
        std::string out = "stale";
        FormatGameDate(time, DateTextId, out);
        return out;
    }

    // Members are destroyed in reverse order, so the manager goes before the folder it was given.
    ResourceFolderBuilder folder_;
    ResourceManager manager_;

private:
    void OpenTexts() {
        // The formatter looks up 10697 to 10701 itself for the durations, with 10699 as the
        // joining word of the long form. Text 10700 has no number in it, which is why the expected
        // durations read "29 days and hours".
        const std::vector<std::string> lines = {
            "WAYFARER TEXTS 1",
            "9000 Frost",
            "9001 Feast",
            "9002 Thaw",
            "9100 <DAY> <MONTHNAME>",
            "9101 feast of <MONTHNAME>",
            "9200 <DATE>|<DAY>.<MONTH>.<YEAR> "
            "<HOUR>:<MINUTE>|<GAMEDAY>/<GAMEDAYS>|<DURATION>|<DURATION_SHORT>",
            "10697 <GAMEDAYS> days",
            "10698 one day",
            "10699 and",
            "10700 hours",
            "10701 one hour",
        };
        const std::string file = JoinLines(lines, LineEnd::LF);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
        ASSERT_TRUE(App().stringTable.OpenFromMemory({bytes, file.size()}, "date texts", 0, 0, true));
    }

    int tablesWritten_ = 0;
};

// At the end of time 39768 days have passed: 662 years of 60 days and 48 days more, so the year is
// 1962. Taking off Frost's 30 and the Feast leaves 17, the 18th of Thaw. The remaining 23295 ticks
// are 5 hours and 10 minutes.
TEST_F(GameDateTest, DateTextOverTheCalendar) {
    SixtyDayYear();
    struct Case {
        const char* name;
        std::uint32_t time;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"the start", 0, "1 Frost|1.1.1300 0:0|1/0|hours|hours"},
        {"hour and minute", 13 * Hour + 7 * Minute + 74, "1 Frost|1.1.1300 13:7|1/0|hours|hours"},
        {"last minute of the day", Day - 1, "1 Frost|1.1.1300 23:59|1/0|hours|hours"},
        {"one hour in", Hour, "1 Frost|1.1.1300 1:0|1/0|one hour|one hour"},
        {"the next day", Day + Hour, "2 Frost|2.1.1300 1:0|2/1|one day and one hour|one day one hour"},
        {"the last day of the first month", 29 * Day,
         "30 Frost|30.1.1300 0:0|30/29|29 days and hours|29 days hours"},
        {"the month of one day", 30 * Day + 2 * Hour,
         "feast of Feast|1.2.1300 2:0|31/30|30 days and hours|30 days hours"},
        {"the month after it", 31 * Day, "1 Thaw|1.3.1300 0:0|32/31|31 days and hours|31 days hours"},
        {"the last day of the year", 59 * Day, "29 Thaw|29.3.1300 0:0|60/59|59 days and hours|59 days hours"},
        {"the next year", 60 * Day, "1 Frost|1.1.1301 0:0|61/60|60 days and hours|60 days hours"},
        {"the end of time", 0xFFFFFFFFu,
         "18 Thaw|18.3.1962 5:10|39769/39768|39768 days and hours|39768 days hours"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Format(c.time), c.text) << c.name;
    }
    EXPECT_EQ(CountReports(ReportKind::Assertion), 0);
}

// The offset is 216300 seconds or 3244500 ticks, which is 30 days and one hour, so time 0 already
// falls on the Feast at 1:00.
TEST_F(GameDateTest, StartOffsetMovesTheCalendarButNotTheTimeSinceTheStart) {
    Months({"0 30 9000", "1 1 9001", "2 29 9002"});
    // Thirty days of 7200 seconds and an hour of 300 seconds.
    Calendar(30 * 7200 + 300, 1300);
    EXPECT_EQ(Format(0), "feast of Feast|1.2.1300 1:0|1/0|hours|hours");
    EXPECT_EQ(Format(Day), "1 Thaw|1.3.1300 1:0|2/1|one day and hours|one day hours");
}

// Offset and time are added in 32 bits. An offset of -1 second is -15 ticks, so time 15 gives
// calendar tick 0, while time 0 gives a tick 15 below the wrap, on the last day at 5:10.
TEST_F(GameDateTest, CalendarTimeWrapsWithTheThirtyTwoBitTime) {
    Months({"0 30 9000", "1 1 9001", "2 29 9002"});
    struct Case {
        const char* name;
        std::int32_t startSeconds;
        std::uint32_t time;
        const char* text;
    };
    const std::vector<Case> cases = {
        // One second past the end of the 32-bit time is its tick 14: the
        // calendar starts again while the time since the start does not.
        {"an offset past the end of time", 1, 0xFFFFFFFFu,
         "1 Frost|1.1.1300 0:0|39769/39768|39768 days and hours|39768 days hours"},
        // A negative offset counts back from the end of the 32-bit time.
        {"a negative offset", -1, 15, "1 Frost|1.1.1300 0:0|1/0|hours|hours"},
        {"a negative offset at the start", -1, 0, "18 Thaw|18.3.1962 5:10|1/0|hours|hours"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calendar(c.startSeconds, 1300);
        EXPECT_EQ(Format(c.time), c.text);
    }
    EXPECT_EQ(CountReports(ReportKind::Assertion), 0);
}

// If the first month has no positive day count, the date stays on day 1 of that month and the
// start year, even when a later month has days. The hour and the time since the start are still
// right, and one assertion is reported.
TEST_F(GameDateTest, CalendarWithoutDaysIsReportedAndDividesNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> months;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"first month without days",
         {"0 0 9000", "1 30 9001"},
         "1 Frost|1.1.1300 1:0|6/5|5 days and one hour|5 days one hour"},
        {"a negative day count",
         {"0 -5 9002"},
         "1 Thaw|1.1.1300 1:0|6/5|5 days and one hour|5 days one hour"},
        {"no rows", {}, "1 |1.1.1300 1:0|6/5|5 days and one hour|5 days one hour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reports pile up over the cases, so they are cleared for the count of one to hold in
        // each.
        reports_.clear();
        Months(c.months);
        Calendar(0, 1300);
        EXPECT_EQ(Format(5 * Day + Hour), c.text);
        EXPECT_EQ(CountReports(ReportKind::Assertion), 1);
    }
}

// Neither table is loaded here, so there is no date phrase to look up and that part of the text is
// empty.
TEST_F(GameDateTest, MissingCalendarTablesGiveTheStartOfYearZero) {
    EXPECT_EQ(Format(Day), "|1.1.0 0:0|2/1|one day and hours|one day hours");
    EXPECT_EQ(CountReports(ReportKind::Assertion), 1);
}

// The year has 10 + 5 = 15 days, so day 15 opens year 8. If the default 30 were read as a third
// month, it would still be year 7.
TEST_F(GameDateTest, NumberAsTheDefaultCellEndsAtTheLastRow) {
    // Rows past the table read the default; the months end with the rows.
    Months({"0 10 9000", "1 5 9001"}, "30");
    Calendar(0, 7);
    EXPECT_EQ(Format(12 * Day), "3 Feast|3.2.7 0:0|13/12|12 days and hours|12 days hours");
    EXPECT_EQ(Format(15 * Day), "1 Frost|1.1.8 0:0|16/15|15 days and hours|15 days hours");
}

}  // namespace
}  // namespace wf::test
