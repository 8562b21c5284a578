// The words of every box the player sees, in English and, through the built catalogs, in
// German, as a German desktop's locale chooses it: what happened first, then what to do, with
// the exact command where one helps. The notices and the log keep the English.
#include "alarm_texts.h"
#include "box_layout.h"
#include "fault_texts.h"
#include "missing_package.h"
#include "platform.h"
#include "player_box.h"
#include "scratch_dir.h"
#include "session_faults.h"
#include "settings_check.h"
#include "store_lookup.h"
#include "test_locales.h"
#include "translations.h"
#include "windows_image.h"
#include "wine_route.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace platform::posix;

// One box in one language, as plain strings that a test can write out as literals. A BoxText
// carries two wordings of its title and of each line, `english` and `shown`; english_of and
// shown_of each take one of them, so expect_words can compare it with the literal.
struct Words {
    std::string title;
    std::vector<std::string> lines;
};

// The wording that notices and the log keep. It has to come out the same under a German locale as
// under an English one.
Words english_of(const BoxText& box) {
    Words words{box.title.english, {}};
    for (const PlayerText& line : box.lines) {
        words.lines.push_back(line.english);
    }
    return words;
}

// The wording the player reads. Under an English locale it has to equal the `english` wording.
Words shown_of(const BoxText& box) {
    Words words{box.title.shown, {}};
    for (const PlayerText& line : box.lines) {
        words.lines.push_back(line.shown);
    }
    return words;
}

// The lines are compared as one vector, so a missing, added or reordered line fails just as a
// changed word does. A wrong title doesn't stop the lines from being compared too.
void expect_words(const Words& actual, const Words& expected) {
    EXPECT_EQ(actual.title, expected.title);
    EXPECT_EQ(actual.lines, expected.lines);
}

// Runs a test in an empty scratch folder that plays the game's folder, with the variables that
// could change language, display or program search under control. A test hands expect_box a
// function that causes a fault and returns its box; `made` runs that function under both locales
// from a clean state.
class BoxWords : public testing::Test {
  protected:
    void SetUp() override {
        // The German half of every comparison needs this locale, so a machine that can't make it
        // skips the test and doesn't fail it.
        if (!make_test_locale("de_DE.UTF-8")) {
            SKIP_FOR_MISSING_PACKAGE("the sources of de_DE.UTF-8", "locales");
        }
        use_catalog_directory(RRZ_TEST_CATALOGS);
        // The launcher's relative names, such as ./MYMENU.EXE, and the folder the boxes name both
        // mean the working directory, so the expected words can be built from dir_.
        std::filesystem::current_path(dir_.path());
        forget();
    }
    // The noted faults and the loaded translations belong to the process, not to the fixture, so
    // they are dropped here before another test runs in the same process.
    void TearDown() override {
        forget();
        forget_translations();
    }
    // Clears what one fault leaves behind: the session's faults, the box last shown and the record
    // of where the game was looked for. Without it, the second run in `made` would start with the
    // first run's notes.
    static void forget() {
        forget_session_faults();
        forget_shown_box();
        forget_store_lookup();
    }

    // The box that `fault` leaves, made once with an English locale and once with a German.
    struct Both {
        BoxText in_english;
        BoxText in_german;
    };
    // Calls `fault` twice, with LANG at C.UTF-8 and then at de_DE.UTF-8. State is forgotten before
    // each call, so whatever a fault needs noted must be noted inside the function; a note made
    // before the call would be lost.
    Both made(const std::function<BoxText()>& fault) {
        Both both;
        for (const bool german : {false, true}) {
            EnvGuard lang("LANG", german ? std::optional<std::string>("de_DE.UTF-8") : "C.UTF-8");
            forget();
            // The catalog has to be chosen afresh after LANG changes, or the German run could go
            // on with the English choice.
            forget_translations();
            // Keeps the notices out of the test's output; their text is dropped. Google Test
            // allows one capture of standard error at a time, so a `fault` must not start one of
            // its own.
            testing::internal::CaptureStderr();
            (german ? both.in_german : both.in_english) = fault();
            testing::internal::GetCapturedStderr();
        }
        return both;
    }
    // Four comparisons from two runs: both wordings are English under the English locale, while
    // under the German one only `shown` changes and `english` stays word for word the same.
    void expect_box(const std::function<BoxText()>& fault, const Words& english,
                    const Words& german) {
        const Both both = made(fault);
        expect_words(english_of(both.in_english), english);
        expect_words(shown_of(both.in_english), english);
        expect_words(english_of(both.in_german), english);
        expect_words(shown_of(both.in_german), german);
    }
    std::string in_dir(const std::string& name) const { return dir_ / name; }

