/*
 * Parses a 64-bit ELF file that has been read whole into memory. Image returns bounds-checked
 * copies of structs and strings from those bytes. read checks the header, copies the section
 * header table, and then, for each SHT_DYNAMIC and SHT_DYNSYM section, follows sh_link to its
 * string table to collect needed libraries, the soname, run paths and exported symbol names. Any
 * offset outside the file or outside a table makes the whole read return nullopt, never a partial
 * result.
 */
#include "ElfDynamic.h"

#include <elf.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Owns the file's bytes; every access goes through a bounds check.
class Image {
public:
    explicit Image(std::vector<char> bytes) : bytes_(std::move(bytes)) {}

    template <class T>
    std::optional<T> at(std::uint64_t offset) const {
        // Compares the remaining size instead of computing offset + sizeof(T), which could wrap
        // for a huge offset. With 100 bytes, offset 96 and an 8-byte T, 4 < 8 gives nullopt.
        if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) {
            return std::nullopt;
        }
        // memcpy into a local avoids misaligned reads from the byte buffer; T must be trivially
        // copyable.
        T value;
        std::memcpy(&value, bytes_.data() + offset, sizeof(T));
        return value;
    }

    // The zero-terminated string at `offset` into a string table section.
    std::optional<std::string> string(const Elf64_Shdr& table, std::uint64_t offset) const {
        // The table must lie inside the file and the offset inside the table. The zero byte is
        // searched for only up to the table's end, so an unterminated string fails.
        if (offset >= table.sh_size || table.sh_offset > bytes_.size() ||
            bytes_.size() - table.sh_offset < table.sh_size) {
            return std::nullopt;
        }
        const char* begin = bytes_.data() + table.sh_offset + offset;
        const char* end = bytes_.data() + table.sh_offset + table.sh_size;
        const char* zero =
            static_cast<const char*>(std::memchr(begin, 0, static_cast<std::size_t>(end - begin)));
        if (zero == nullptr) {
            return std::nullopt;
        }
        return std::string(begin, zero);
    }

private:
    std::vector<char> bytes_;
};

// Fields are used exactly as memcpy copies them, without byte swapping, so only 64-bit files in
// the machine's own byte order are accepted. The e_shentsize check makes read's fixed stride of
// sizeof(Elf64_Shdr) correct.
bool isNativeElf64(const Elf64_Ehdr& header) {
    const unsigned char nativeOrder =
        std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
    return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
           header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_ident[EI_DATA] == nativeOrder &&
           header.e_shentsize == sizeof(Elf64_Shdr);
}

// Reads the entries of one section into `into`; false when they lie outside the file.
template <class Entry>
bool readEntries(const Image& image, const Elf64_Shdr& section, std::vector<Entry>& into) {
    // Only whole entries are read: with sh_size 50 and 24-byte entries, two entries are read and
    // the last 2 bytes are ignored.
    for (std::uint64_t offset = 0; offset + sizeof(Entry) <= section.sh_size;
         offset += sizeof(Entry)) {
        const auto entry = image.at<Entry>(section.sh_offset + offset);
        if (!entry) {
            return false;
        }
        into.push_back(*entry);
    }
    return true;
}

bool isExported(const Elf64_Sym& symbol) {
    const unsigned binding = ELF64_ST_BIND(symbol.st_info);
    const unsigned visibility = ELF64_ST_VISIBILITY(symbol.st_other);
    // SHN_UNDEF excludes imported symbols and the null symbol at index 0. Local bindings and
    // hidden or internal visibility are excluded too.
    return symbol.st_shndx != SHN_UNDEF &&
           (binding == STB_GLOBAL || binding == STB_WEAK || binding == STB_GNU_UNIQUE) &&
           (visibility == STV_DEFAULT || visibility == STV_PROTECTED);
}

}  // namespace

std::optional<ElfDynamic> ElfDynamic::read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    const Image image(std::vector<char>(std::istreambuf_iterator<char>(file), {}));
    const auto header = image.at<Elf64_Ehdr>(0);
    if (!header || !isNativeElf64(*header)) {
        return std::nullopt;
    }
    std::vector<Elf64_Shdr> sections;
    // When e_shnum is zero, no sections are read and the result is empty but valid.
    for (unsigned index = 0; index < header->e_shnum; ++index) {
        const auto section =
            image.at<Elf64_Shdr>(header->e_shoff + std::uint64_t{index} * sizeof(Elf64_Shdr));
        if (!section) {
            return std::nullopt;
        }
        sections.push_back(*section);
    }

    ElfDynamic result;
    for (const auto& section : sections) {
        if (section.sh_type != SHT_DYNAMIC && section.sh_type != SHT_DYNSYM) {
            continue;
        }
        // sh_link names the section's string table; an index past the table makes the file
        // malformed.
        if (section.sh_link >= sections.size()) {
            return std::nullopt;
        }
        const Elf64_Shdr& strings = sections[section.sh_link];
        if (section.sh_type == SHT_DYNAMIC) {
            std::vector<Elf64_Dyn> entries;
            if (!readEntries(image, section, entries)) {
                return std::nullopt;
            }
            for (const auto& entry : entries) {
                // Only these tags hold string-table offsets in d_val, so all other tags, including
                // DT_NULL, are skipped.
                if (entry.d_tag != DT_NEEDED && entry.d_tag != DT_SONAME &&
                    entry.d_tag != DT_RPATH && entry.d_tag != DT_RUNPATH) {
                    continue;
                }
                const auto text = image.string(strings, entry.d_un.d_val);
                if (!text) {
                    return std::nullopt;
                }
                if (entry.d_tag == DT_NEEDED) {
                    result.needed.push_back(*text);
                } else if (entry.d_tag == DT_SONAME) {
                    // If a file has several DT_SONAME entries, the last one wins.
                    result.soname = *text;
                } else {
                    // DT_RPATH and DT_RUNPATH strings go into one list, in table order.
                    result.runPaths.push_back(*text);
                }
            }
        } else {
            // Only SHT_DYNSYM is read; entries that exist only in a static SHT_SYMTAB never count
            // as exported.
            std::vector<Elf64_Sym> symbols;
            if (!readEntries(image, section, symbols)) {
                return std::nullopt;
            }
            for (const auto& symbol : symbols) {
                if (!isExported(symbol)) {
                    continue;
                }
                const auto name = image.string(strings, symbol.st_name);
                if (!name) {
                    return std::nullopt;
                }
                result.exportedSymbols.push_back(*name);
            }
        }
    }
    return result;
}

std::vector<std::string> ElfDynamic::names() const {
    std::vector<std::string> all = needed;
    // The soname is appended even when it is empty.
    all.push_back(soname);
    all.insert(all.end(), runPaths.begin(), runPaths.end());
    return all;
}
