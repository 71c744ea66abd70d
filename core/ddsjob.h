#pragma once
#include <QString>

namespace kv {

// One picture for the texture compressor: Source (a TGA) becomes the DXT1
// texture Target.
struct DdsJob {
    QString Source;
    QString Target;
};

} // namespace kv
