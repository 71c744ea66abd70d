// A feature file (".tdf") as the feature window loads it, and its features
// written back as the exporter writes them.
#include "core/featurefile.h"
#include "fuzz/fuzztarget.h"
#include "tests/fixtures/featurefixture.h"

static void run(const uint8_t *data, size_t size)
{
    kv::FeatureLayers layers;
    kv::fuzz::refusesWithFileError([&] {
        kv::LoadTDFFile(kv::fuzz::scratchFile("features.tdf", kv::fuzz::bytes(data, size)), layers,
                        [](const kv::TDFLineError &error) { (void)error.message(); });
    });
    for (int kind = 1; kind <= 6; ++kind) {
        const kv::FeatureLayer &layer = layers.layer(kv::FeatureKind(kind));
        for (std::size_t i = 1; i < layer.size(); ++i)
            (void)kv::FeatureToTDFLine(layer[i], kind);
    }
}

static std::vector<QByteArray> seeds()
{
    return {
        kv::fixtures::smallFeatureFile(),
        kv::fixtures::featureFileWithBadLines(),
        "airport\t2 1.5,2e3 -3,4,9 +7 Name  with\tblanks\rroad 0 &H10\nlabel -1\r\n\r\n",
        "CITY 32767 1,2 5\nRIVER 2 1,2\n",
    };
}

KV_FUZZ_TARGET(featurefile, run, seeds);
