// The bytes of a small message catalog, as msgfmt lays one out (header, the two tables of
// string descriptors, a hash table, the strings), written by the tests so that each can give
// it a fault of its own.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct CatalogLayout {
    std::uint32_t hash_size = 7; // 0 for none
    std::uint32_t revision = 0;
};

// glibc's hash of a message id (hashpjw), which places it in the hash table.
inline std::uint32_t message_hash(const std::string& text) {
    std::uint32_t hash = 0;
    for (const char c : text) {
        hash = (hash << 4) + static_cast<unsigned char>(c);
        if (const std::uint32_t high = hash & 0xF0000000u; high != 0) {
            hash ^= high >> 24;
            hash ^= high;
        }
    }
    return hash;
}

// `messages` (the header under "") as a catalog in little-endian byte order.
inline std::string catalog_bytes(const std::map<std::string, std::string>& messages,
                                 const CatalogLayout& layout = {}) {
    const auto count = static_cast<std::uint32_t>(messages.size());
    const std::uint32_t originals = 28;
    const std::uint32_t translations = originals + 8 * count;
    const std::uint32_t hash_offset = translations + 8 * count;
    const std::uint32_t strings = hash_offset + 4 * layout.hash_size;
    std::string head;
    std::string tables;
    std::string text;
    auto put = [](std::string& out, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    };
    for (const std::uint32_t word : {0x950412deu, layout.revision, count, originals, translations,
                                     layout.hash_size, hash_offset}) {
        put(head, word);
    }
    std::string original_table;
    std::string translation_table;
    std::string hash_table(4 * layout.hash_size, '\0');
    std::uint32_t number = 0;
    for (const auto& [original, translation] : messages) {
        put(original_table, static_cast<std::uint32_t>(original.size()));
        put(original_table, strings + static_cast<std::uint32_t>(text.size()));
        text += original + '\0';
        ++number;
        if (layout.hash_size > 2) {
            const std::uint32_t hash = message_hash(original);
            std::uint32_t slot = hash % layout.hash_size;
            const std::uint32_t step = 1 + hash % (layout.hash_size - 2);
            while (hash_table.compare(4 * slot, 4, std::string(4, '\0')) != 0) {
                slot = (slot + step) % layout.hash_size;
            }
            std::string entry;
            put(entry, number);
            hash_table.replace(4 * slot, 4, entry);
        }
    }
    for (const auto& [original, translation] : messages) {
        put(translation_table, static_cast<std::uint32_t>(translation.size()));
        put(translation_table, strings + static_cast<std::uint32_t>(text.size()));
        text += translation + '\0';
    }
    return head + original_table + translation_table + hash_table + text;
}

// A header that says the catalog's character set and its plural formula.
inline std::string catalog_header(const std::string& plural = "nplurals=2; plural=(n != 1);") {
    return "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: " + plural + "\n";
}
