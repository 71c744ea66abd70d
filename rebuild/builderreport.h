#pragma once
#include <QString>
#include <cstdint>
#include <stdexcept>

namespace kv::rebuild {

// What the rebuild's writers tell the rebuild window: the current-step bar's
// maximum and value, one step of both bars per segment row written (the
// window lets pending events run there), and the status line. The window's
// stop question is answered through StopRequested.
class BuilderReport {
public:
    virtual ~BuilderReport() = default;
    virtual void SetPB1_Max(int32_t value) = 0;
    virtual void SetPB1_val(int32_t value) = 0;
    virtual void Increase_PBs() = 0;
    virtual void SetStatus(const QString &text) = 0;
    virtual bool StopRequested() const { return false; }
    // Label2 (the far-tile counter) and lblTime (the far tiles' estimate).
    virtual void SetCounter(const QString &) {}
    virtual void SetTimeLeft(const QString &) {}
    // Called often while the UI thread waits for worker threads: the window
    // lets pending events run, so it repaints and Exit can ask to stop.
    virtual void KeepResponsive() {}
};

// Thrown at the next segment row once the user has asked to stop.
class RunStopped : public std::runtime_error {
public:
    RunStopped() : std::runtime_error("the rebuild was stopped") {}
};

// One step of both bars, then the stop, if asked for.
inline void segmentRowDone(BuilderReport &report)
{
    report.Increase_PBs();
    if (report.StopRequested())
        throw RunStopped();
}

} // namespace kv::rebuild
