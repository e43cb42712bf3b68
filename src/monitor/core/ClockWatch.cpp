/*
 * Watches the clock's quality and its steps and reports them to the clock file, the log, the
 * view's panel and the attached feeds, all built from the one record FStatus. Start takes a first
 * reading, sets the step baseline and enables the timer. On each tick the timer checks for a step,
 * reads the quality again, writes an event line when the state changes, and closes each hour with
 * the link-delay figures. ReadingStamped runs per reading, adding the delay since FPacketReadUs
 * and checking for a step.
 */
#include "ClockWatch.h"

#include "Clock.h"
#include "ClockFile.h"
#include "ClockStatusText.h"
#include "FormatSettings.h"
#include "NumberFormat.h"
#include "PublishFeed.h"
#include "TextFile.h"
#include "WriteLog.h"

namespace {

std::string Ms(double ms) {
    return FormatFloat("0.000", ms, MachineFormat());
}

std::string SignedMs(double ms) {
    return (ms > 0 ? "+" : "") + Ms(ms);
}

} // namespace

TClockWatch::TClockWatch(TClockQualitySource& source, const TMonitorSettings& settings,
                         TMonitorView& view, TTimerFactory& timers)
    : FSource(source), FSettings(settings), FView(view) {
    FTimer = timers.CreateTimer(QualityIntervalMs, [this] { tmrClockQualityTimer(); });
    // The timer is created disabled, so no quality tick comes before Start.
    FTimer->SetEnabled(false);
}

TClockWatch::~TClockWatch() = default;

void TClockWatch::Start() {
    FStarted = true;
    ReadQuality();
    // Setting FHour here makes the first hourly line come at the next change of hour, not on the
    // first tick.
    FHour = HourNow();
    // The first Check only sets the baseline offset and returns 0.
    FStepCheck.Check(Clock().UtcUs(), Clock().MonotonicUs());
    WriteLine("start", nullptr, nullptr);
    // An unsynchronised start is in the clock file and the status bar; the log tells of
    // losing and regaining it.
    const TClockQuality& q = FStatus.Quality;
    if (!q.Readable)
        Log("Clock quality cannot be read (" + q.Error +
            "); the clock file records the time stamps without it.");
    ShowPanel();
    Publish();
    FTimer->SetEnabled(true);
}

void TClockWatch::Stop() {
    if (!FStarted)
        return;
    FStarted = false;
    FTimer->SetEnabled(false);
    // The stop line carries the figures since the last hourly line cleared them.
    FStatus.LinkDelay = FLinkDelay.Figures();
    WriteLine("stop", nullptr, &FStatus.LinkDelay);
    Publish();
}

void TClockWatch::SetPublishFeed(TPublishFeed* feed, TPublishSlot slot) {
    FFeeds[slot] = feed;
    // A feed attached while running gets the current status at once; otherwise it waits for the
    // next Publish.
    if (FStarted && feed)
        feed->ClockStatus(ClockStatusJson(FStatus));
}

void TClockWatch::ReadingStamped() {
    const TClock& clock = Clock();
    const int64_t monotonicUs = clock.MonotonicUs();
    // 0 means no packet read time is pending, so each pending time adds at most one delay.
    if (FPacketReadUs != 0) {
        FLinkDelay.Add(monotonicUs - FPacketReadUs);
        FPacketReadUs = 0;
    }
    CheckStep(clock.UtcUs(), monotonicUs);
}

void TClockWatch::CheckStep(int64_t wallUs, int64_t monotonicUs) {
    if (FStepCheck.Check(wallUs, monotonicUs) == 0)
        return;
    // Rare: read again, with the monotonic clock on both sides of the wall clock, until the
    // two are read within a millisecond of each other.
    const TClock& clock = Clock();
    int64_t wall = 0, before = 0;
    // Up to five tries; after that the last pair is used even if they were read further apart.
    for (int attempt = 0; attempt < 5; ++attempt) {
        before = clock.MonotonicUs();
        wall = clock.UtcUs();
        if (clock.MonotonicUs() - before <= 1000)
            break;
    }
    // before is the monotonic time taken just ahead of the wall reading. Confirm compares it
    // against the offset before the suspect check and resets the baseline either way.
    const int64_t jumpUs = FStepCheck.Confirm(wall, before);
    if (jumpUs == 0)
        return;
    // For example, a jumpUs of -250000 gives -250.000 ms, and a positive jump is logged with a
    // leading '+'.
    const double stepMs = static_cast<double>(jumpUs) / 1000.0;
    FStatus.Stepped = true;
    FStatus.LastStepMs = stepMs;
    FStatus.LastStepUtc = Clock().NowUTC();
    Log("Clock step: the wall clock jumped " + SignedMs(stepMs) +
        " ms against the monotonic clock; readings keep the stamps they were given, so times "
        "across the step do not compare.");
    WriteLine("step", &stepMs, nullptr);
    Publish();
}

