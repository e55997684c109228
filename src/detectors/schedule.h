#pragma once
// The scheduled start's arithmetic, apart from its window: the countdown shown from the time left,
// the corrections that keep a chosen date and time from lying in the past, and the moment they name.

#include <QDateTime>

#include <chrono>

namespace kestrova {

struct CountdownTime {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;

    bool operator==(const CountdownTime&) const = default;
};

// The spinners' form of the time left, in whole seconds rounded up (59.2 s left reads 0:1:0);
// nothing left reads 0:0:0.
CountdownTime CountdownLeft(std::chrono::milliseconds left);
std::chrono::seconds CountdownLength(const CountdownTime& time);

// A date and time as the window's lists and spinners hold it. month and day count from 1;
// 0 means nothing is selected.
struct ScheduleTarget {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const ScheduleTarget&) const = default;
};

// The date correction, then the time correction, against now: in the current year a month before
// the current one becomes the current month, then in the current month a day before today becomes
// today; for today an hour before now becomes the current hour, then in that hour a minute before
// now the current minute, then in that minute a second before now the current second.
ScheduleTarget CorrectedTarget(ScheduleTarget target, const QDateTime& now);

// The moment a target names; invalid for a date that does not exist (31 February).
QDateTime TargetMoment(const ScheduleTarget& target);

}  // namespace kestrova
