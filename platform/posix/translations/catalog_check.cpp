#include "catalog_check.h"

#include <cstdint>

namespace platform::posix {

namespace {

constexpr std::uint32_t MAGIC = 0x950412de;
constexpr std::uint32_t MAGIC_SWAPPED = 0xde120495;
constexpr std::size_t HEADER_BYTES = 28;
constexpr std::size_t DESCRIPTOR_BYTES = 8;

class CatalogBytes {
  public:
    explicit CatalogBytes(std::string_view bytes) : bytes_(bytes) {}

    // The 32-bit word at `at`, in the file's byte order; the caller has checked the bounds.
    std::uint32_t word(std::uint64_t at) const {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<unsigned char>(bytes_[at + i]);
            value |= static_cast<std::uint32_t>(byte) << (swapped_ ? 8 * (3 - i) : 8 * i);
        }
        return value;
    }

    bool read_magic() {
        if (bytes_.size() < HEADER_BYTES) {
            return false;
        }
        const std::uint32_t magic = word(0);
        swapped_ = magic == MAGIC_SWAPPED;
        return magic == MAGIC || swapped_;
    }

    // True when `count` items of `size` bytes from `offset` lie inside the file.
    bool holds(std::uint64_t offset, std::uint64_t count, std::uint64_t size) const {
        return offset <= bytes_.size() && count <= (bytes_.size() - offset) / size;
    }

    // The string of the descriptor at `at`, when it lies inside the file and ends in a NUL.
    bool string_at(std::uint64_t at, std::string_view& text) const {
        const std::uint64_t length = word(at);
        const std::uint64_t offset = word(at + 4);
        if (!holds(offset, length + 1, 1) || bytes_[offset + length] != '\0') {
            return false;
        }
        text = bytes_.substr(offset, length);
        return true;
    }

  private:
    std::string_view bytes_;
    bool swapped_ = false;
};

bool is_prime(std::uint32_t n) {
    if (n < 2) {
        return false;
    }
    for (std::uint32_t d = 2; d <= n / d; ++d) {
        if (n % d == 0) {
            return false;
        }
    }
    return true;
}

// The hash table's probe visits every slot of a table of prime size, so a lookup ends at the
// empty slot; a slot names a string of the table by its number plus one.
bool hash_table_is_sound(const CatalogBytes& file, std::uint32_t size, std::uint32_t offset,
                         std::uint32_t strings) {
    if (size <= 2) {
        return true; // glibc searches the sorted table instead
    }
    if (!is_prime(size) || !file.holds(offset, size, 4)) {
        return false;
    }
    bool empty_slot = false;
    for (std::uint64_t i = 0; i < size; ++i) {
        const std::uint32_t entry = file.word(offset + 4 * i);
        if (entry > strings) {
            return false;
        }
        empty_slot = empty_slot || entry == 0;
    }
    return empty_slot;
}

// A plural formula's divisor (after "/" or "%") is a decimal constant other than zero, so that
// no count makes the evaluation divide by zero.
bool divides_by_constants(std::string_view formula) {
    for (std::size_t i = 0; i < formula.size(); ++i) {
        if (formula[i] != '/' && formula[i] != '%') {
            continue;
        }
        std::size_t at = formula.find_first_not_of(" \t", i + 1);
        const std::size_t digits_end = formula.find_first_not_of("0123456789", at);
        if (at == std::string_view::npos || digits_end == at ||
            formula.substr(at, digits_end - at).find_first_not_of('0') == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// The header is the translation of the empty text. glibc takes the plural formula from the
// header's first "plural=" up to the next ";" or line end, wherever that stands.
bool header_is_sound(std::string_view header) {
    const std::size_t formula = header.find("plural=");
    if (formula == std::string_view::npos) {
        return true;
    }
    const std::string_view rest = header.substr(formula + 7);
    return divides_by_constants(rest.substr(0, rest.find_first_of(";\n")));
}

} // namespace

bool catalog_is_sound(std::string_view bytes) {
    CatalogBytes file(bytes);
    if (bytes.size() > MAX_CATALOG_BYTES || !file.read_magic()) {
        return false;
    }
    // Revision 0 only: later ones add strings that depend on the system, which no catalog of
    // the launcher's has.
    const std::uint32_t revision = file.word(4);
    const std::uint32_t strings = file.word(8);
    const std::uint32_t originals = file.word(12);
    const std::uint32_t translations = file.word(16);
    if (revision != 0 || !file.holds(originals, strings, DESCRIPTOR_BYTES) ||
        !file.holds(translations, strings, DESCRIPTOR_BYTES)) {
        return false;
    }
    for (std::uint64_t i = 0; i < strings; ++i) {
        std::string_view original;
        std::string_view translation;
        if (!file.string_at(originals + DESCRIPTOR_BYTES * i, original) ||
            !file.string_at(translations + DESCRIPTOR_BYTES * i, translation)) {
            return false;
        }
        if (original.empty() && !header_is_sound(translation)) {
            return false;
        }
    }
    return hash_table_is_sound(file, file.word(20), file.word(24), strings);
}

} // namespace platform::posix
