/*
 * Converts the time left into the countdown spinners' hours, minutes and seconds and back. Pulls a
 * chosen date and time forward so that it is not earlier than now, and builds the moment the
 * target names.
 */
#include "schedule.h"

namespace kestrova {

CountdownTime CountdownLeft(std::chrono::milliseconds left) {
    if (left <= std::chrono::milliseconds::zero()) return {};
    // Example of rounding up: 3599.001 s becomes 3600 s, which reads 1:0:0.
    const long long seconds = std::chrono::ceil<std::chrono::seconds>(left).count();
    return {int(seconds / 3600), int(seconds % 3600 / 60), int(seconds % 60)};
}

std::chrono::seconds CountdownLength(const CountdownTime& time) {
    return std::chrono::hours(time.hours) + std::chrono::minutes(time.minutes) + std::chrono::seconds(time.seconds);
}

ScheduleTarget CorrectedTarget(ScheduleTarget target, const QDateTime& now) {
    const QDate today = now.date();
    const QTime clock = now.time();
    if (target.year == today.year()) {
        if (target.month != 0 && target.month < today.month()) target.month = today.month();
        if (target.day != 0 && target.month == today.month() && target.day < today.day()) target.day = today.day();
    }
    // The time correction applies only when the date is today. Any other date, including a past
    // year or one whose month or day is still 0, is returned with just the date correction.
    if (target.year != today.year() || target.month != today.month() || target.day != today.day()) return target;
    if (target.hour < clock.hour()) target.hour = clock.hour();
    if (target.hour == clock.hour()) {
        if (target.minute < clock.minute()) target.minute = clock.minute();
        if (target.minute == clock.minute() && target.second < clock.second()) target.second = clock.second();
    }
    return target;
}

QDateTime TargetMoment(const ScheduleTarget& target) {
    const QDate date(target.year, target.month, target.day);
    const QTime time(target.hour, target.minute, target.second);
    // QDate and QTime reject a month or day of 0 and any out-of-range field, so a target with
    // nothing selected gives an invalid moment.
    if (!date.isValid() || !time.isValid()) return {};
    return QDateTime(date, time);
}

}  // namespace kestrova
