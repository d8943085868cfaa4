#pragma once

#include "routing/ZVRoute.h"

// Preloads the audio of every prompt of the route through the shared speaker, in route order and
// in the order of each point's "say" texts, so that prompts spoken during the drive play at once.
// Points without a list of texts are skipped.
void preloadAudio(const ZVRoute& route);
