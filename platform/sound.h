#pragma once
#include <QByteArray>
#include <QString>

namespace kv {

// The program's 14 short sounds, "S1" to "S14": mono 16-bit PCM WAV files
// made in code at first use. Empty for any other name.
QByteArray waveResource(const QString &name);

// Plays a sound asynchronously, replacing one still playing. Does nothing
// for an unknown name, without an audio output, or without a media backend.
void playWaveResource(const QString &name);

// The number of the sound a random value r in [0, 1) picks: 1 to 14.
int randomSoundNumber(double r);

} // namespace kv
