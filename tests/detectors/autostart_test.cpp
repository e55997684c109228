// The scheduled-start window on injected clocks, its timers driven through their tick handlers: the
// countdown against the monotonic clock, the date and time against the wall clock (late ticks,
// clocks set back), the corrections of a past target and the window following its owner.

#include "detectors/autostart.h"

#include "core/global_state.h"
#include "core/startup.h"

#include "kestrova_test.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>

using namespace kestrova;
using namespace std::chrono_literals;

namespace {

// The clocks are plain fields read through lambdas, so a test moves time by changing wall or
// steady before a tick. window is a QPointer, so it reads null once the window deletes itself, and
// a later delete then does nothing.
class AutostartTest : public test::KestrovaTest {
protected:
    void TearDown() override {
        delete window;
        KestrovaTest::TearDown();
    }
    void open() {
        // The window is parented to owner, which the minimize test relies on.
        window = new Autostart(&owner);
        window->wallClock = [this] { return wall; };
        window->steadyClock = [this] { return steady; };
        window->show();
        // Each window gets a fresh spy because open is called again after a test deletes the
        // previous window.
        fired = std::make_unique<QSignalSpy>(window.data(), &Autostart::fire);
    }
    template <typename T>
    T* control(const char* name) {
        T* widget = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Returns the three spinners as a tuple in hours, minutes, seconds order, ready to compare
    // with a case's expected values.
    std::tuple<int, int, int> spinners(const char* hours, const char* minutes, const char* seconds) {
        return {control<QSpinBox>(hours)->value(), control<QSpinBox>(minutes)->value(), control<QSpinBox>(seconds)->value()};
    }
    void setSpinners(const char* hours, const char* minutes, const char* seconds, std::tuple<int, int, int> values) {
        control<QSpinBox>(hours)->setValue(std::get<0>(values));
        control<QSpinBox>(minutes)->setValue(std::get<1>(values));
        control<QSpinBox>(seconds)->setValue(std::get<2>(values));
    }
    // One second of both clocks and the ticks of the running timers, the clock's first.
    void second() {
        // Both clocks move before any handler runs, so every tick sees the new second. A stopped
        // timer gets no tick here, just as it would get none from the event loop.
        wall = wall.addSecs(1);
        steady += 1s;
        window->CDTimer_Timer();
        if (window->tcountdown.isActive()) window->tcountdown_Timer();
        if (window->tdata.isActive()) window->tdata_Timer();
    }
    // A date and time schedule for today at the given time.
    void scheduleToday(std::tuple<int, int, int> time) {
        open();
        // Index 1 is the date and time tab, and index 0 is the countdown.
        control<QTabBar>("counttag")->setCurrentIndex(1);
        setSpinners("bh", "bm", "bs", time);
        control<QPushButton>("start")->click();
        ASSERT_TRUE(window->tdata.isActive());
    }

    QWidget owner;
    // The half second makes the firing moment visible, because every tick lands on a whole second
    // plus 500 ms.
    QDateTime wall{QDate(2024, 5, 15), QTime(10, 30, 15, 500)};
    std::chrono::steady_clock::time_point steady{};
    QPointer<Autostart> window;
    std::unique_ptr<QSignalSpy> fired;
};

}  // namespace

// Each case sets the wall clock back an hour before every tick and finds the first tick on which
// fire is recorded. A 3 s countdown fires at tick 3. One minute shows 0:0:59 after the first tick
// and fires at tick 60. Zero fires at the first tick.
TEST_F(AutostartTest, ACountdownFiresOnceInTheTickThatEndsIt) {
    const struct {
        std::tuple<int, int, int> countdown;
        int firingTick;
        std::tuple<int, int, int> afterFirstTick;
    } cases[] = {
        {{0, 0, 3}, 3, {0, 0, 2}},
        {{0, 1, 0}, 60, {0, 0, 59}},
        {{0, 0, 0}, 1, {0, 0, 0}},
    };
    for (const auto& each : cases) {
        open();
        setSpinners("chor", "cmin", "csec", each.countdown);
        control<QPushButton>("start")->click();
        // Starting stores the countdown in Vars, which the next open reads.
        EXPECT_EQ(std::make_tuple(int(Vars.AutostartHours), int(Vars.AutostartMinutes), int(Vars.AutostartSeconds)),
                  each.countdown);
        EXPECT_TRUE(window->tcountdown.isActive());
        EXPECT_FALSE(control<QPushButton>("start")->isVisible());
        EXPECT_FALSE(control<QTabBar>("counttag")->isEnabled());
        EXPECT_TRUE(control<QSpinBox>("csec")->isReadOnly());

        int firingTick = 0;
        // Seventy ticks are more than the longest case needs, and the loop ends at the firing
        // tick.
        for (int tick = 1; tick <= 70 && firingTick == 0; ++tick) {
            // The wall clock is set back meanwhile: the countdown does not care.
            wall = wall.addSecs(-3600);
            second();
            if (tick == 1) {
                EXPECT_EQ(spinners("chor", "cmin", "csec"), each.afterFirstTick);
            }
            if (!fired->isEmpty()) firingTick = tick;
        }
        EXPECT_EQ(firingTick, each.firingTick);
        EXPECT_FALSE(window->tcountdown.isActive());
        // A tick delivered by hand after the timer has stopped must not fire again.
        window->tcountdown_Timer();
        EXPECT_EQ(fired->size(), 1);
        delete window;
    }
}

TEST_F(AutostartTest, TheCountdownShownIsTheLastOneStartedOrTheStartDefault) {
    // SetStartDefaults makes the first countdown 0:0:10. The countdown started next is then what a
    // new window shows.
    SetStartDefaults();
    open();
    EXPECT_EQ(spinners("chor", "cmin", "csec"), std::make_tuple(0, 0, 10));
    setSpinners("chor", "cmin", "csec", {1, 2, 5});
    control<QPushButton>("start")->click();
    delete window;

    open();
    EXPECT_EQ(spinners("chor", "cmin", "csec"), std::make_tuple(1, 2, 5));
    delete window;

    // Values a parameters file may hold beyond the spinners' ranges are not taken.
    Vars.AutostartHours = 24;
    Vars.AutostartMinutes = 60;
    Vars.AutostartSeconds = 7;
    open();
    EXPECT_EQ(spinners("chor", "cmin", "csec"), std::make_tuple(0, 0, 7));
}

TEST_F(AutostartTest, ADateAndTimeFiresInTheTickAtTheTargetNotBefore) {
    // The wall clock starts at 10:30:15.500, so the target of 10:31:15 is reached after 60 ticks,
    // at 10:31:15.500. No earlier tick fires, and the following tick fires nothing more.
    scheduleToday({10, 31, 15});
    EXPECT_FALSE(control<QComboBox>("dia")->isEnabled());
    EXPECT_TRUE(control<QSpinBox>("bh")->isReadOnly());
    EXPECT_FALSE(control<QTabBar>("counttag")->isEnabled());
    while (wall.time() < QTime(10, 31, 15)) {
        EXPECT_TRUE(fired->isEmpty()) << wall.toString().toStdString();
        second();
    }
    EXPECT_EQ(wall.time(), QTime(10, 31, 15, 500));
    EXPECT_EQ(fired->size(), 1);
    second();
    EXPECT_EQ(fired->size(), 1);
}

TEST_F(AutostartTest, AWallClockSetBackWaitsAndOneSetPastTheTargetFires) {
    scheduleToday({10, 31, 15});
    // Set back to 09:30:15.500, the clock reaches only 09:32:15.500 after 120 ticks, still before
    // the target.
    wall = wall.addSecs(-3600);
    for (int i = 0; i < 120; ++i) second();
    EXPECT_TRUE(fired->isEmpty());
    EXPECT_EQ(spinners("bh", "bm", "bs"), std::make_tuple(10, 31, 15)) << "the corrections never move a target back";

    // Two hours later at once: the clock's corrections would move the hour on, the target stays reached.
    wall = QDateTime(wall.date(), QTime(12, 0, 0));
    // The tick after the jump sees 12:00:01, which is past 10:31:15, so fire is recorded once.
    second();
    EXPECT_EQ(fired->size(), 1);
}

TEST_F(AutostartTest, APastTimeOrDateChosenTodayComesForwardWithinATick) {
    open();
    // A new window proposes the current time without the half second as its target, along with the
    // current year, month and day. The day text carries a leading space.
    EXPECT_EQ(spinners("bh", "bm", "bs"), std::make_tuple(10, 30, 15)) << "the target starts at now";
    EXPECT_EQ(control<QComboBox>("ano")->currentText(), "2024");
    EXPECT_EQ(control<QComboBox>("mes")->currentText(), "May");
    EXPECT_EQ(control<QComboBox>("dia")->currentText(), " 15");

    // A single tick brings forward both an earlier time and a month before the current one. The
    // month returns to the current one, and the hour becomes 10 while 45 min 0 s stay as set.
    // Nothing fires because start was never clicked.
    setSpinners("bh", "bm", "bs", {9, 45, 0});
    control<QComboBox>("mes")->setCurrentIndex(1);
    second();
    EXPECT_EQ(control<QComboBox>("mes")->currentText(), "May");
    EXPECT_EQ(spinners("bh", "bm", "bs"), std::make_tuple(10, 45, 0));
    EXPECT_TRUE(fired->isEmpty());
}

TEST_F(AutostartTest, AMinimizedOwnerMinimizesTheRunningSchedule) {
    // Both schedules are far off, 10 s of countdown or 11:00:00 against about 10:30:17, so nothing
    // fires during the two ticks.
    for (const char* tab : {"countdown", "date and time"}) {
        owner.showNormal();
        open();
        const bool countdown = tab == std::string("countdown");
        control<QTabBar>("counttag")->setCurrentIndex(countdown ? 0 : 1);
        if (countdown) {
            setSpinners("chor", "cmin", "csec", {0, 0, 10});
        } else {
            setSpinners("bh", "bm", "bs", {11, 0, 0});
        }
        control<QPushButton>("start")->click();
        second();
        EXPECT_FALSE(window->isMinimized()) << tab;
        owner.showMinimized();
        // This second tick gives the running window its chance to follow the owner's new minimized
        // state.
        second();
        EXPECT_TRUE(window->isMinimized()) << tab;
        EXPECT_TRUE(fired->isEmpty()) << tab;
        delete window;
    }
}

TEST_F(AutostartTest, CancelClosesTheWindowAndStopsEverything) {
    open();
    // The clock timer runs from the moment the window opens, before any schedule is started.
    EXPECT_TRUE(window->CDTimer.isActive());
    control<QPushButton>("start")->click();
    ASSERT_TRUE(window->tcountdown.isActive());
    control<QPushButton>("CancelButton")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->CDTimer.isActive());
    EXPECT_FALSE(window->tcountdown.isActive());
    // Only once the posted deferred deletions have run does window read null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(fired->isEmpty());
}

