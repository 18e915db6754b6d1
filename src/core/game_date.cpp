// The date text: a time of the game clock as calendar tokens (minute, hour,
// day, month, year, month name, date phrase) and the time since the start,
// filled into a text of the string table.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/application.h"
#include "core/game_clock.h"
#include "engine/diagnostics.h"
#include "resources/rule_constants.h"

namespace wf {
namespace {

// Joins the days and the hours of the long form (around the joining word)
// and of the short form.
constexpr std::string_view DurationJoinBefore = " ";
constexpr std::string_view DurationJoinAfter = " ";
constexpr std::string_view ShortDurationJoin = " ";

std::string NumberText(std::uint64_t number) {
    return std::to_string(number);
}

std::string MonthRowName(std::size_t month) {
    return std::to_string(month);
}

void SetToken(StringTable& strings, std::string_view key, std::string_view value) {
    strings.GetTokens().ValueAt(key) = value;
}

// The months of the calendar: the day count of rows 0, 1, ... up to the
// first that has no days. A table has at most as many months as rows (a
// default cell with a number must not make the walk endless).
std::vector<std::uint32_t> ReadMonths(const TextTable& months) {
    std::vector<std::uint32_t> counts;
    const auto rows = static_cast<std::size_t>(std::max<std::int16_t>(months.GetRowCount(), 0));
    while (counts.size() < rows) {
        const std::int32_t days = months.GetInt(MonthDaysKey, MonthRowName(counts.size()));
        if (days <= 0) {
            break;
        }
        counts.push_back(static_cast<std::uint32_t>(days));
    }
    return counts;
}

}  // namespace

void FormatGameDate(std::uint32_t time, std::int32_t textId, std::string& out) {
    out.clear();
    if (theApp == nullptr || theApp->world == nullptr) {
        return;
    }
    const World& world = *theApp->world;
    StringTable& strings = theApp->stringTable;

    const std::vector<std::uint32_t> months = ReadMonths(world.MonthTable);
    std::uint64_t daysPerYear = 0;
    for (const std::uint32_t days : months) {
        daysPerYear += days;
    }
    WF_ASSERT_MSG(!months.empty() && daysPerYear != 0, "the calendar has no months");

    const TextTable& calendar = world.CalendarTable;
    const std::int32_t startYear = calendar.GetInt(ValueColumn, CalendarKey2);
    const auto startOffset = static_cast<std::uint32_t>(calendar.GetInt(ValueColumn, CalendarKey1));
    const StringId ordinaryDateText = calendar.GetInt(ValueColumn, CalendarKey3);
    const StringId oneDayMonthDateText = calendar.GetInt(ValueColumn, CalendarKey4);

    // The calendar time; the offset wraps like the clock.
    const std::uint32_t c = time + startOffset * TicksPerSecond;
    const auto days = static_cast<std::uint16_t>(c / TicksPerDay);
    const auto hour =
        static_cast<std::uint8_t>(c % TicksPerDay / TicksPerSecond / SecondsPerMinute / MinutesPerHour);
    const auto minute = static_cast<std::uint8_t>(c % TicksPerHour / TicksPerSecond / SecondsPerMinute);

    // A calendar without days has no year to divide by: the date is the
    // first day of the start year.
    std::size_t month = 0;
    std::uint64_t dayOfMonth = 0;
    std::uint32_t monthDays = 0;
    std::int64_t year = startYear;
    if (daysPerYear != 0) {
        dayOfMonth = days % daysPerYear;
        while (month < months.size() && dayOfMonth >= months[month]) {
            dayOfMonth -= months[month];
            ++month;
        }
        // The day of the year is below the sum of the months, so the walk
        // always stops in a month.
        if (month == months.size()) {
            ReportAssertion(__LINE__, __FILE__, "month < monthCount",
                            "the month walk ran past the last month");
            month = months.size() - 1;
            dayOfMonth = 0;
        }
        monthDays = months[month];
        year = static_cast<std::int64_t>(c / TicksPerDay / daysPerYear) + startYear;
    }

    const auto elapsedDays = static_cast<std::uint16_t>(time / TicksPerDay);
    SetToken(strings, MinuteTokenKey, NumberText(minute));
    SetToken(strings, HourTokenKey, NumberText(hour));
    SetToken(strings, DayTokenKey, NumberText(dayOfMonth + 1));
    SetToken(strings, MonthTokenKey, NumberText(month + 1));
    SetToken(strings, YearTokenKey, std::to_string(year));
    SetToken(strings, MonthNameTokenKey,
             theApp->GetText(world.MonthTable.GetInt(MonthTextKey, MonthRowName(month))));
    SetToken(strings, GameDayTokenKey, NumberText(static_cast<std::uint16_t>(elapsedDays + 1)));
    SetToken(strings, DaysElapsedTokenKey, NumberText(elapsedDays));
    SetToken(strings, DateTextTokenKey,
             theApp->GetText(monthDays == 1 ? oneDayMonthDateText : ordinaryDateText));

    const auto elapsedHours =
        static_cast<std::uint8_t>(time % TicksPerDay / TicksPerSecond / SecondsPerMinute / MinutesPerHour);
    std::string longText;
    std::string shortText;
    if (elapsedDays > 0) {
        const std::string daysText = theApp->GetText(elapsedDays > 1 ? DaysTextId : OneDayTextId);
        longText += daysText;
        shortText += daysText;
        longText += DurationJoinBefore;
        longText += theApp->GetText(DurationJoinTextId);
        longText += DurationJoinAfter;
        shortText += ShortDurationJoin;
    }
    const std::string hoursText = theApp->GetText(elapsedHours == 1 ? OneHourTextId : HoursTextId);
    longText += hoursText;
    shortText += hoursText;
    SetToken(strings, DurationTokenKey, longText);
    SetToken(strings, ShortDurationTokenKey, shortText);

    out = theApp->GetText(textId);
}

}  // namespace wf
