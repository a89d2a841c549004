#pragma once
// LevelRecorder now lives with the level run harness; this header stays only for the referee-dialog run,
// which still includes it by this name.
#include "support/LevelRun.h"
