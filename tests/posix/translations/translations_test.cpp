// The player's language, chosen from the locale as GNU programs choose it, through the built
// catalogs; English wherever a catalog is missing or damaged, and the launcher's own locale,
// and so the log, the C library's messages there and what a child inherits, left as they are.
#include "catalog_bytes.h"
#include "missing_package.h"
#include "platform.h"
#include "player_text.h"
#include "scratch_dir.h"
#include "test_locales.h"
#include "translations.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using namespace platform::posix;

const char* const TITLE = "Rerazoz: Wine is needed";

class Translations : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* locale : {"de_DE.UTF-8", "fr_FR.UTF-8", "pl_PL.UTF-8"}) {
            if (!make_test_locale(locale)) {
                SKIP_FOR_MISSING_PACKAGE(std::string("the sources of ") + locale, "locales");
            }
        }
        use_catalog_directory(RRZ_TEST_CATALOGS);
    }
    void TearDown() override { forget_translations(); }

    // The title in the language that `variables` choose.
    static std::string title_with(const std::vector<std::pair<const char*, const char*>>& set) {
        std::vector<std::unique_ptr<EnvGuard>> guards;
        for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            guards.push_back(std::make_unique<EnvGuard>(variable, std::nullopt));
        }
        for (const auto& [variable, value] : set) {
            guards.push_back(std::make_unique<EnvGuard>(variable, value));
        }
        forget_translations();
        return _(TITLE).shown;
    }
};

TEST_F(Translations, TheLanguageIsChosenAsGnuProgramsChooseIt) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> set;
        std::string title;
    };
    const std::string german = "Rerazoz: Wine wird benötigt";
    const std::string french = "Rerazoz\u00a0: Wine est nécessaire";
    const Case cases[] = {
        {{}, TITLE},
        {{{"LANG", "de_DE.UTF-8"}}, german},
        {{{"LANG", "de_DE.utf8"}}, german},
        {{{"LANG", "fr_FR.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}}, german},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "fr_FR.UTF-8"}}, french},
        // LANGUAGE comes first, a list of languages, unless the locale is C.
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:de"}}, french},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "sv:de"}}, german},
        {{{"LANG", "C"}, {"LANGUAGE", "fr"}}, TITLE},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "fr"}}, french},
        {{{"LANG", "en_US.UTF-8"}}, TITLE},
        // A language the launcher has no catalog of, and a locale not installed.
        {{{"LANG", "sv_SE.UTF-8"}}, TITLE},
        {{{"LANG", "de_AT.UTF-8"}}, TITLE},
    };
    for (const Case& c : cases) {
        std::string set;
        for (const auto& [variable, value] : c.set) {
            set += std::string(variable) + "=" + value + " ";
        }
        EXPECT_EQ(title_with(c.set), c.title) << set;
    }
}

// The launcher's own locale stays "C": its log lines, the C library's messages in them, the
// profile engine's bytes and the environment of its children are as without a translation.
TEST_F(Translations, TheLaunchersOwnLocaleAndEnvironmentStayAsTheyAre) {
    EnvGuard lang("LANG", "de_DE.UTF-8");
    forget_translations();
    const PlayerText error = error_text(ENOENT);
    EXPECT_EQ(error.english, "No such file or directory");
    if (std::filesystem::exists("/usr/share/locale/de/LC_MESSAGES/libc.mo")) {
        EXPECT_EQ(error.shown, "Datei oder Verzeichnis nicht gefunden");
    }
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
    EXPECT_STREQ(std::strerror(ENOENT), "No such file or directory");
    EXPECT_STREQ(std::getenv("LANG"), "de_DE.UTF-8");
    EXPECT_EQ(std::getenv("LC_ALL"), nullptr);
}

