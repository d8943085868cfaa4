#pragma once

#include <string>

// A sine tone as mono 16-bit PCM WAV bytes; amplitude is a fraction of full scale.
std::string sineWav(double seconds, double frequency = 440.0, int sampleRate = 22050,
                    double amplitude = 0.5);
