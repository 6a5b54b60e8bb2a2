#pragma once

// Leak-checker suppressions for caches that GTK, Pango and fontconfig keep for the life of the
// process and never free. Our own allocations stay checked.
namespace ziduvo::test {

inline constexpr const char* kLibraryLeaks =
    "leak:libfontconfig.so\n"
    "leak:libpangoft2-1.0.so\n"
    "leak:libpango-1.0.so\n"
    "leak:libgtk-3.so\n"
    "leak:libgdk-3.so\n"
    "leak:libgobject-2.0.so\n"
    "leak:libglib-2.0.so\n"
    "leak:libgio-2.0.so\n"
    "leak:libatk-bridge-2.0.so\n";

}  // namespace ziduvo::test
