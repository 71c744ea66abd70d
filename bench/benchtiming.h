#pragma once
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <vector>

// Timing helpers the benchmarks share.
namespace kv::bench {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds that work takes once.
inline double timeMs(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace kv::bench