    // With no display named, reporting a fault can't put a real window on the screen of whoever
    // runs the tests.
    EnvGuard no_display_{"DISPLAY", std::nullopt};
    EnvGuard no_trace_{"RERAZOZ_TRACE", std::nullopt};
    // LANGUAGE, LC_ALL and LC_MESSAGES all take precedence over LANG when the language of messages
    // is chosen. They are unset so that the LANG set in `made` decides.
    EnvGuard no_language_{"LANGUAGE", std::nullopt};
    EnvGuard no_all_{"LC_ALL", std::nullopt};
    EnvGuard no_messages_{"LC_MESSAGES", std::nullopt};
    CurrentDirGuard restore_;
    ScratchDir dir_;
    // Declared after dir_ because its value is built from dir_, and members are initialised in
    // order of declaration. The fixture puts nothing in this bin folder, so a Wine installed on
    // the machine isn't found through PATH.
    EnvGuard path_{"PATH", dir_ / "bin"};
};

// A start of `program` as the launch loop makes it, and the box its failure leaves.
BoxText failed_start(const std::string& program, platform::LoopFault fault) {
    int status = 0;
    // The start has to fail for the box to be about a program that isn't there. `status` is only
    // there for the call and isn't read.
    EXPECT_FALSE(platform::start_process_and_wait(program, status));
    platform::note_loop_fault(fault, program);
    return session_box();
}

