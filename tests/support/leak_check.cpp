#include "tests/support/library_leaks.h"

// Read by the leak checker of sanitizer builds; unused otherwise.
extern "C" const char* __lsan_default_suppressions() { return ziduvo::test::kLibraryLeaks; }