TEST_F(AutostartTest, CaptionsListsAndClock) {
    open();
    QStringList tabs;
    for (int i = 0; i < control<QTabBar>("counttag")->count(); ++i) tabs << control<QTabBar>("counttag")->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"by Countdown", "by Date and Time"}));
    EXPECT_EQ(control<QPushButton>("start")->text(), "OK");
    EXPECT_EQ(control<QPushButton>("CancelButton")->text(), "Cancel");
    EXPECT_TRUE(control<QWidget>("countframe2")->isVisible()) << "the countdown first";
    EXPECT_FALSE(control<QWidget>("countframe1")->isVisible());
    control<QTabBar>("counttag")->setCurrentIndex(1);
    EXPECT_FALSE(control<QWidget>("countframe2")->isVisible());
    EXPECT_TRUE(control<QWidget>("countframe1")->isVisible());

    // The lists hold eleven years, twelve months by English name and 31 days, each day padded with
    // a leading space.
    auto* years = control<QComboBox>("ano");
    EXPECT_EQ(years->count(), 11);
    EXPECT_EQ(years->itemText(10), "2034");
    auto* months = control<QComboBox>("mes");
    EXPECT_EQ(months->count(), 12);
    EXPECT_EQ(months->itemText(0), "January");
    EXPECT_EQ(months->itemText(11), "December");
    auto* days = control<QComboBox>("dia");
    EXPECT_EQ(days->count(), 31);
    EXPECT_EQ(days->itemText(0), " 1");
    QStringList captions;
    for (const QLabel* label : window->findChildren<QLabel*>()) captions << label->text();
    // Each of these captions appears on two labels.
    for (const char* caption : {"Hour", "Minutes", "Seconds"}) EXPECT_EQ(captions.count(caption), 2) << caption;

    const QLocale locale = QLocale::system();
    // The expected text is built from the system locale's names, so it holds whatever locale the
    // test runs under.
    EXPECT_EQ(control<QLabel>("RealDate")->text(), locale.dayName(3) + ", 15 " + locale.monthName(5) + " 2024");
    EXPECT_TRUE(control<QLabel>("RealTime")->text().contains("10:30:15"));
    // The time label follows the wall clock on the next tick.
    second();
    EXPECT_TRUE(control<QLabel>("RealTime")->text().contains("10:30:16"));
}