// The cases share one folder, and files written by one stay for the next. The first two need a
// folder without the programs, so they come before the cases that write MYMENU.EXE.
TEST_F(BoxWords, TheSessionsBoxesInEnglishAndGerman) {
    const std::string here = dir_.path();
    expect_box(
        [] { return failed_start("mymenu", platform::LoopFault::menu_not_started); },
        {"Rerazoz: the menu program can't be started",
         {"The game's menu program (mymenu) is not in the game's folder \"" + here + "\".",
          "Install the game again, or check that the launcher names the folder the game is "
          "in (man 6 rerazoz)."}},
        {"Rerazoz: Das Menüprogramm kann nicht gestartet werden",
         {"Das Menüprogramm des Spiels (mymenu) liegt nicht im Ordner „" + here + "“ des Spiels.",
          "Installieren Sie das Spiel neu, oder prüfen Sie, ob der Starter den Ordner "
          "nennt, in dem das Spiel liegt (man 6 rerazoz)."}});
    // The graphics set-up's box, as rerazoz-setup shows it.
    expect_box(
        [] { return failed_start("3d_Eriruvu_Vudozo", platform::LoopFault::setup_not_started); },
        {"Rerazoz: the graphics set-up can't be started",
         {"The game's graphics set-up program (3d_Eriruvu_Vudozo) is not in the game's folder \"" +
              here + "\".",
          "Install the game again, or check that the launcher names the folder the game is in "
          "(man 6 rerazoz)."}},
        {"Rerazoz: Die Grafikeinrichtung kann nicht gestartet werden",
         {"Das Grafikeinrichtungsprogramm des Spiels (3d_Eriruvu_Vudozo) liegt nicht im Ordner „" +
              here + "“ des Spiels.",
          "Installieren Sie das Spiel neu, oder prüfen Sie, ob der Starter den Ordner nennt, in "
          "dem das Spiel liegt (man 6 rerazoz)."}});
    expect_box(
        [this] {
            // Where the key was found decides the advice: with a registry file, the player is told
            // to correct that file. The folder "Moved" is never made, which matches the ENOENT
            // given with it.
            note_key_found_in(StoreKind::registry_file, in_dir("rerazoz.reg"));
            note_unenterable_root(in_dir("Moved"), ENOENT);
            return session_box();
        },
        {"Rerazoz: the game's folder can't be opened",
         {"The game's folder \"" + in_dir("Moved") + "\" is not there any more.",
          "Put the game back there, or write the folder it is in now into \"" +
              in_dir("rerazoz.reg") + "\"."}},
        {"Rerazoz: Der Ordner des Spiels kann nicht geöffnet werden",
         {"Den Ordner „" + in_dir("Moved") + "“ des Spiels gibt es nicht mehr.",
          "Legen Sie das Spiel wieder dorthin, oder tragen Sie seinen jetzigen Ordner in „" +
              in_dir("rerazoz.reg") + "“ ein."}});
    expect_box(
        [this] {
            // Mode 0444 makes the file itself the obstacle, so the box names the file and gives a
            // chmod for it, although the title speaks of the DATA folder. The command is a line of
            // its own and is the same in both languages.
            write_file(in_dir("DATA/VT_MENUSYSTEM.INI"), "[MenuSystem]\r\n", 0444);
            note_unwritable_data(in_dir("DATA/VT_MENUSYSTEM.INI"));
            return session_box();
        },
        {"Rerazoz: the game's DATA folder can't be written",
         {"The game's file \"" + in_dir("DATA/VT_MENUSYSTEM.INI") +
              "\" is read-only, and the game must write to it.",
          "Make it writable, for example with:", "chmod u+w " + in_dir("DATA/VT_MENUSYSTEM.INI")}},
        {"Rerazoz: In den DATA-Ordner des Spiels kann nicht geschrieben werden",
         {"Die Datei „" + in_dir("DATA/VT_MENUSYSTEM.INI") +
              "“ des Spiels ist schreibgeschützt, das Spiel muss aber in sie schreiben.",
          "Machen Sie sie beschreibbar, zum Beispiel mit:",
          "chmod u+w " + in_dir("DATA/VT_MENUSYSTEM.INI")}});
    expect_box(
        [this] {
            // Keeps the first 0x60 = 96 bytes of a whole program image, so the file is there but
            // cut off.
            write_file(in_dir("MYMENU.EXE"), windows_image().substr(0, 0x60), 0644);
            report_damaged_program(in_dir("MYMENU.EXE"));
            return session_box();
        },
        {"Rerazoz: a game program is damaged",
         {"The game's program \"" + in_dir("MYMENU.EXE") +
              "\" is damaged: it is cut off or broken.",
          "Copy it again from the game's disc, or install the game again."}},
        {"Rerazoz: Ein Programm des Spiels ist beschädigt",
         {"Das Programm „" + in_dir("MYMENU.EXE") +
              "“ des Spiels ist beschädigt: Es ist abgeschnitten oder defekt.",
          "Kopieren Sie es erneut vom Datenträger des Spiels, oder installieren Sie das Spiel "
          "neu."}});
    expect_box(
        [this] {
            // Puts a whole image over the cut one left by the case before. The fault names the
            // program "mymenu", yet the command in the box must carry the file's name as it stands
            // in the folder, MYMENU.EXE.
            write_file(in_dir("MYMENU.EXE"), windows_image(), 0644);
            platform::note_loop_fault(platform::LoopFault::spinning, "mymenu");
            return session_box();
        },
        {"Rerazoz: the game keeps ending at once",
         {"The game's menu kept ending at once, so the launcher stopped starting it.",
          "To see why, start it by hand in a terminal:", "cd " + here + " && wine MYMENU.EXE"}},
        {"Rerazoz: Das Spiel endet immer sofort",
         {"Das Menü des Spiels endete immer wieder sofort, deshalb wird es nicht mehr gestartet.",
          "Um zu sehen, warum, starten Sie es selbst in einem Terminal:",
          "cd " + here + " && wine MYMENU.EXE"}});
}

