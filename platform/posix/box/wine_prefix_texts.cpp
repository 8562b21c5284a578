/*
 * Builds the texts for a Wine prefix's first start as values, and neither shows them nor keeps any
 * state. The two boxes for a prefix that was not made put what happened and what to do first, then
 * end with the details that add_details appends. The box for root begins with the shared
 * started-as-root lines instead.
 */
#include "wine_prefix_texts.h"

#include "alarm_texts.h"

namespace platform::posix {

namespace {

// The box's last lines: the prefix's folder, then Wine's last lines, indented, under a line
// that says whose they are; Wine's own words are the same in every language.
void add_details(std::vector<PlayerText>& lines, const std::string& prefix,
                 const std::vector<std::string>& said) {
    // Appended at the end, so call this after the box's own lines are in place: they speak of
    // Wine's last words as "below".
    lines.push_back(_("Wine's folder: %s", {prefix}));
    // Without output the heading is dropped too, and a single line says that there was none.
    if (said.empty()) {
        lines.push_back(_("Wine wrote nothing."));
        return;
    }
    lines.push_back(_("Wine's last words:"));
    for (const std::string& line : said) {
        lines.emplace_back("    " + line);
    }
}

PlayerText not_prepared_title() {
    return _("Rerazoz: Wine could not be prepared");
}

} // namespace

PlayerText preparing_wine_title() {
    return _("Rerazoz: preparing Wine");
}

// The count is fixed in the returned text, so a notice that is to show a later one needs a new
// call.
std::vector<PlayerText> preparing_wine_lines(long seconds) {
    return {_("Wine is being prepared for the game's first start."),
            _("This usually takes less than a minute. %s s so far.", {std::to_string(seconds)})};
}

BoxText wine_not_done_box(const std::string& prefix, long seconds,
                          const std::vector<std::string>& said) {
    std::vector<PlayerText> lines = {
        _("Wine was being prepared for the game's first start, and after %s s it was still not "
          "done. The game can't start without it.",
          {std::to_string(seconds)}),
        _("Start the game again. If Wine stops here once more, its last words below and the log "
          "tell why.")};
    add_details(lines, prefix, said);
    return {not_prepared_title(), lines};
}

BoxText wine_failed_box(const std::string& prefix, int status,
                        const std::vector<std::string>& said) {
    // Only 129 to 192 are read as 128 plus a signal, 1 to 64: 137 is told as signal 9, while 1,
    // 128 or 193 is told as a plain exit status.
    const bool signalled = status > 128 && status < 128 + 65;
    std::vector<PlayerText> lines = {
        signalled ? _("Wine could not be prepared for the game's first start: it was ended by "
                      "signal %s. The game can't start without it.",
                      {std::to_string(status - 128)})
                  : _("Wine could not be prepared for the game's first start: it ended with "
                      "status %s. The game can't start without it.",
                      {std::to_string(status)}),
        _("Mend what Wine's last words below name, then start the game again.")};
    add_details(lines, prefix, said);
    return {not_prepared_title(), lines};
}

BoxText root_prefix_box(const std::string& prefix, const std::string& holder) {
    std::vector<PlayerText> lines = started_as_root_lines();
    // The numbered placeholders let a translation name the two folders in another order; the
    // arguments must stay prefix first, holder second.
    lines.push_back(_("Wine has no folder for the game yet (\"%1$s\"). Made now, it would be "
                      "root's, inside \"%2$s\", which is another user's, and Wine would refuse "
                      "it to that user from then on.",
                      {prefix, holder}));
    return {_("Rerazoz: the game was started as root"), lines};
}

} // namespace platform::posix
