#pragma once
#include <ostream>
#include <string>

namespace krtest {

// Where a function or object of a shared library ends up. A look-up by name
// (dlsym) cannot tell a hidden symbol from one that is not there at all, so a
// test that a helper stays internal reads the file's own symbol tables.
enum class SymbolKind {
    Missing,  // not defined in the file (or the file has no symbol table)
    Hidden,   // defined, but only in the static table: not reachable by name
    Exported, // defined in the dynamic table
};

const char* ToString(SymbolKind kind);
inline void PrintTo(SymbolKind kind, std::ostream* out) { *out << ToString(kind); }

// The kind of the symbol `name` (as the linker sees it, mangled for C++) in
// the ELF file at `path`.
SymbolKind FindSymbol(const std::string& path, const std::string& name);

} // namespace krtest