// Without Wine, the box says so in the player's words and gives the command that installs it;
// a RERAZOZ_WINE that names no Wine is named by its value, and the setting after it.
TEST_F(BoxWords, TheWineBoxesInEnglishAndGerman) {
    // Turns a report that returns nothing into the function expect_box wants, by fetching the box
    // the report asked for. `report` is captured by value because the returned function is called
    // after this one's parameter is gone.
    auto wine_box = [](const std::function<void()>& report) {
        return [report] {
            report();
            return last_asked_box();
        };
    };
    {
        // Neither the variable nor PATH leads to a Wine here, which is the case of none installed.
        // The block ends this guard before the variable is given a value below.
        EnvGuard unset("RERAZOZ_WINE", std::nullopt);
        expect_box(wine_box([] { report_missing_wine("./MYMENU.EXE"); }),
                   {"Rerazoz: Wine is needed",
                    {"The game's programs are Windows programs, and Wine, which runs them, is not "
                     "installed.",
                     "Install Wine; on Debian and Ubuntu with:",
                     "sudo dpkg --add-architecture i386 && sudo apt update && sudo apt install "
                     "wine wine32:i386"}},
                   {"Rerazoz: Wine wird benötigt",
                    {"Die Programme des Spiels sind Windows-Programme, und Wine, das sie "
                     "ausführt, ist nicht installiert.",
                     "Installieren Sie Wine, unter Debian und Ubuntu mit:",
                     "sudo dpkg --add-architecture i386 && sudo apt update && sudo apt install "
                     "wine wine32:i386"}});
    }
    // Nothing is made at this path, so the setting names a program that isn't there, and the box
    // must repeat the path as it was set.
    const std::string wrong = in_dir("opt/wine-9/bin/wine");
    EnvGuard named("RERAZOZ_WINE", wrong);
    expect_box(wine_box([] { report_missing_wine("./MYMENU.EXE"); }),
               {"Rerazoz: Wine is needed",
                {"The Wine program \"" + wrong +
                     "\" that the game is set to use is not there, or can't be run.",
                 "Correct that path where you set it for the game, or remove the setting to use "
                 "the Wine that is installed.",
                 "It is set by RERAZOZ_WINE."}},
               {"Rerazoz: Wine wird benötigt",
                {"Das Wine-Programm „" + wrong +
                     "“, das das Spiel verwenden soll, gibt es nicht, oder es kann nicht "
                     "ausgeführt werden.",
                 "Berichtigen Sie diesen Pfad dort, wo Sie ihn für das Spiel festgelegt haben, "
                 "oder entfernen Sie die Einstellung, um das installierte Wine zu verwenden.",
                 "Festgelegt durch RERAZOZ_WINE."}});
    // The notice on standard error, which the log keeps, names the value in English.
    testing::internal::CaptureStderr();
    report_missing_wine("./MYMENU.EXE");
    // The runs in expect_box drop standard error, so the report is made once more to read it. Only
    // this part of the notice is looked for; the rest of its wording is free to change.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("RERAZOZ_WINE (\"" + wrong +
                                                          "\") names no program that can be run"),
              std::string::npos);
}

// A setting that can't be used: what happened, what to mend where, and what is wrong with it,
// the checker's words in the player's language too.
TEST_F(BoxWords, TheSettingBoxInEnglishAndGerman) {
    const std::string file = in_dir("settings.ini");
    expect_box(
        [&file] {
            // The check runs inside the function because its reason, `why`, is worded when the
            // check is made and so has to be made under each locale. The second "x" in 1024x768x
            // is what spoils the size.
            Settings settings;
            settings[Key::desktop] = Setting{"1024x768x", file, 5, ""};
            const std::vector<BadSetting> bad = bad_settings(settings);
            EXPECT_EQ(bad.size(), 1u);
            // File, line number and the line's text are handed over as they are, and settings.ini
            // is never written. The last argument, 2, is the number of further bad settings and
            // becomes the box's closing line.
            return bad_setting_box(bad.front().name, file, 5, "Desktop=1024x768x", "1024x768x",
                                   bad.front().why, 2);
        },
        {"Rerazoz: a setting can't be used",
         {"A setting for the game can't be used, so no program of the game was started.",
          "Mend the setting [Wine] Desktop on line 5 of \"" + file + "\", or remove it.",
          "  Desktop=1024x768x", "\"1024x768x\" is not a size WIDTHxHEIGHT (such as 1024x768).",
          "2 more settings can't be used; the log names them."}},
        {"Rerazoz: Eine Einstellung ist nicht brauchbar",
         {"Eine Einstellung für das Spiel ist nicht brauchbar, daher wurde kein Programm des "
          "Spiels gestartet.",
          "Berichtigen Sie die Einstellung [Wine] Desktop in Zeile 5 von „" + file +
              "“, oder entfernen Sie sie.",
          "  Desktop=1024x768x", "„1024x768x“ ist keine Größe BREITExHÖHE (wie 1024x768).",
          "2 weitere Einstellungen sind nicht brauchbar; das Protokoll nennt sie."}});
}

