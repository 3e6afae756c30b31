/*
 * Loads the whole file, checks for a 64-bit ELF header, copies the section headers and then
 * searches the symbol tables, the dynamic one before the static one. A file that cannot be read or
 * parsed counts as one without the symbol.
 */
#include "ElfSymbols.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace krtest {

namespace {

// Compares by subtraction, after the offset is known to lie inside the file, so that a huge offset
// cannot wrap round. The copy avoids reading a structure at an unaligned address.
template <typename T> bool ReadAt(const std::vector<char>& bytes, std::size_t offset, T& out)
{
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T))
        return false;
    std::memcpy(&out, bytes.data() + offset, sizeof(T));
    return true;
}

// Whether a table of the given type defines `name`.
bool Defines(const std::vector<char>& bytes, const std::vector<Elf64_Shdr>& sections, Elf64_Word type,
             const std::string& name)
{
    for (const Elf64_Shdr& table : sections) {
        // For a symbol table sh_link is the index of the section with its names.
        if (table.sh_type != type || table.sh_entsize != sizeof(Elf64_Sym) || table.sh_link >= sections.size())
            continue;
        const Elf64_Shdr& strings = sections[table.sh_link];
        for (std::size_t i = 0; i < table.sh_size / sizeof(Elf64_Sym); ++i) {
            Elf64_Sym sym;
            if (!ReadAt(bytes, table.sh_offset + i * sizeof(Elf64_Sym), sym))
                return false;
            // An undefined entry is only a reference to another library's symbol.
            if (sym.st_shndx == SHN_UNDEF || sym.st_name >= strings.sh_size)
                continue;
            const std::size_t at = strings.sh_offset + sym.st_name;
            const std::size_t room = strings.sh_size - sym.st_name;
            // The name needs room for its closing zero too: three letters take four bytes.
            if (at >= bytes.size() || room <= name.size() || bytes.size() - at <= name.size())
                continue;
            // The zero check keeps "foo" from matching "foobar".
            if (std::memcmp(bytes.data() + at, name.data(), name.size()) == 0 && bytes[at + name.size()] == '\0')
                return true;
        }
    }
    return false;
}

} // namespace

const char* ToString(SymbolKind kind)
{
    switch (kind) {
    case SymbolKind::Missing: return "missing";
    case SymbolKind::Hidden: return "hidden";
    case SymbolKind::Exported: return "exported";
    }
    return "?";
}

SymbolKind FindSymbol(const std::string& path, const std::string& name)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Elf64_Ehdr header;
    if (!ReadAt(bytes, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr))
        return SymbolKind::Missing;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (!ReadAt(bytes, header.e_shoff + i * sizeof(Elf64_Shdr), sections[i]))
            return SymbolKind::Missing;
    }
    // An exported symbol usually stands in the static table as well, so searching that one first
    // would report it as hidden.
    if (Defines(bytes, sections, SHT_DYNSYM, name))
        return SymbolKind::Exported;
    if (Defines(bytes, sections, SHT_SYMTAB, name))
        return SymbolKind::Hidden;
    return SymbolKind::Missing;
}

} // namespace krtest
