// The date-time picker: its value, its texts in the user's locale and its change notice.
#include "controls_test_support.h"
#include "platform/win/afx/afx_common_controls.h"
#include "zln/foundation/system/locale_record.h"

namespace zln::win::testing {
namespace {

// Checks date-time pickers against a calendar clock and a locale that each test controls. The
// fixture sets the clock to 14 December 2026, 10:30:15, and puts the user's locale back
// afterwards, since a test may replace it. The tests set values through messages or the
// CDateTimeCtrl wrapper, and let the scripted user act through queued actions that take effect in
// run_script. What the picker reports then shows in its text, its value and the notification codes
// the base fixture collects.
SYSTEMTIME at(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    SYSTEMTIME t;
    t.wYear = year, t.wMonth = month, t.wDay = day, t.wHour = hour, t.wMinute = minute, t.wSecond = second;
    return t;
}

// Compares the six fields that at() fills; a weekday has to be checked apart, as the first test
// does.
bool same_time(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}

class DateTimePickerTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        saved_locale = zln::user_locale();
        // Must follow the base SetUp, which clears the calendar clock.
        set_calendar_clock(at(2026, 12, 14, 10, 30, 15));
    }
    void TearDown() override {
        zln::set_user_locale(saved_locale);
        ControlsTest::TearDown();
    }
    HWND make_picker(DWORD style) { return make_control(DATETIMEPICK_CLASS, style, {10, 10, 200, 32}); }
    zln::locale_record saved_locale;
};

TEST_F(DateTimePickerTest, ANewPickerShowsTheCalendarClocksLocalTime) {
    // Two seconds pass before the picker is made, so it must show 10:30:17 and not the 10:30:15
    // the clock was set to.
    advance_time(2000);
    HWND picker = make_picker(DTS_SHORTDATEFORMAT);
    SYSTEMTIME t{};
    EXPECT_EQ(static_cast<LRESULT>(GDT_VALID), SendMessage(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t)));
    EXPECT_TRUE(same_time(at(2026, 12, 14, 10, 30, 17), t));
    EXPECT_EQ(1, t.wDayOfWeek);  // a Monday
}

TEST_F(DateTimePickerTest, LongDatesAndTimesFollowTheLocaleRecord) {
    // Only the time format of this record is changed below, so the English dates expected in the
    // table rest on the record's defaults.
    zln::locale_record english;
    zln::locale_record german;
    german.short_date_format = "%d.%m.%Y";
    german.long_date_format = "%A, %-d. %B %Y";
    german.time_format = "%H:%M:%S";
    german.month_names = {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November", "Dezember"};
    german.day_names = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
    english.time_format = "%I:%M:%S %p";
    struct row {
        const zln::locale_record* record;
        std::string long_date, short_date, time;
    };
    for (const row& r : {row{&english, "Monday, December 14, 2026", "12/14/2026", "10:30:15 AM"},
                         row{&german, "Montag, 14. Dezember 2026", "14.12.2026", "10:30:15"}}) {
        // Set before the pickers are made, so each is created and read under the row's locale.
        zln::set_user_locale(*r.record);
        EXPECT_EQ(r.long_date, picker_text(make_picker(DTS_LONGDATEFORMAT)));
        EXPECT_EQ(r.short_date, picker_text(make_picker(DTS_SHORTDATEFORMAT)));
        EXPECT_EQ(r.time, picker_text(make_picker(DTS_TIMEFORMAT)));
    }
}

TEST_F(DateTimePickerTest, SetTimeIsSilentAndAUsersChangeIsTold) {
    HWND picker = make_picker(DTS_TIMEFORMAT);
    CDateTimeCtrl control;
    ASSERT_TRUE(control.Attach(picker));
    SYSTEMTIME evening = at(2026, 12, 14, 18, 5, 0);
    EXPECT_TRUE(control.SetTime(&evening));
    EXPECT_FALSE(control.SetTime(nullptr));  // no "none" without DTS_SHOWNONE
    SYSTEMTIME bad = at(2026, 2, 30, 0, 0, 0);
    EXPECT_FALSE(control.SetTime(&bad));
    EXPECT_TRUE(codes.empty());
    SYSTEMTIME told{};
    // Installed only after the silent calls were checked. The base hook records the code before it
    // calls this, so codes fills either way; here the time is copied out while the notification's
    // structure is at hand.
    on_notify = [&](NMHDR* h) -> std::optional<LRESULT> {
        if (h->code == DTN_DATETIMECHANGE) told = reinterpret_cast<NMDATETIMECHANGE*>(h)->st;
        return 0;
    };
    queue_set_picker(the_window(picker), at(2027, 1, 2, 7, 45, 30));
    run_script();
    EXPECT_EQ((std::vector<UINT>{DTN_DATETIMECHANGE}), codes);
    EXPECT_TRUE(same_time(at(2027, 1, 2, 7, 45, 30), told));
    EXPECT_TRUE(same_time(told, picker_value(picker)));
    // The up-down arrow steps the hour.
    RECT r;
    GetClientRect(picker, &r);
    // Four pixels in from the right edge and a quarter of the way down lies the upper arrow: the
    // hour goes from 7 to 8, with one more notification.
    queue_click_at(screen_of(picker, {r.right - 4, r.bottom / 4}));
    run_script();
    EXPECT_EQ(8, picker_value(picker).wHour);
    EXPECT_EQ(2u, codes.size());
    // The wrapper did not create the window, so it gives the handle up before it leaves scope.
    control.Detach();
}

TEST_F(DateTimePickerTest, NoneAndCustomFormats) {
    HWND picker = make_picker(DTS_SHOWNONE);
    SYSTEMTIME t{};
    ASSERT_TRUE(SendMessage(picker, DTM_SETSYSTEMTIME, GDT_NONE, 0));
    EXPECT_EQ(static_cast<LRESULT>(GDT_NONE), SendMessage(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t)));
    SYSTEMTIME day = at(2026, 3, 5, 9, 4, 0);
    SendMessage(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&day));
    // The quoted part is copied as it stands, giving the comma and space after the year. dd pads
    // the day to 05, while a single h leaves 9 unpadded on the 12-hour clock.
    SendMessage(picker, DTM_SETFORMATA, 0, reinterpret_cast<LPARAM>("ddd dd MMM yyyy', 'h:mm tt"));
    EXPECT_EQ("Thu 05 Mar 2026, 9:04 AM", picker_text(picker));
}

}  // namespace
}  // namespace zln::win::testing