// Started with sudo in a player's home: the box says to start the game as the player, and why,
// in the registry alarm and in the session's box; root in its own home is told the usual.
TEST_F(BoxWords, ASessionStartedAsRootForAPlayer) {
    // Only root can give files away with chown, and the words under test are for a session that
    // runs as root.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to give the home to another user";
    }
    const std::string home = in_dir("home/player");
    std::filesystem::create_directories(home + "/.wine");
    // The folders were just created by root and so belong to it. Both get another owner, since the
    // cases below reach the player once through HOME and once through WINEPREFIX.
    ASSERT_EQ(::chown(home.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown((home + "/.wine").c_str(), 65534, 65534), 0);
    // Shared by the alarm and the session's box. The title is empty because the alarm supplies
    // lines only; the session's case fills it in on a copy.
    const Words root_lines{
        "",
        {"The game was started as root, the administrator, and not as you.",
         "Start it as your own user, without sudo: the game's files and its Wine prefix are "
         "yours."}};
    const Words root_german{"",
                            {"Das Spiel wurde als root gestartet, also als Administrator, und "
                             "nicht als Sie selbst.",
                             "Starten Sie es mit Ihrem eigenen Benutzerkonto, ohne sudo: Die "
                             "Dateien des Spiels und sein Wine-Präfix gehören Ihnen."}};
    auto alarm = [] { return BoxText{{}, registry_alarm_lines()}; };
    {
        // With WINEPREFIX unset, HOME alone shows whose game this is.
        EnvGuard player_home("HOME", home);
        EnvGuard prefix("WINEPREFIX", std::nullopt);
        expect_box(alarm, root_lines, root_german);
        Words english = root_lines;
        english.title = "Rerazoz: the game was started as root";
        // What happened comes after the reason and the advice. The lines are compared as a whole,
        // so this also checks that the usual command for starting the menu by hand is absent: root
        // is not told to run it.
        english.lines.push_back("The game's menu kept ending at once, so the launcher stopped "
                                "starting it.");
        Words german = root_german;
        german.title = "Rerazoz: Das Spiel wurde als root gestartet";
        german.lines.push_back("Das Menü des Spiels endete immer wieder sofort, deshalb wird es "
                               "nicht mehr gestartet.");
        expect_box(
            [] {
                platform::note_loop_fault(platform::LoopFault::spinning, "mymenu");
                return session_box();
            },
            english, german);
    }
    // sudo -H: root's own home; a prefix of the player's named by WINEPREFIX is still theirs.
    EnvGuard root_home("HOME", in_dir("root-home"));
    std::filesystem::create_directories(in_dir("root-home"));
    {
        // HOME is now root's own, so the prefix alone, still owned by the player, must bring the
        // same words.
        EnvGuard prefix("WINEPREFIX", home + "/.wine");
        expect_box(alarm, root_lines, root_german);
    }
    EnvGuard prefix("WINEPREFIX", in_dir("root-home/.wine"));
    // Now home and prefix are both root's, so the usual alarm is due. The lookup is noted inside
    // the function because `made` forgets earlier notes before each run.
    const Both own = made([this] {
        note_store_looked_in(StoreKind::wine_prefix, in_dir("root-home/.wine"), NO_SUCH_FOLDER);
        return BoxText{{}, registry_alarm_lines()};
    });
    ASSERT_FALSE(own.in_english.lines.empty());
    // rfind with position 0 can match only at the start, so this asks whether the line begins with
    // these words.
    EXPECT_EQ(own.in_english.lines.front().english.rfind("The game is not installed in Wine", 0),
              0u)
        << own.in_english.lines.front().english;
}