// A child started after the boxes' words were looked up in German sees the locale's variables
// as the launcher was given them, and no locale the launcher made for itself.
TEST_F(Translations, AChildGetsTheLocaleAsTheLauncherWasGivenIt) {
    ScratchDir dir;
    CurrentDirGuard restore;
    std::filesystem::current_path(dir.path());
    write_file(dir / "child",
               "#!/bin/sh\nenv | grep -E '^(LANG|LANGUAGE|LC_[A-Z]+)=' | sort >\"" + dir / "seen" +
                   "\"\n",
               0755);
    EnvGuard lang("LANG", "de_DE.UTF-8");
    EnvGuard language("LANGUAGE", "de:fr");
    EnvGuard all("LC_ALL", std::nullopt);
    EnvGuard messages("LC_MESSAGES", std::nullopt);
    forget_translations();
    ASSERT_NE(_(TITLE).shown, TITLE) << "looked up in German first";
    int status = 0;
    ASSERT_TRUE(platform::start_process_and_wait("child", status));
    EXPECT_EQ(read_file(dir / "seen"), "LANG=de_DE.UTF-8\nLANGUAGE=de:fr\n");
}

TEST_F(Translations, ACountIsFormedAsTheLanguageFormsIt) {
    EnvGuard lang("LANG", "pl_PL.UTF-8");
    forget_translations();
    struct Case {
        unsigned long count;
        std::string polish;
    };
    const Case cases[] = {
        {1, "(1 dalszy wiersz niepokazany)"},          {3, "(3 dalsze wiersze niepokazane)"},
        {5, "(5 dalszych wierszy niepokazanych)"},     {22, "(22 dalsze wiersze niepokazane)"},
        {112, "(112 dalszych wierszy niepokazanych)"},
    };
    for (const Case& c : cases) {
        const PlayerText line = _n("(%s more line not shown)", "(%s more lines not shown)", c.count,
                                   {std::to_string(c.count)});
        EXPECT_EQ(line.shown, c.polish);
        EXPECT_EQ(line.english, "(" + std::to_string(c.count) +
                                    (c.count == 1 ? " more line" : " more lines") + " not shown)");
    }
}

// A catalog that is cut off, or garbage behind the right magic number, in the player's
// language's folder or in any other: English, and no crash in the C library.
TEST_F(Translations, ADamagedOrMissingCatalogGivesEnglish) {
    EnvGuard lang("LANG", "de_DE.UTF-8");
    const std::string sound =
        read_file(std::string(RRZ_TEST_CATALOGS) + "/de/LC_MESSAGES/rerazoz.mo");
    ASSERT_FALSE(sound.empty());
    std::string garbage(4096, '\x5a');
    garbage.replace(0, 4, "\xde\x12\x04\x95");
    struct Case {
        const char* what;
        const char* folder;
        std::string bytes;
    };
    const Case cases[] = {
        {"cut in half", "de", sound.substr(0, sound.size() / 2)},
        {"cut after its header", "de", sound.substr(0, 28)},
        {"garbage", "de", garbage},
        {"empty", "de", ""},
        {"garbage in another language's folder", "fr", garbage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        write_file(dir / "de/LC_MESSAGES/rerazoz.mo", sound);
        write_file(dir / (std::string(c.folder) + "/LC_MESSAGES/rerazoz.mo"), c.bytes);
        use_catalog_directory(dir.path());
        EXPECT_EQ(_(TITLE).shown, TITLE);
        EXPECT_EQ(error_text(ENOENT).shown, "No such file or directory");
    }
    ScratchDir none;
    use_catalog_directory(none / "missing");
    EXPECT_EQ(_(TITLE).shown, TITLE);
}

// A translation that names other arguments than the English (a catalog made without msgfmt's
// check) is not taken: the English is, whole.
TEST_F(Translations, ATranslationWithOtherArgumentsIsNotTaken) {
    EnvGuard lang("LANG", "de_DE.UTF-8");
    ScratchDir dir;
    write_file(dir / "de/LC_MESSAGES/rerazoz.mo",
               catalog_bytes({{"", catalog_header()},
                              {"The game's folder \"%s\" is not there any more.", "Weg: %2$s"},
                              {"OK", "Gut"}}));
    use_catalog_directory(dir.path());
    EXPECT_EQ(_("The game's folder \"%s\" is not there any more.", {std::string("/g")}).shown,
              "The game's folder \"/g\" is not there any more.");
    EXPECT_EQ(_("OK").shown, "Gut");
}

} // namespace
