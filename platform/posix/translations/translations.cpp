#include "translations.h"

#include "catalog_check.h"
#include "install_prefix.h"
#include "platform.h"
#include "whole_file.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <langinfo.h>
#include <libintl.h>
#include <locale.h>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace platform::posix {

namespace {

constexpr const char* DOMAIN = "rerazoz";
constexpr const char* CATALOG = "LC_MESSAGES/rerazoz.mo";

struct LocaleFree {
    void operator()(locale_t locale) const { ::freelocale(locale); }
};
using OwnedLocale = std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleFree>;

struct Choice {
    bool made = false;
    std::optional<std::string> directory; // the catalogs' folder, when not the installed one
    OwnedLocale locale;                   // the player's, for the calls; null for English
};

Choice g_choice;

// The player's locale for messages, and for character types where that is installed too (the
// C library converts its own messages to that character set).
OwnedLocale players_locale() {
    locale_t locale = ::newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "", nullptr);
    if (locale == nullptr) {
        locale = ::newlocale(LC_MESSAGES_MASK, "", nullptr);
    }
    return OwnedLocale(locale);
}

struct DirectoryClose {
    void operator()(DIR* listing) const { ::closedir(listing); }
};
using OwnedListing = std::unique_ptr<DIR, DirectoryClose>;

// The first catalog of the domain in `directory` that is damaged, in any language's folder:
// the C library may open any of them, whichever LANGUAGE and the locale name. "" when none is.
std::string damaged_catalog(const std::string& directory) {
    const OwnedListing listing(::opendir(directory.c_str()));
    if (!listing) {
        return "";
    }
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string name = std::string(entry->d_name) + "/" + CATALOG;
        struct stat info {};
        if (entry->d_name[0] == '.' ||
            ::fstatat(::dirfd(listing.get()), name.c_str(), &info, 0) != 0) {
            continue;
        }
        std::string bytes;
        const std::string path = directory + "/" + name;
        if (read_regular_file(path, bytes, info, MAX_CATALOG_BYTES) != FileRead::read ||
            !catalog_is_sound(bytes)) {
            return path;
        }
    }
    return "";
}

// The variables that choose the language, as the environment has them, for the log.
std::string locale_variables() {
    std::string set;
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(variable); value != nullptr && value[0] != '\0') {
            set += std::string(set.empty() ? "" : " ") + variable + "=" + value;
        }
    }
    return set.empty() ? std::string("no locale set") : set;
}

// Chooses once: the player's locale and catalogs that the C library can read safely, or none.
void choose() {
    if (g_choice.made) {
        return;
    }
    g_choice.made = true;
    const std::string directory = g_choice.directory.value_or(installed_catalog_directory());
    OwnedLocale locale = players_locale();
    if (locale == nullptr) {
        platform::write_trace_line("translations: the locale of the environment is not "
                                   "installed: the boxes are in English");
        return;
    }
    // gettext translates nothing in the C locale, whatever LANGUAGE says.
    const std::string messages = ::nl_langinfo_l(_NL_LOCALE_NAME(LC_MESSAGES), locale.get());
    if (messages == "C" || messages == "POSIX") {
        return;
    }
    // A relative folder would be looked up from the current directory: the game's.
    if (!directory.starts_with('/')) {
        platform::write_trace_line("translations: no folder of catalogs: the boxes are in "
                                   "English");
        return;
    }
    if (const std::string damaged = damaged_catalog(directory); !damaged.empty()) {
        platform::write_trace_line("translations: the catalog \"" + damaged +
                                   "\" is damaged: the boxes are in English");
        return;
    }
    ::bindtextdomain(DOMAIN, directory.c_str());
    ::bind_textdomain_codeset(DOMAIN, "UTF-8");
    g_choice.locale = std::move(locale);
    platform::write_trace_line("translations: " + locale_variables() + ", catalogs in \"" +
                               directory + "\"");
}

// Runs `call` with the player's locale as the thread's, and the launcher's again after it.
template <typename Call> auto in_players_locale(Call call) {
    const locale_t own = ::uselocale(g_choice.locale.get());
    auto result = call();
    ::uselocale(own);
    return result;
}

} // namespace

std::string installed_catalog_directory() {
    const std::string share = installed_share_directory();
    return share.empty() ? share : share + "/locale";
}

void use_catalog_directory(const std::string& directory) {
    forget_translations();
    g_choice.directory = directory;
}

const char* translated(const char* text) {
    choose();
    if (!g_choice.locale) {
        return text;
    }
    return in_players_locale([text] { return ::dgettext(DOMAIN, text); });
}

const char* translated_plural(const char* one, const char* many, unsigned long count) {
    choose();
    if (!g_choice.locale) {
        return count == 1 ? one : many;
    }
    return in_players_locale([=] { return ::dngettext(DOMAIN, one, many, count); });
}

std::string translated_error(int error) {
    choose();
    if (g_choice.locale) {
        const std::string codeset = ::nl_langinfo_l(CODESET, g_choice.locale.get());
        if (codeset == "UTF-8") {
            return ::strerror_l(error, g_choice.locale.get());
        }
    }
    return std::strerror(error);
}

void forget_translations() {
    g_choice.made = false;
    g_choice.locale.reset();
    // The C library keeps the translations it found, by locale name, until a call such as
    // textdomain() tells it the catalogs may have changed: the default domain is set again as
    // it is.
    ::textdomain(::textdomain(nullptr));
}

} // namespace platform::posix
