/*
 * Builds the time estimate from the start, the current time and the bar's position. The done
 * fraction is kept in fine steps, the total time is projected from it in proportion, and the
 * remaining time and the end follow from that total. The small helpers format dates, clock times
 * and durations.
 */
#include "util/widgets/SkinTimeText.h"

namespace {

constexpr qint64 kMsPerSecond = 1000;
constexpr qint64 kMsPerDay = 86400 * kMsPerSecond;
// The done fraction in 1/256 percent.
constexpr qint64 kDoneScale = 25600;

// "yyyy/mm/dd/w " with the weekday counted from Sunday = 1.
QString DateText(const QDate& date)
{
    // Qt counts Monday as 1 and Sunday as 7, so the remainder turns Sunday into 1 and Monday into
    // 2.
    return QString::asprintf("%04d/%02d/%02d/%02d ", date.year(), date.month(), date.day(), date.dayOfWeek() % 7 + 1);
}

QString ClockText(const QTime& time)
{
    return QString::asprintf("%02d:%02d:%02d", time.hour(), time.minute(), time.second());
}

// "[d:]hh:mm:ss - " of a duration; whole days only from one day on.
QString DurationText(qint64 ms)
{
    QString text;
    const qint64 days = ms / kMsPerDay;
    if (days != 0)
        text += QString::asprintf("%lld:", days);
    const qint64 seconds = ms / kMsPerSecond;
    // Hours wrap at 24 because whole days are already written: 90061000 ms gives "1:01:01:01 - ".
    text += QString::asprintf("%02lld:%02lld:%02lld - ", (seconds / 3600) % 24, (seconds / 60) % 60, seconds % 60);
    return text;
}

bool SameDay(const QDateTime& a, const QDateTime& b)
{
    return a.date() == b.date();
}

} // namespace

QString dz::util::BuildProgressTimeText(const QDateTime& start, const QDateTime& now, const SkinProgressRange& range,
                              int textMode)
{
    QString text = QStringLiteral(" ");
    if (textMode > 0)
        text += u'(';

    if (!SameDay(start, now))
        text += DateText(start.date());
    text += ClockText(start.time()) + QStringLiteral(" - ");

    // A clock set back during the job gives no negative times.
    const qint64 elapsed = std::max<qint64>(start.msecsTo(now), 0);
    text += DurationText(elapsed);

    // Position 25 of 0 to 100 gives 6400, which is 25%. With 300000 ms elapsed the total is
    // 1200000 ms, so 15 minutes remain.
    const qint64 done = static_cast<qint64>(range.Position() - range.Start()) * kDoneScale
                        / (range.Upper() - range.Lower());
    text += QString::asprintf("%lld%% / ", done / 256);
    text += QString::asprintf("%lld%% - ", 100 - done / 256);

    // With nothing done there is no rate to project from: the remaining time is zero and the end
    // is now.
    const qint64 total = done != 0 ? elapsed * kDoneScale / done : 0;
    const qint64 remaining = done != 0 ? total - elapsed : 0;
    text += DurationText(std::max<qint64>(remaining, 0));

    const QDateTime end = done != 0 ? start.addMSecs(total) : now;
    if (!SameDay(end, now))
        text += DateText(end.date());
    text += ClockText(end.time());

    if (textMode > 0)
        text += u')';
    return text;
}
