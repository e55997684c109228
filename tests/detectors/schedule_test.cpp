// The scheduled start's arithmetic: the countdown's shown form and the date and time corrections.

#include "detectors/schedule.h"

#include <gtest/gtest.h>

using namespace kestrova;
using namespace std::chrono_literals;

// CountdownLeft clamps the past to zero and rounds any part of a second up. 1 ms shows 0:00:01,
// 59.2 s becomes 60 s and so 0:01:00, and 3661 s is 1:01:01. CountdownLength goes the other way: 1
// h 2 min 3 s is 3723 s.
TEST(CountdownLeft, WholeSecondsRoundedUpWithMinutesAndHoursBorrowed) {
    const struct {
        std::chrono::milliseconds left;
        CountdownTime shown;
    } cases[] = {
        {-5s, {0, 0, 0}},   {0s, {0, 0, 0}},         {1ms, {0, 0, 1}},           {59s, {0, 0, 59}},
        {59200ms, {0, 1, 0}}, {3661s, {1, 1, 1}}, {86399s, {23, 59, 59}},
    };
    for (const auto& each : cases) {
        const CountdownTime shown = CountdownLeft(each.left);
        EXPECT_EQ(shown, each.shown) << each.left.count() << " ms: " << shown.hours << ":" << shown.minutes << ":" << shown.seconds;
    }
    EXPECT_EQ(CountdownLength({1, 2, 3}), 3723s);
}

// With now at 10:30:15 on 15 May 2024, a field earlier than now is brought up to now's value.
// Later fields are corrected only while the target so far equals now. Day 10 becomes 15, and then
// 9:00:00 becomes 10:30:15. 9:45 becomes 10:45, because 45 is already past 30. Another year,
// another day and month 0 are left alone, and the day is not checked against its month.
TEST(CorrectedTarget, ADateOrTimeInThePastComesForwardFieldByField) {
    const QDateTime now(QDate(2024, 5, 15), QTime(10, 30, 15));
    const struct {
        const char* what;
        ScheduleTarget chosen, corrected;
    } cases[] = {
        {"an earlier month of this year", {2024, 3, 20, 12, 0, 0}, {2024, 5, 20, 12, 0, 0}},
        {"an earlier day of this month, then the time", {2024, 5, 10, 9, 0, 0}, {2024, 5, 15, 10, 30, 15}},
        {"an earlier hour keeps its later minute", {2024, 5, 15, 9, 45, 0}, {2024, 5, 15, 10, 45, 0}},
        {"an earlier second of this minute", {2024, 5, 15, 10, 30, 10}, {2024, 5, 15, 10, 30, 15}},
        {"a later time today", {2024, 5, 15, 11, 0, 0}, {2024, 5, 15, 11, 0, 0}},
        {"another year", {2025, 1, 1, 0, 0, 0}, {2025, 1, 1, 0, 0, 0}},
        {"another day: the time is not touched", {2024, 5, 16, 1, 0, 0}, {2024, 5, 16, 1, 0, 0}},
        {"31 February becomes 31 May", {2024, 2, 31, 8, 0, 0}, {2024, 5, 31, 8, 0, 0}},
        {"no month selected", {2024, 0, 3, 8, 0, 0}, {2024, 0, 3, 8, 0, 0}},
    };
    for (const auto& each : cases) EXPECT_EQ(CorrectedTarget(each.chosen, now), each.corrected) << each.what;
}

// 2024 is a leap year, so 29 February exists. 29 February 2023, 31 April and month 0 all give an
// invalid QDateTime.
TEST(TargetMoment, ADateThatDoesNotExistNamesNoMoment) {
    EXPECT_EQ(TargetMoment({2024, 2, 29, 23, 59, 59}), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)));
    EXPECT_FALSE(TargetMoment({2023, 2, 29, 0, 0, 0}).isValid());
    EXPECT_FALSE(TargetMoment({2024, 4, 31, 0, 0, 0}).isValid());
    EXPECT_FALSE(TargetMoment({2024, 0, 1, 0, 0, 0}).isValid());
}