void TClockWatch::tmrClockQualityTimer() {
    const TClock& clock = Clock();
    CheckStep(clock.UtcUs(), clock.MonotonicUs());
    // Copied, because ReadQuality overwrites FStatus.Quality.
    const TClockQuality before = FStatus.Quality;
    ReadQuality();
    const TClockQuality& now = FStatus.Quality;
    if (!now.SameState(before)) {
        // When several things change, the later test wins: a change of synchronisation is written
        // as "regained" or "lost" even if readability or PPS changed too, and "pps" remains only
        // when neither of the others changed.
        std::string event = "pps";
        if (now.Readable != before.Readable) {
            event = now.Readable ? "readable" : "unreadable";
            if (!now.Readable)
                Log("Clock quality cannot be read (" + now.Error + ").");
        }
        if (now.Synchronised != before.Synchronised) {
            event = now.Synchronised ? "regained" : "lost";
            Log(now.Synchronised ? "Clock synchronisation regained: estimated error " +
                                       Ms(now.EstimatedErrorMs) + " ms, maximum error " +
                                       Ms(now.MaximumErrorMs) + " ms."
                                 : "Clock synchronisation lost: no time source disciplines the "
                                   "system clock any more, so the time stamps may drift.");
        }
        WriteLine(event, nullptr, nullptr);
        ShowPanel();
        Publish();
    }
    const int hour = HourNow();
    // The hour follows the clock chosen by FUseUTC and is checked only on the timer, so the hourly
    // line comes at the first tick of the new hour.
    if (hour != FHour) {
        FHour = hour;
        FStatus.LinkDelay = FLinkDelay.Figures();
        // Cleared after the figures are taken, so each hourly line covers only its own hour.
        FLinkDelay.Clear();
        WriteLine("hour", nullptr, &FStatus.LinkDelay);
        Publish();
    }
}

void TClockWatch::ReadQuality() {
    FStatus.Quality = FSource.Read();
    FStatus.QualityReadUtc = Clock().NowUTC();
}

int TClockWatch::HourNow() const {
    return DecodeDateTime(CurrentTime(FSettings.FUseUTC)).Hour;
}

void TClockWatch::WriteLine(const std::string& event, const double* stepMs,
                            const TLinkDelayFigures* linkDelay) {
    // With recording off nothing is written, but logging and publishing go on.
    if (FSettings.FRecordingOff)
        return;
    // The line's time and the month file come from the same t, so a line at the month's end lands
    // in that month's file.
    const TDateTime t = CurrentTime(FSettings.FUseUTC);
    const std::string fileName = TClockFile::FileName(FSettings.FDataDirectory, t);
    try {
        TClockFile::Append(fileName,
                           TClockFile::Line(t, event, FStatus.Quality, stepMs, linkDelay));
    } catch (const std::exception& e) {
        // A failed write is logged and the watch goes on.
        Log("File write error (" + fileName + "): " + e.what());
    }
}

void TClockWatch::Log(const std::string& text) {
    WriteLogLine(FSettings.FLogFile, text);
}

void TClockWatch::Publish() {
    const std::string json = ClockStatusJson(FStatus);
    for (TPublishFeed* feed : FFeeds)
        if (feed)
            feed->ClockStatus(json);
}

void TClockWatch::ShowPanel() {
    // The panel is flagged whenever Synchronised is false.
    FView.ShowClockQuality(ClockPanelText(FStatus.Quality), !FStatus.Quality.Synchronised);
}
