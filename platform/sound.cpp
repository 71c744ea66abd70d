#include "platform/sound.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QPointer>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kv {

namespace {

constexpr int kSoundCount = 14;
constexpr int kSampleRate = 22050;
constexpr int kWaveHeaderSize = 44;

void appendLE32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void appendLE16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

// Sound n (1..14): a short chirp, each with its own pitch, direction, length
// and timbre, shaped by a quick attack and an exponential decay so that it
// starts and ends without a click.
QByteArray synthesize(int n)
{
    const double seconds = 0.15 + 0.02 * n;
    const int samples = int(seconds * kSampleRate);
    const double f0 = 220.0 * std::pow(2.0, (n - 1) / 4.0);
    const double f1 = f0 * (n % 2 ? 1.5 : 0.66);
    const bool overtone = n % 3 == 0;

    QByteArray pcm;
    pcm.reserve(samples * 2);
    double phase = 0.0;
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / samples;
        const double f = f0 + (f1 - f0) * t;
        phase += 2.0 * std::numbers::pi * f / kSampleRate;
        double v = std::sin(phase);
        if (overtone)
            v = 0.7 * v + 0.3 * std::sin(2.0 * phase);
        const double attack = std::min(1.0, i / (0.005 * kSampleRate));
        const double envelope = attack * std::exp(-4.0 * t) * (1.0 - t);
        appendLE16(pcm, quint16(qint16(v * envelope * 0.5 * 32767.0)));
    }

    QByteArray wav;
    wav.reserve(kWaveHeaderSize + pcm.size());
    wav.append("RIFF", 4);
    appendLE32(wav, quint32(36 + pcm.size()));
    wav.append("WAVE", 4);
    wav.append("fmt ", 4);
    appendLE32(wav, 16);                // format chunk size
    appendLE16(wav, 1);                 // PCM
    appendLE16(wav, 1);                 // mono
    appendLE32(wav, kSampleRate);
    appendLE32(wav, kSampleRate * 2);   // bytes per second
    appendLE16(wav, 2);                 // bytes per frame
    appendLE16(wav, 16);                // bits per sample
    wav.append("data", 4);
    appendLE32(wav, quint32(pcm.size()));
    wav.append(pcm);
    return wav;
}

// The number of a resource name "S1".."S14", else 0.
int soundNumber(const QString &name)
{
    if (!name.startsWith(QLatin1Char('S')))
        return 0;
    const QString digits = name.mid(1);
    bool ok = false;
    const int n = digits.toInt(&ok);
    if (!ok || n < 1 || n > kSoundCount || digits != QString::number(n))
        return 0;
    return n;
}

// The one sound playing; a new one replaces it, as the system's player does.
QPointer<QAudioSink> g_playing;

void stopPlaying()
{
    QAudioSink *sink = g_playing.data();
    g_playing.clear();
    if (sink) {
        sink->stop();
        sink->deleteLater();
    }
}

} // namespace

QByteArray waveResource(const QString &name)
{
    static std::array<QByteArray, kSoundCount> cache;
    const int n = soundNumber(name);
    if (n == 0)
        return {};
    QByteArray &wav = cache[n - 1];
    if (wav.isEmpty())
        wav = synthesize(n);
    return wav;
}

void playWaveResource(const QString &name)
{
    const QByteArray wav = waveResource(name);
    if (wav.isEmpty() || !QCoreApplication::instance())
        return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return;

    stopPlaying();
    // Both live under the application and go once the sound has played.
    auto *sink = new QAudioSink(device, format, QCoreApplication::instance());
    auto *buffer = new QBuffer(sink);
    buffer->setData(wav.mid(kWaveHeaderSize));
    buffer->open(QIODevice::ReadOnly);
    QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink](QAudio::State state) {
        if (state == QAudio::IdleState) {
            sink->stop(); // played to the end; stopping reports StoppedState
        } else if (state == QAudio::StoppedState) {
            if (g_playing == sink)
                g_playing.clear();
            sink->deleteLater();
        }
    });
    g_playing = sink;
    sink->start(buffer);
}

int randomSoundNumber(double r)
{
    return std::clamp(int(r * kSoundCount + 1), 1, kSoundCount);
}

} // namespace kv
