// The launcher's reads and writes of profile keys, each one traced.
#pragma once

#include <string>

// Reads a text key with an empty default and the launcher's size (at most 238 characters).
std::string read_text_key(const char* section, const char* key, const std::string& file);

// Reads an integer key with the default 0.
unsigned read_number_key(const char* section, const char* key, const std::string& file);

// Writes a text key; a failed write is only traced.
void write_text_key(const char* section, const char* key, const char* value,
                    const std::string& file);
