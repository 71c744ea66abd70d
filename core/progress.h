#pragma once
#include <QString>
#include <functional>

namespace kv {

// Long readers and writers report progress as a percentage (0..100) and may
// change the status text; the window behind the callbacks moves its bar and
// lets pending events run.
struct Progress {
    std::function<void(double percent)> value;
    std::function<void(const QString &status)> status;

    void set(double percent) const { if (value) value(percent); }
    void say(const QString &text) const { if (status) status(text); }
};

} // namespace kv
