// A run-time library with one export, loaded by the loader tests.
#include "interfaces/export.h"

namespace {
int calls = 0;
}

// Counts its calls, so a test can tell whether two loads share one instance.
VARKELL_EXPORT int platform_test_count_call() { return ++calls; }