// Each box, in each language, at 96 dpi on the 800x600 screen that an old game leaves and at 192
// dpi on a 1920x1080 one: every line is shown whole, none left out, for a font whose letters are
// as wide as a sans font's.
TEST_F(BoxWords, EveryTranslationFitsTheBox) {
    // Stands in for a real font, so the result doesn't depend on the fonts installed. Its ascent,
    // descent and width are set anew for each screen.
    FontMeasure font;
    struct Screen {
        double dpi;
        BoxRect output;
    };
    for (const char* language : {"de", "es", "fr", "it", "pl", "ru"}) {
        // The language is chosen by LANGUAGE alone while LANG stays C.UTF-8, so the machine needs
        // no locale made for each of the six.
        EnvGuard lang("LANG", "C.UTF-8");
        EnvGuard choice("LANGUAGE", language);
        forget();
        forget_translations();
        const std::string here = dir_.path();
        std::vector<BoxText> boxes;
        boxes.push_back(failed_start("mymenu", platform::LoopFault::menu_not_started));
        forget();
        // The counterpart of the moved folder tested above: the key comes from a Wine prefix, and
        // the folder is refused with EACCES and not missing.
        note_key_found_in(StoreKind::wine_prefix, in_dir("wine"));
        note_unenterable_root(in_dir("Moved"), EACCES);
        boxes.push_back(session_box());
        forget();
        // Nothing is noted after forget(), so these are the alarm's lines for a session without a
        // recorded lookup.
        boxes.push_back({{}, registry_alarm_lines()});
        {
            EnvGuard named("RERAZOZ_WINE", in_dir("no-wine"));
            testing::internal::CaptureStderr();
            report_missing_wine("./MYMENU.EXE");
            testing::internal::GetCapturedStderr();
            boxes.push_back(last_asked_box());
        }
        for (const BoxText& box : boxes) {
            // The laid-out text is more than the box's own lines: a heading goes above them and
            // the line naming the log below, in the same language, so the fit is tested with both
            // in place.
            std::string text = "No Registry- Pathes";
            for (const PlayerText& line : box.lines) {
                text += "\n" + line.shown;
            }
            text += "\n" + _("The details are in this session's log: %s",
                             {std::string("/home/player/.local/state/rerazoz/session.log")})
                               .shown;
            for (const Screen& screen :
                 {Screen{96, {0, 0, 800, 600}}, Screen{192, {0, 0, 1920, 1080}}}) {
                const int size = box_font_pixel_size(screen.dpi, screen.output);
                // The descent is what the ascent leaves, so the two always add up to the size
                // despite the integer division: a size of 16 gives 12 and 4.
                font.ascent = size * 8 / 10;
                font.descent = size - font.ascent;
                // A sans font's letters are about 0.55 of its size wide on average.
                font.width = [size](std::string_view line) {
                    // Counts characters, not bytes, by passing over UTF-8 continuation bytes
                    // (10xxxxxx). "ü" is C3 BC: C3 counts and BC doesn't, making one. Counting
                    // bytes would make Russian lines nearly twice as wide.
                    int characters = 0;
                    for (const char c : line) {
                        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
                    }
                    // Multiplies before dividing, so rounding costs less than a pixel a line: 20
                    // characters at size 16 give 17600 / 100 = 176, where rounding each letter
                    // down to 8 would give 160.
                    return characters * size * 55 / 100;
                };
                const BoxLayout layout = lay_out_box(text, font, screen.dpi, screen.output);
                EXPECT_FALSE(layout.shortened)
                    << language << " at " << screen.dpi << " dpi: " << box.title.shown;
            }
        }
    }
}

} // namespace
